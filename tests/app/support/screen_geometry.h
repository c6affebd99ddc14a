#pragma once
// Geometry checks of a shown screen or box on a 1024×768 display: every named control
// that is visible lies wholly on the screen, inside its parent, and covers no other
// named control beside it. Widget geometries only, no pixels: a failure names the
// controls, so it reads like a bug report.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace velm::test {

inline const QRect kTestScreen(0, 0, 1024, 768);

// With VELM_SCREENSHOT_DIR set (under a real display) the whole display is saved there as
// NAME.png, for the documentation's pictures; otherwise nothing happens.
inline void saveDisplay(const QString& name) {
    const QString dir = qEnvironmentVariable("VELM_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        return;
    }
    QTest::qWait(200);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name +
                                                         QStringLiteral(".png"));
}

// Makes the offscreen platform (the test default) a 1024x768 display, as the screens are
// checked against. Call in main() before the QApplication is made.
inline void useTestDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform != "offscreen") {
        return;
    }
    const QString path = QDir::tempPath() + QStringLiteral("/velm-test-display-1024x768.json");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(R"({"synthesizedWindowFrame": false, "screens": [{"name": "test",
 "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96,
 "dpr": 1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
    }
}

// The contents of a scroll area are meant to be larger than the area's viewport: only
// the part inside the viewport is seen.
inline bool insideScrollViewport(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (parent == nullptr) {
        return false;
    }
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
    return area != nullptr && area->viewport() == parent;
}

// The widget's rectangle in global (screen) coordinates.
inline QRect globalRect(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Controls that carry an objectName and are shown: the ones a user reads or uses.
inline QList<QWidget*> namedVisibleControls(const QWidget* top) {
    QList<QWidget*> named;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) &&
            w->isVisibleTo(top) && w->isVisible()) {
            named.append(w);
        }
    }
    return named;
}

// Every problem found, one sentence each; empty when the screen is sound.
inline QStringList geometryProblems(const QWidget* top, const QRect& screen = kTestScreen) {
    QStringList problems;
    const QString topName =
        top->objectName().isEmpty() ? QStringLiteral("window") : top->objectName();
    const QRect frame = top->frameGeometry();
    if (!screen.contains(globalRect(top))) {
        problems << QStringLiteral("%1 (%2,%3 %4x%5) is not wholly on the screen")
                        .arg(topName)
                        .arg(frame.x())
                        .arg(frame.y())
                        .arg(frame.width())
                        .arg(frame.height());
    }
    const QList<QWidget*> controls = namedVisibleControls(top);
    for (QWidget* w : controls) {
        QRect onScreen = globalRect(w);
        if (insideScrollViewport(w)) {
            onScreen &= globalRect(w->parentWidget());
        }
        if (!screen.contains(onScreen)) {
            problems << QStringLiteral("%1 lies partly off the screen").arg(w->objectName());
        }
        const QWidget* parent = w->parentWidget();
        if (parent != nullptr && !w->isWindow() && !insideScrollViewport(w) &&
            !QRect(QPoint(0, 0), parent->size()).contains(w->geometry())) {
            problems << QStringLiteral("%1 is clipped by %2")
                            .arg(w->objectName(), parent->objectName().isEmpty()
                                                      ? QStringLiteral("its parent")
                                                      : parent->objectName());
        }
        if (w->width() <= 0 || w->height() <= 0) {
            problems << QStringLiteral("%1 has no size").arg(w->objectName());
        }
    }
    // Overlap between named siblings (one inside another, like a frame's contents, is
    // not a sibling and so never compared).
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            if (a->parentWidget() != b->parentWidget()) {
                continue;
            }
            if (a->geometry().intersects(b->geometry())) {
                problems
                    << QStringLiteral("%1 and %2 overlap").arg(a->objectName(), b->objectName());
            }
        }
    }
    return problems;
}

// The controls of `screen` named in `names` that the shown box `box` covers, counting
// the room of its frame and title bar.
inline QStringList coveredBy(const QWidget* box, const QWidget* screen, const QStringList& names,
                             int frameAllowance = 30) {
    QStringList covered;
    const QRect boxRect = globalRect(box).adjusted(0, -frameAllowance, 0, 0);
    for (const QString& name : names) {
        const auto* w = screen->findChild<QWidget*>(name);
        if (w == nullptr || !w->isVisible()) {
            covered << name + QStringLiteral(" (missing)");
        } else if (boxRect.intersects(globalRect(w))) {
            covered << name;
        }
    }
    return covered;
}

} // namespace velm::test
