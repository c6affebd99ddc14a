// A whole clinical case of the shipped knowledge base, walked through the program's own
// boxes on a 1024x768 display: the finding search, the findings screen and its question
// "Go to Compute", every question of the run answered as the case file says, the final
// diagnosis, and the report offered afterwards. Every screen and box fits the display.
// With VELM_SCREENSHOT_DIR set (under a real display) each step is saved there as
// case-N-*.png: the walkthrough pictures of the documentation.

#include "app/qt_dialogs.h"
#include "clinical_case.h"
#include "diagnosis/ui/consultation_report_button.h"
#include "diagnosis/ui/itemselect.h"
#include "diagnosis/ui/topicselect.h"
#include "qtest_group.h"
#include "screen_geometry.h"
#include "screen_test_support.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace velm;

namespace {

struct ShippedFixture {
    ShippedFixture() : context(dialogs, ProgramDir(dir.path().toStdString())) {
        context.store.replace(test::shippedKnowledgeBase());
        ResetDiagnosis(context.diagnosis, context.store.kb());
    }
    QTemporaryDir dir;
    QtDialogs dialogs;
    AppContext context;
};

} // namespace

class CaseWalkthroughTest : public QObject {
    Q_OBJECT
  private slots:
    void aSticklerCaseFromSearchToReport();
};

void CaseWalkthroughTest::aSticklerCaseFromSearchToReport() {
    ShippedFixture fixture;
    DiagnosisState& state = fixture.context.diagnosis;

    // 1. The finding is found by searching, whatever its topic.
    {
        TopicSelect topics(fixture.context, nullptr);
        topics.show();
        QVERIFY(QTest::qWaitForWindowExposed(&topics));
        control<QLineEdit>(&topics, "findingSearchText")->setText(QStringLiteral("empty vitr"));
        auto* hits = control<QListWidget>(&topics, "findingSearchHits");
        QVERIFY(hits->count() > 0);
        QVERIFY2(hits->item(0)->text().contains(QStringLiteral("Optically empty vitreous")),
                 qPrintable(hits->item(0)->text()));
        hits->setCurrentRow(0);
        const QStringList problems = test::geometryProblems(&topics);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        test::saveDisplay(QStringLiteral("case-1-search"));
    }

    // 2. Two findings selected, on the findings screen of the vitreous topic.
    state.chosenTopic = "RETINA & VITREOUS";
    test::selectTexts(state, {"Optically empty vitreous", "Sensorineural hearing loss"});
    ItemSelect findings(fixture.context, nullptr);
    findings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&findings));
    auto* report = control<ConsultationReportButton>(&findings, "consultationReport");
    QVERIFY(!report->isEnabled());

    // 3. "Go to Compute", the questions of the case, the diagnosis: the program's boxes,
    // answered as they come up.
    QStringList replies = test::readCase(QStringLiteral("stickler-syndrome-type-2")).replies;
    QStringList problems;
    QStringList titles;
    QString diagnosis;
    bool wentOn = false;
    int shot = 2;
    QPointer<QWidget> lastBox;
    QTimer answerer;
    answerer.setInterval(10);
    connect(&answerer, &QTimer::timeout, &answerer, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == lastBox || !modal->isVisible()) {
            return;
        }
        lastBox = modal;
        problems << test::geometryProblems(modal);
        if (modal->objectName() == QStringLiteral("ask")) {
            QTimer::singleShot(0, control<QPushButton>(modal, "Command2"), &QPushButton::click);
            return;
        }
        auto* box = qobject_cast<PromptBox*>(modal);
        if (box == nullptr) {
            return;
        }
        titles << box->windowTitle();
        if (box->buttons() == MessageButtons::YesNo) {
            test::saveDisplay(QStringLiteral("case-%1-compute").arg(shot++));
            box->button(MessageAnswer::Yes)->click();
            wentOn = true;
            return;
        }
        if (box->entry() != nullptr) {
            if (replies.size() ==
                test::readCase(QStringLiteral("stickler-syndrome-type-2")).replies.size()) {
                test::saveDisplay(QStringLiteral("case-%1-question").arg(shot++));
            }
            box->entry()->setText(replies.isEmpty() ? QString() : replies.takeFirst());
        } else if (box->text().contains(QStringLiteral("SCORING"))) {
            diagnosis = box->text();
            test::saveDisplay(QStringLiteral("case-%1-diagnosis").arg(shot++));
        }
        box->button(MessageAnswer::Ok)->click();
    });
    answerer.start();
    QTest::mouseClick(control<QPushButton>(&findings, "Command2"), Qt::LeftButton);
    answerer.stop();

    QVERIFY(wentOn);
    QVERIFY2(replies.isEmpty(), qPrintable(replies.join(QStringLiteral(", "))));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    QVERIFY2(diagnosis.contains(QStringLiteral("Stickler syndrome type 2")), qPrintable(diagnosis));

    // 4. Back on the findings screen, the report of the run is offered.
    QVERIFY(report->isEnabled());
    QVERIFY(fixture.context.lastConsultationReport->find("95%  Stickler syndrome type 2") !=
            std::string::npos);
    report->menu()->popup(report->mapToGlobal(QPoint(0, report->height())));
    QVERIFY(QTest::qWaitForWindowExposed(report->menu()));
    const QStringList menuProblems = test::geometryProblems(&findings);
    QVERIFY2(menuProblems.isEmpty(), qPrintable(menuProblems.join(QStringLiteral("; "))));
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(report->menu()->geometry()));
    test::saveDisplay(QStringLiteral("case-%1-report").arg(shot));
    report->menu()->close();
}

VELM_QTEST_OWN_MAIN(int argc, char** argv) {
    test::useTestDisplay();
    QApplication app(argc, argv);
    CaseWalkthroughTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "case_walkthrough_test.moc"
