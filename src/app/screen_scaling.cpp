#include "app/screen_scaling.h"

#include "app/screen_controls.h"
#include "app/twips.h"

#include <QFont>
#include <QScreen>
#include <QWidget>

#include <utility>
#include <vector>

namespace velm {

namespace {
std::optional<double> pointSizeOf(const QWidget* widget) {
    const double points = widget->font().pointSizeF();
    if (points <= 0) {
        return std::nullopt; // a font set in pixels: nothing to scale
    }
    return points;
}

void setPointSize(QWidget* widget, double points) {
    QFont font = widget->font();
    font.setPointSizeF(points);
    widget->setFont(font);
}

scaling::Geometry twipsGeometry(const QWidget* widget) {
    const QRect r = widget->geometry();
    return {pixelsToTwips(r.x()), pixelsToTwips(r.y()), pixelsToTwips(r.width()),
            pixelsToTwips(r.height())};
}

void setTwipsGeometry(QWidget* widget, const scaling::Geometry& g) {
    widget->setGeometry(twipsRect(g.left, g.top, g.width, g.height));
}
} // namespace

void ScreenResizer::resizeScreen(QWidget* screen, bool resizeAll) {
    if (screen == nullptr || !screen->isVisible()) {
        return;
    }
    const auto* known = record(screen->objectName());
    if (known == nullptr) {
        registerScreen(screen);
        return;
    }
    if (screen->isMinimized()) {
        return;
    }
    scaleScreen(screen, *known, resizeAll);
}

bool ScreenResizer::isRegistered(const QString& screenName) const {
    return record(screenName) != nullptr;
}

const scaling::ScreenRecord* ScreenResizer::record(const QString& screenName) const {
    const std::string wanted = screenName.toUpper().toStdString();
    for (const auto& screen : screens_) {
        if (QString::fromStdString(screen.name).toUpper().toStdString() == wanted) {
            return &screen;
        }
    }
    return nullptr;
}

void ScreenResizer::registerScreen(const QWidget* screen) {
    scaling::ScreenRecord rec;
    rec.name = screen->objectName().toStdString();
    rec.width = scaling::wholeTwips(pixelsToTwips(screen->width()));
    rec.height = scaling::wholeTwips(pixelsToTwips(screen->height()));
    rec.fontPoints = pointSizeOf(screen);
    for (const QWidget* control : screenControls(screen)) {
        scaling::ControlRecord controlRec;
        controlRec.name = control->objectName().toStdString();
        controlRec.geometry = twipsGeometry(control);
        if (const auto points = pointSizeOf(control)) {
            controlRec.fontPoints = scaling::registeredFontPoints(*points);
        }
        rec.controls.push_back(std::move(controlRec));
    }
    screens_.push_back(std::move(rec));
}

void ScreenResizer::scaleScreen(QWidget* screen, const scaling::ScreenRecord& rec,
                                bool resizeAll) const {
    const auto ratios =
        scaling::ratiosFor(rec, pixelsToTwips(screen->width()), pixelsToTwips(screen->height()));
    if (!ratios) {
        return;
    }
    if (rec.fontPoints && scaling::fontIsScaled(controlTag(screen).toStdString())) {
        setPointSize(screen, scaling::scaleFont(*rec.fontPoints, ratios->width));
    }
    const QList<QWidget*> controls = screenControls(screen);
    const auto count = std::min<std::size_t>(rec.controls.size(), controls.size());
    for (std::size_t i = 0; i < count; ++i) {
        QWidget* control = controls[static_cast<qsizetype>(i)];
        const auto& controlRec = rec.controls[i];
        // A screen whose controls differ from the ones it registered with (a control
        // created later) scales only the controls that still match their record.
        if (control->objectName().toStdString() != controlRec.name) {
            continue;
        }
        const std::string tag = controlTag(control).toStdString();
        if (!scaling::controlIsScaled(tag, resizeAll)) {
            continue;
        }
        if (controlRec.fontPoints && scaling::fontIsScaled(tag)) {
            setPointSize(control, scaling::scaleFont(*controlRec.fontPoints, ratios->width));
        }
        setTwipsGeometry(control, scaling::scaleGeometry(controlRec.geometry, *ratios,
                                                         pixelsToTwips(control->x())));
    }
    screen->update();
}

void scaleToScreen(QWidget* screen) {
    if (screen == nullptr || screen->isMinimized() || screen->isMaximized() ||
        screen->width() <= 0 || screen->height() <= 0) {
        return;
    }
    const QScreen* display = screen->screen();
    if (display == nullptr) {
        return;
    }
    const QRect area = display->availableGeometry();
    const scaling::Ratios ratios{static_cast<double>(area.width()) / screen->width(),
                                 static_cast<double>(area.height()) / screen->height()};
    // Read every control before the screen's font changes: a control that inherits the
    // screen's font would otherwise be scaled twice.
    const auto controls = screenControls(screen);
    std::vector<std::pair<std::optional<double>, scaling::Geometry>> before;
    for (const QWidget* control : controls) {
        before.emplace_back(pointSizeOf(control), twipsGeometry(control));
    }
    screen->move(area.topLeft());
    screen->resize(static_cast<int>(std::lround(screen->width() * ratios.width)),
                   static_cast<int>(std::lround(screen->height() * ratios.height)));
    if (const auto points = pointSizeOf(screen)) {
        setPointSize(screen, scaling::scaleFont(*points, ratios.width));
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const auto& [points, geometry] = before[static_cast<std::size_t>(i)];
        if (points) {
            setPointSize(controls[i], scaling::scaleFont(*points, ratios.width));
        }
        setTwipsGeometry(controls[i], scaling::stretchGeometry(geometry, ratios));
    }
}

} // namespace velm
