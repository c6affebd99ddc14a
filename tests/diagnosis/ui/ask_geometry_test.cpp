// The questioning screen and every box it raises, shown with the program's own boxes on
// a 1024x768 display: nothing off the screen, clipped or overlapping, titles whole, and
// no question box over the fields of the finding asked, the watch window or the
// differential.

#include "app/qt_dialogs.h"
#include "diagnosis/candidate_findings.h"
#include "diagnosis/candidate_search.h"
#include "diagnosis/ui/ask.h"
#include "qtest_group.h"
#include "screen_geometry.h"
#include "screen_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace velm;

namespace {

constexpr const char* kNfOne = "Neurofibromatosis -I (NF-I)- von Reclinghausen disease";

Syndrome syndrome(std::string name, std::vector<SyndromeFinding> findings) {
    Syndrome s;
    s.name = std::move(name);
    double total = 101;
    for (const auto& f : findings) {
        total += f.percent * f.value;
    }
    s.weightTotal = total;
    s.findings = std::move(findings);
    return s;
}

// NF-I with two selected signs, an ordinary question (its criteria question follows a
// yes), the refraction profile question and a decisive finding last.
KnowledgeBase questioningBase() {
    KnowledgeBase kb;
    kb.dictionary = {
        {100000, "Skin and iris"},
        {100001, "Cafe-au-lait spots"},
        {100002, "Lisch iris nodules"},
        {100003, "Optic glioma"},
        {100004, "Axillary freckling"},
        {-9, "END"},
        {210000, "Refraction"},
        {210008, "Myopia"},
        {210013, "Hypermetropia"},
        {210014, "High myopia"},
        {210015, "Astigmatism"},
        {210016, "Anisometropia"},
        {-9, "END"},
        {-1, "SYSTEMIC"},
        {400000, "Skeletal"},
        {400001, "Short stature"},
        {-9, "END"},
        {-3, "CLOSE"},
    };
    kb.syndromes = {
        syndrome(
            kNfOne,
            {{100001, 80, 5}, {100004, 60, 3}, {100002, 90, 5}, {210008, 60, 4}, {100003, 50, 9}}),
        syndrome("Neurofibromatosis -II (NF - II)",
                 {{100001, 40, 3}, {100004, 30, 2}, {400001, 20, 2}}),
    };
    return kb;
}

struct QtBoxesFixture {
    QtBoxesFixture() : context(dialogs, ProgramDir(dir.path().toStdString())) {
        context.store.replace(questioningBase());
        ResetDiagnosis(context.diagnosis, context.store.kb());
        test::selectTexts(context.diagnosis, {"Cafe-au-lait spots", "Axillary freckling"});
        prepareCandidatesForCompute(context.diagnosis, context.store.kb(),
                                    FindingOccurrenceIndex(context.store.kb()));
        buildCandidateFindingsList(context.diagnosis, context.store.kb(), context.store.index());
    }
    QTemporaryDir dir;
    QtDialogs dialogs;
    AppContext context;
};

// What one box looked like while it was up.
struct SeenBox {
    QString title;
    QString text;
    bool input = false;
    QStringList problems;
    QStringList covered;
    int width = 0;
    int titleWidth = 0;
};

// With VELM_SCREENSHOT_DIR set (under a real display), the whole display is saved there
// as `name`.png: the pictures of the documentation.
void saveDisplay(const QString& name) {
    const QString dir = qEnvironmentVariable("VELM_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        return;
    }
    QApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name +
                                                         QStringLiteral(".png"));
}

const QStringList kAskedAbout{"Label1",     "updatebox",         "SSCommand1",  "SSCommand2",
                              "SSCommand3", "differentialTitle", "differential"};

} // namespace

class AskGeometryTest : public QObject {
    Q_OBJECT
  private slots:
    void theScreenFitsTheDisplay();
    void everyBoxOfARunFitsAndLeavesTheFieldsVisible();
};

void AskGeometryTest::theScreenFitsTheDisplay() {
    QtBoxesFixture fixture;
    Ask screen(fixture.context, nullptr);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    saveDisplay(QStringLiteral("ask"));
    const QStringList problems = test::geometryProblems(&screen);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    // The threshold labels show their whole text, numbers included.
    for (const char* name : {"Label2", "Label3"}) {
        auto* label = control<QLabel>(&screen, name);
        QVERIFY2(label->width() >= label->sizeHint().width(), name);
    }
    // The help box covers the screen's contents only while it is shown.
    QTest::mouseClick(control<QPushButton>(&screen, "SSCommand4"), Qt::LeftButton);
    auto* help = control<QWidget>(&screen, "RichTextBox1");
    QVERIFY(help->isVisible());
    QVERIFY(QRect(QPoint(0, 0), screen.size()).contains(help->geometry()));
}

void AskGeometryTest::everyBoxOfARunFitsAndLeavesTheFieldsVisible() {
    QtBoxesFixture fixture;
    Ask screen(fixture.context, nullptr);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));

    QList<SeenBox> seen;
    QPointer<QWidget> lastBox;
    QTimer answerer;
    answerer.setInterval(10);
    connect(&answerer, &QTimer::timeout, &answerer, [&] {
        auto* box = qobject_cast<PromptBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box == lastBox || !box->isVisible()) {
            return;
        }
        lastBox = box;
        SeenBox s;
        s.title = box->windowTitle();
        s.text = box->text();
        s.input = box->entry() != nullptr;
        s.problems = test::geometryProblems(box);
        s.covered = test::coveredBy(box, &screen, kAskedAbout);
        s.width = box->width();
        QFont bold = box->font();
        bold.setBold(true);
        s.titleWidth = QFontMetrics(bold).horizontalAdvance(s.title);
        seen.append(s);
        saveDisplay(QStringLiteral("ask-box-%1").arg(seen.size()));
        // Yes to ordinary questions; the prefilled " 1" elsewhere; OK to messages.
        if (s.input && s.title == QStringLiteral("Expert System (VELM)")) {
            box->entry()->setText(QStringLiteral("1"));
        }
        box->button(MessageAnswer::Ok)->click();
    });
    answerer.start();
    QTest::mouseClick(control<QPushButton>(&screen, "Command2"), Qt::LeftButton);
    answerer.stop();
    QVERIFY(!screen.isVisible());

    // The question, the criteria question, the refraction question, the decisive message.
    QStringList kinds;
    for (const SeenBox& s : seen) {
        kinds << (s.input ? QStringLiteral("input: ") : QStringLiteral("message: ")) + s.title;
    }
    if (kinds.size() != 5) {
        for (const SeenBox& s : seen) {
            qWarning("%s\n%s", qPrintable(s.title), qPrintable(s.text));
        }
    }
    QCOMPARE(kinds, QStringList({"input: Expert System (VELM)", "input: Exper System (VELM)",
                                 "input: Exper System (VELM)", "input: Expert System (VELM)",
                                 "message: Expert System (VELM)"}));
    QVERIFY(seen.at(1).text.contains(QStringLiteral("Enter (1-2)")));
    QVERIFY(seen.last().text.contains(QString::fromLatin1(kNfOne) +
                                      QStringLiteral("  SCORING... 100%")));
    for (const SeenBox& s : seen) {
        const QString which = s.title + QStringLiteral(": ") + s.text.left(40);
        QVERIFY2(s.problems.isEmpty(),
                 qPrintable(which + QStringLiteral(" - ") + s.problems.join(QStringLiteral("; "))));
        QVERIFY2(s.width >= s.titleWidth + 100, qPrintable(which + QStringLiteral(" - title cut")));
    }
    // Ordinary questions and the final message leave what they are about in view; the
    // boxes placed by position are only kept on the display.
    for (int i : {0, 3, 4}) {
        QVERIFY2(seen.at(i).covered.isEmpty(),
                 qPrintable(seen.at(i).covered.join(QStringLiteral(", "))));
    }
}

VELM_QTEST_OWN_MAIN(int argc, char** argv) {
    test::useTestDisplay();
    QApplication app(argc, argv);
    AskGeometryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ask_geometry_test.moc"
