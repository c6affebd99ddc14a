#include "app/layout_table.h"

#include "app/screen_controls.h"
#include "app/twips.h"

#include <QVariant>
#include <QWidget>

#include <cmath>

namespace velm {

namespace {
int twips(int pixels) {
    return static_cast<int>(std::lround(pixelsToTwips(pixels)));
}

int controlIndex(const QWidget* control) {
    return control->property("Index").toInt();
}
} // namespace

bool LayoutTable::hasScreen(const QString& screenName) const {
    for (const auto& screen : screens_) {
        if (screen.name == screenName) {
            return true;
        }
    }
    return false;
}

const LayoutTable::ScreenRecord& LayoutTable::registerScreen(QWidget* screen) {
    ScreenRecord rec;
    rec.name = screen->objectName();
    const QRect frame = screen->frameGeometry();
    rec.top = twips(frame.y());
    rec.left = twips(frame.x());
    rec.height = twips(frame.height());
    rec.width = twips(frame.width());
    rec.innerHeight = twips(screen->height());
    rec.innerWidth = twips(screen->width());
    for (const QWidget* control : screenControls(screen)) {
        if (findControl(control->objectName(), controlIndex(control), rec.name) != nullptr) {
            continue;
        }
        const QRect g = control->geometry();
        controls_.push_back(
            ControlRecord{control->objectName(), controlIndex(control), rec.name,
                          layout::Box{layout::recordedLeft(twips(g.x())), twips(g.y()),
                                      twips(g.width()), twips(g.height())}});
    }
    screens_.push_back(rec);
    return screens_.back();
}

const LayoutTable::ControlRecord* LayoutTable::findControl(const QString& name, int index,
                                                           const QString& screenName) const {
    for (const auto& rec : controls_) {
        if (rec.name == name && rec.index == index && rec.screenName == screenName) {
            return &rec;
        }
    }
    return nullptr;
}

void LayoutTable::placeControl(QWidget* control, QWidget* screen) {
    if (control == nullptr || screen == nullptr) {
        return;
    }
    const ScreenRecord* screenRec = nullptr;
    for (const auto& rec : screens_) {
        if (rec.name == screen->objectName()) {
            screenRec = &rec;
            break;
        }
    }
    if (screenRec == nullptr) {
        screenRec = &registerScreen(screen);
    }
    const int widthPercent =
        layout::percentOf(pixelsToTwips(screen->width()), screenRec->innerWidth);
    const int heightPercent =
        layout::percentOf(pixelsToTwips(screen->height()), screenRec->innerHeight);
    const ControlRecord* rec =
        findControl(control->objectName(), controlIndex(control), screen->objectName());
    if (rec == nullptr) {
        return; // a control the screen did not have when it was recorded
    }
    const layout::Box box =
        layout::placeBox(rec->box, widthPercent, heightPercent, control->x() < 0);
    control->setGeometry(twipsRect(box.left, box.top, box.width, box.height));
}

} // namespace velm
