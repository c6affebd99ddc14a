// The topic, findings and listing screens as shown on a 1024x768 display: every named
// control on the screen, inside its parent, covering no other. With
// VELM_SCREENSHOT_DIR set, each screen checked is also saved there as <name>.png (run
// under a real display server for pictures with the platform's own style).

#include "diagnosis/findings_listing.h"
#include "diagnosis/ui/itemselect.h"
#include "diagnosis/ui/topicselect.h"
#include "diagnosis/ui/viewitems.h"
#include "qtest_group.h"
#include "screen_geometry.h"
#include "screen_test_support.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace velm;

namespace {

// Fails with every problem named; saves the picture when asked to.
void checkShownScreen(QWidget* screen, const QString& shotName) {
    // The check waits for the window to be exposed, so the layout is final before geometry is
    // measured. `geometryProblems` returns one text per fault, and all of them are joined into the
    // failure message rather than stopping at the first.
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    const QStringList problems = test::geometryProblems(screen);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    // A picture is saved only when the variable is set and the row gives a name. Rows with an
    // empty name are checked but not saved. The 100 ms wait lets painting finish before `grab`.
    const QString shots = qEnvironmentVariable("VELM_SCREENSHOT_DIR");
    if (!shots.isEmpty() && !shotName.isEmpty()) {
        QTest::qWait(100);
        QVERIFY(screen->grab().save(QDir(shots).filePath(shotName + QStringLiteral(".png"))));
    }
}

} // namespace

class SelectionScreensGeometryTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void topicScreen_data();
    void topicScreen();
    void findingsScreen_data();
    void findingsScreen();
    void listingScreen_data();
    void listingScreen();
};

// Runs once before all tests and stops the run early on a display smaller than the 1024x768 that
// every check assumes.
void SelectionScreensGeometryTest::initTestCase() {
    const QRect display = QGuiApplication::primaryScreen()->geometry();
    QVERIFY2(display.width() >= 1024 && display.height() >= 768,
             qPrintable(QStringLiteral("the display is only %1x%2")
                            .arg(display.width())
                            .arg(display.height())));
}

void SelectionScreensGeometryTest::topicScreen_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("shot");
    // Typing "ta" fills the hit list, and row 0 is made current so the picture shows a highlighted
    // hit. The systemic row searches nothing.
    QTest::newRow("ocular, searching") << 0 << "ta"
                                       << "topicselect";
    QTest::newRow("systemic") << 1 << ""
                              << "";
}

void SelectionScreensGeometryTest::topicScreen() {
    QFETCH(int, side);
    QFETCH(QString, search);
    QFETCH(QString, shot);
    DiagnosisScreensFixture fixture;
    // `topicSide` is a 16-bit field, so the `int` column is narrowed here.
    fixture.context.diagnosis.topicSide = static_cast<std::int16_t>(side);
    test::selectTexts(fixture.context.diagnosis, {"Keratoconus"});
    TopicSelect screen(fixture.context, nullptr);
    screen.show();
    control<QLineEdit>(&screen, "findingSearchText")->setText(search);
    if (!search.isEmpty()) {
        control<QListWidget>(&screen, "findingSearchHits")->setCurrentRow(0);
    }
    checkShownScreen(&screen, shot);
}

void SelectionScreensGeometryTest::findingsScreen_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("shot");
    QTest::newRow("a topic, closest matches listed")
        << "Lens" << QStringList({"Ectopia lentis", "Cataract", "Keratoconus"}) << "itemselect";
    QTest::newRow("all ocular findings") << "All" << QStringList() << "";
    QTest::newRow("no topic: the list hidden") << "" << QStringList({"Cataract"}) << "";
    QTest::newRow("after a run: the report offered") << "Lens" << QStringList() << "";
}

void SelectionScreensGeometryTest::findingsScreen() {
    QFETCH(QString, topic);
    QFETCH(QStringList, selected);
    QFETCH(QString, shot);
    DiagnosisScreensFixture fixture;
    auto& state = fixture.context.diagnosis;
    state.chosenTopic = topic.toStdString();
    for (const QString& text : selected) {
        // The post-increment writes each text at the current count, then raises the count. The
        // rows give at most three findings, within the four slots.
        state.selected[static_cast<std::size_t>(state.selectionCount++)].text = text.toStdString();
    }
    // Only the row whose tag starts with "after a run" gets a stored report. The report button's
    // enabled state must match whether a report exists.
    if (QByteArray(QTest::currentDataTag()).startsWith("after a run")) {
        fixture.context.lastConsultationReport = "VELM consultation report\n";
    }
    ItemSelect screen(fixture.context, nullptr);
    screen.show();
    QCOMPARE(control<QPushButton>(&screen, "consultationReport")->isEnabled(),
             fixture.context.lastConsultationReport.has_value());
    if (!topic.isEmpty()) {
        auto* findings = control<QListWidget>(&screen, "findings");
        findings->setCurrentRow(0);
    }
    // Only the three-finding row searches, and it requires a filled closest-match panel, so that
    // panel is part of the layout checked.
    if (selected.size() >= 3) {
        QTest::mouseClick(control<QPushButton>(&screen, "Command2"), Qt::LeftButton);
        QVERIFY(control<QListWidget>(&screen, "closestMatchList")->count() > 0);
    }
    checkShownScreen(&screen, shot);
}

void SelectionScreensGeometryTest::listingScreen_data() {
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QString>("shot");
    QTest::newRow("the fixture's cataract") << 0 << "viewitems";
    QTest::newRow("more lines than fit, long names") << 120 << "";
}

void SelectionScreensGeometryTest::listingScreen() {
    QFETCH(int, lineCount);
    QFETCH(QString, shot);
    DiagnosisScreensFixture fixture;
    // With a count of 0 the listing is the fixture's own for Cataract. With 120, long extra lines
    // are added so the list overflows both ways and needs scroll bars.
    const FindingOccurrenceIndex index(fixture.context.store.kb());
    FindingsListing listing =
        listSyndromesWithFinding(fixture.context.store.kb(), index, "Cataract");
    for (int i = 0; i < lineCount; ++i) {
        listing.lines.push_back(
            {"A syndrome with a name far longer than its column " + std::to_string(i), 50, 5});
    }
    ViewItems screen(fixture.context, listing, nullptr);
    screen.show();
    // Row 1 is made current so a highlighted line is drawn.
    control<QListWidget>(&screen, "List1")->setCurrentRow(1);
    checkShownScreen(&screen, shot);
}

// On the offscreen platform the display is made 1024x768, as the checks assume.
VELM_QTEST_OWN_MAIN(int argc, char** argv) {
    // The temporary directory lives until `main` returns, so the config file exists while the
    // application runs.
    QTemporaryDir configDir;
    // This applies only on the offscreen platform, whose plugin reads screen size and DPI from the
    // named file. The variable must be changed before `QApplication` is built, because the
    // platform is chosen then. If the file cannot be written, the default offscreen display stays
    // and `initTestCase` reports its size.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && configDir.isValid()) {
        const QString config = configDir.filePath(QStringLiteral("display.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({"screens": [{"name": "display", "x": 0, "y": 0, "width": 1024,
                "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            file.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
        }
    }
    QApplication app(argc, argv);
    SelectionScreensGeometryTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "selection_screens_geometry_test.moc"
