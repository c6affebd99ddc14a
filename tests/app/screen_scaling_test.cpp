#include "app/app_context.h"
#include "app/layout_table.h"
#include "app/screen_scaling.h"
#include "app/twips.h"
#include "app/velm_screen.h"
#include "qtest_group.h"
#include "scripted_dialogs.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <memory>

using namespace velm;

namespace {

QFont pointFont(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    return font;
}

// A small screen with the kinds of control the resizer must tell apart.
class Probe : public QWidget {
  public:
    explicit Probe(const QString& name, QSize size = QSize(400, 300)) {
        setObjectName(name);
        setFont(pointFont(10));
        resize(size);
        caption = addControl<QLabel>("Caption", QRect(20, 30, 100, 20), 14.4);
        button = addControl<QPushButton>("Button", QRect(200, 100, 80, 30), 12);
        button->setProperty("Tag", QStringLiteral("NoFontResize"));
        parked = addControl<QLabel>("Parked", QRect(-200, 50, 60, 20), 9);
        list = addControl<QListWidget>("List", QRect(10, 150, 200, 100), 8);
        auto* unnamed = new QLabel(this); // not a control of the screen: never scaled
        unnamed->setGeometry(5, 5, 10, 10);
    }

    template <typename W> W* addControl(const char* name, const QRect& geometry, double points) {
        auto* widget = new W(this);
        widget->setObjectName(QString::fromLatin1(name));
        widget->setGeometry(geometry);
        widget->setFont(pointFont(points));
        return widget;
    }

    QLabel* caption = nullptr;
    QPushButton* button = nullptr;
    QLabel* parked = nullptr;
    QListWidget* list = nullptr;
};

class DesignedScreen : public VelmScreen {
  public:
    explicit DesignedScreen(AppContext& context) : VelmScreen(context, "designed", nullptr) {
        setTwipsSize(6000, 4500);
        field = new QLabel(QStringLiteral("Field"), this);
        field->setObjectName(QStringLiteral("Field"));
        setTwipsGeometry(field, 300, 450, 1500, 300);
    }
    QLabel* field = nullptr;
};

} // namespace

class ScreenScalingTest : public QObject {
    Q_OBJECT

  private slots:
    void registersOnceVisibleAndRecordsEveryControl();
    void twiceTheRegisteredSizeDoublesPositionsSizesAndFonts();
    void aFontOf14Point4IsRegisteredAs14();
    void minimisedOrHiddenScreensAreLeftAlone();
    void aReopenedScreenScalesFromItsFirstRegistration();
    void withoutResizeAllOnlyAutoResizeControlsScale();
    void velmScreensScaleFromTheirResizeEvent();
    void scaleToScreenFillsTheDisplay();
    void layoutTablePlacesByWholePercents();
};

void ScreenScalingTest::registersOnceVisibleAndRecordsEveryControl() {
    ScreenResizer resizer;
    Probe probe(QStringLiteral("probe"));
    resizer.resizeScreen(&probe);
    QVERIFY(!resizer.isRegistered(QStringLiteral("probe"))); // not shown yet

    probe.show();
    resizer.resizeScreen(&probe);
    QVERIFY(resizer.isRegistered(QStringLiteral("PROBE"))); // any letter case
    const auto* rec = resizer.record(QStringLiteral("probe"));
    QVERIFY(rec != nullptr);
    QCOMPARE(rec->width, 6000.0);
    QCOMPARE(rec->height, 4500.0);
    QCOMPARE(rec->controls.size(), std::size_t{4});
    const char* names[] = {"Caption", "Button", "Parked", "List"};
    for (std::size_t i = 0; i < 4; ++i) {
        QCOMPARE(rec->controls[i].name, std::string(names[i]));
    }
    QCOMPARE(rec->controls[0].geometry, (scaling::Geometry{300, 450, 1500, 300}));
    QCOMPARE(rec->controls[2].geometry.left, -3000.0);
    resizer.resizeScreen(&probe);
    QCOMPARE(resizer.registeredCount(), 1);
}

void ScreenScalingTest::twiceTheRegisteredSizeDoublesPositionsSizesAndFonts() {
    ScreenResizer resizer;
    Probe probe(QStringLiteral("probe"));
    probe.show();
    resizer.resizeScreen(&probe);
    probe.resize(800, 600);
    resizer.resizeScreen(&probe);

    QCOMPARE(probe.caption->geometry(), QRect(40, 60, 200, 40));
    QCOMPARE(probe.caption->font().pointSizeF(), 28.0); // 14 registered, x 2
    QCOMPARE(probe.button->geometry(), QRect(400, 200, 160, 60));
    QCOMPARE(probe.button->font().pointSizeF(), 12.0); // NoFontResize
    QCOMPARE(probe.list->geometry(), QRect(20, 300, 400, 200));
    QCOMPARE(probe.list->font().pointSizeF(), 16.0);
    QCOMPARE(probe.font().pointSizeF(), 20.0); // the screen's own font
    // Parked: keeps its left, the rest scales.
    QCOMPARE(probe.parked->geometry(), QRect(-200, 100, 120, 40));

    // Width and height scale apart; fonts follow the width.
    probe.resize(200, 450);
    resizer.resizeScreen(&probe);
    QCOMPARE(probe.caption->geometry(), QRect(10, 45, 50, 30));
    QCOMPARE(probe.caption->font().pointSizeF(), 7.0);
    QCOMPARE(probe.parked->x(), -200);
    const auto* unnamed = probe.findChildren<QLabel*>().last();
    QCOMPARE(unnamed->geometry(), QRect(5, 5, 10, 10));
}

void ScreenScalingTest::aFontOf14Point4IsRegisteredAs14() {
    ScreenResizer resizer;
    Probe probe(QStringLiteral("probe"));
    probe.show();
    resizer.resizeScreen(&probe);
    QCOMPARE(resizer.record(QStringLiteral("probe"))->controls[0].fontPoints,
             std::optional<int>(14));
    QCOMPARE(probe.caption->font().pointSizeF(), 14.4);
    resizer.resizeScreen(&probe); // ratio 1
    QCOMPARE(probe.caption->font().pointSizeF(), 14.0);
}

void ScreenScalingTest::minimisedOrHiddenScreensAreLeftAlone() {
    ScreenResizer resizer;
    Probe probe(QStringLiteral("probe"));
    probe.show();
    resizer.resizeScreen(&probe);

    probe.setWindowState(Qt::WindowMinimized);
    QVERIFY(probe.isMinimized());
    probe.resize(800, 600);
    resizer.resizeScreen(&probe);
    QCOMPARE(probe.caption->geometry(), QRect(20, 30, 100, 20));
    QCOMPARE(probe.caption->font().pointSizeF(), 14.4);

    probe.setWindowState(Qt::WindowNoState);
    probe.hide();
    resizer.resizeScreen(&probe);
    QCOMPARE(probe.caption->geometry(), QRect(20, 30, 100, 20));
}

void ScreenScalingTest::aReopenedScreenScalesFromItsFirstRegistration() {
    ScreenResizer resizer;
    {
        Probe first(QStringLiteral("probe"));
        first.show();
        resizer.resizeScreen(&first);
    }
    // Opened again at twice the size: it is scaled against the first registration.
    Probe again(QStringLiteral("probe"), QSize(800, 600));
    again.show();
    resizer.resizeScreen(&again);
    QCOMPARE(resizer.registeredCount(), 1);
    QCOMPARE(again.caption->geometry(), QRect(40, 60, 200, 40));
}

void ScreenScalingTest::withoutResizeAllOnlyAutoResizeControlsScale() {
    ScreenResizer resizer;
    Probe probe(QStringLiteral("probe"));
    probe.caption->setProperty("Tag", QStringLiteral("autoresize"));
    probe.list->setProperty("Tag", QStringLiteral("AutoResize NoResize"));
    probe.show();
    resizer.resizeScreen(&probe, false);
    probe.resize(800, 600);
    resizer.resizeScreen(&probe, false);
    QCOMPARE(probe.caption->geometry(), QRect(40, 60, 200, 40));
    QCOMPARE(probe.list->geometry(), QRect(10, 150, 200, 100));
    QCOMPARE(probe.button->geometry(), QRect(200, 100, 80, 30));
}

void ScreenScalingTest::velmScreensScaleFromTheirResizeEvent() {
    ScriptedDialogs dialogs;
    AppContext context(dialogs, ProgramDir("."));
    DesignedScreen screen(context);
    QCOMPARE(screen.size(), QSize(400, 300));
    QCOMPARE(screen.field->geometry(), QRect(20, 30, 100, 20));
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QVERIFY(context.resizer.isRegistered(QStringLiteral("designed")));
    screen.resize(600, 450);
    QCoreApplication::processEvents();
    QCOMPARE(screen.field->geometry(), QRect(30, 45, 150, 30));
}

void ScreenScalingTest::scaleToScreenFillsTheDisplay() {
    Probe probe(QStringLiteral("probe"));
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    const QRect area = probe.screen()->availableGeometry();
    const double wr = area.width() / 400.0;
    const double hr = area.height() / 300.0;
    scaleToScreen(&probe);
    QCoreApplication::processEvents();
    QCOMPARE(probe.pos(), area.topLeft());
    QCOMPARE(probe.size(), area.size());
    QCOMPARE(probe.button->geometry(),
             QRect(qRound(200 * wr), qRound(100 * hr), qRound(80 * wr), qRound(30 * hr)));
    QCOMPARE(probe.caption->font().pointSizeF(), 14.4 * wr);
    QCOMPARE(probe.font().pointSizeF(), 10 * wr); // inherited by nobody twice

    Probe maximised(QStringLiteral("maximised"));
    maximised.showMaximized();
    const QRect before = maximised.caption->geometry();
    scaleToScreen(&maximised);
    QCOMPARE(maximised.caption->geometry(), before);
}

void ScreenScalingTest::layoutTablePlacesByWholePercents() {
    LayoutTable table;
    Probe probe(QStringLiteral("viewer"));
    probe.show();
    table.placeControl(probe.caption, &probe); // records the screen, places at 100 %
    QVERIFY(table.hasScreen(QStringLiteral("viewer")));
    QCOMPARE(table.controlRecordCount(), 4);
    QCOMPARE(probe.caption->geometry(), QRect(20, 30, 100, 20));

    probe.resize(800, 600);
    table.placeControl(probe.caption, &probe);
    QCOMPARE(probe.caption->geometry(), QRect(40, 60, 200, 40));
    // 133 %: whole percents, fractions dropped (20 px = 300 twips -> 399 twips).
    probe.resize(533, 300);
    table.placeControl(probe.caption, &probe);
    QCOMPARE(probe.caption->geometry(), twipsRect(399, 450, 1995, 300));
    // A parked control goes back out of sight when the screen is at its recorded size.
    probe.resize(400, 300);
    table.placeControl(probe.parked, &probe);
    QCOMPARE(probe.parked->geometry(), QRect(-200, 50, 60, 20));
    // Records are made once per screen: placing another of its controls adds none.
    table.placeControl(probe.list, &probe);
    QCOMPARE(table.controlRecordCount(), 4);
}

VELM_QTEST_MAIN(ScreenScalingTest)
#include "screen_scaling_test.moc"
