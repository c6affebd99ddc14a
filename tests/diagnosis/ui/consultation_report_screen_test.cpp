// The consultation report of a questioning run on the screens: a clinical case of the
// shipped knowledge base answered on the questioning screen gives the same report as
// `velm-kb diagnose --report`; the findings screen then saves it as a one-page PDF,
// prints it and copies it as text, until the next run starts.

#include "app/kb_text.h"
#include "clinical_case.h"
#include "diagnosis/candidate_findings.h"
#include "diagnosis/candidate_search.h"
#include "diagnosis/ui/ask.h"
#include "diagnosis/ui/consultation_report_button.h"
#include "diagnosis/ui/itemselect.h"
#include "kb/text_encoding.h"
#include "qtest_group.h"
#include "screen_test_support.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace velm;
using test::ClinicalCase;
using test::readCase;

namespace {

// The minute a report was written differs between two runs a moment apart.
QString withoutDateTime(QString report) {
    return report.replace(QRegularExpression(QStringLiteral("^Date and time: [^\n]*\n"),
                                             QRegularExpression::MultilineOption),
                          QString());
}

// What `velm-kb diagnose --report` writes for the case.
QString toolReport(const ClinicalCase& c, const QTemporaryDir& dir) {
    const QString replies = dir.filePath(QStringLiteral("replies.txt"));
    const QString report = dir.filePath(QStringLiteral("tool-report.txt"));
    QFile file(replies);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write the replies");
    }
    file.write(c.replies.join(QLatin1Char('\n')).toUtf8() + "\n");
    file.close();
    QStringList args{QStringLiteral("diagnose"), QStringLiteral("--kb"),
                     QStringLiteral(VELM_DEFAULT_EXPERT)};
    for (const QString& finding : c.selected) {
        args << QStringLiteral("--select") << finding;
    }
    args << QStringLiteral("--replies") << replies << QStringLiteral("--report") << report;
    QProcess tool;
    tool.start(QStringLiteral(VELM_KB_TOOL), args);
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
        qFatal("velm-kb diagnose failed: %s", tool.readAllStandardError().constData());
    }
    QFile written(report);
    if (!written.open(QIODevice::ReadOnly)) {
        qFatal("velm-kb wrote no report");
    }
    return QString::fromUtf8(written.readAll());
}

// A poppler tool's output for `pdf`, or nothing when the tool is not installed.
std::optional<QString> popplerOutput(const QString& tool, const QStringList& args) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    process.start(program, args);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class ConsultationReportScreenTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void theRunOnTheScreenReportsWhatTheToolReports_data();
    void theRunOnTheScreenReportsWhatTheToolReports();
    void theFindingsScreenSavesPrintsAndCopiesTheReport();
    void aFailedSaveSaysSoAndTheReportStays();
    void aNewRunTakesTheOldReportAway();

  private:
    // Answers `c` on the questioning screen; the report it leaves.
    QString runOnTheScreen(const ClinicalCase& c);
    // The findings screen's report button after a run of `caseName`.
    ConsultationReportButton* reportButtonAfter(const QString& caseName);

    std::unique_ptr<ScreenFixture> fixture_;
    std::unique_ptr<ItemSelect> findings_;
    QTemporaryDir dir_;
};

void ConsultationReportScreenTest::init() {
    static const KnowledgeBase shipped = test::shippedKnowledgeBase();
    fixture_ = std::make_unique<ScreenFixture>(shipped);
}

void ConsultationReportScreenTest::cleanup() {
    findings_.reset();
    fixture_.reset();
}

QString ConsultationReportScreenTest::runOnTheScreen(const ClinicalCase& c) {
    AppContext& context = fixture_->context;
    ResetDiagnosis(context.diagnosis, context.store.kb());
    context.diagnosis.selected = {};
    context.diagnosis.selectionCount = 0;
    for (const QString& finding : c.selected) {
        context.diagnosis.selected[static_cast<std::size_t>(context.diagnosis.selectionCount++)]
            .text = utf8ToWindows1252(finding.toStdString());
    }
    prepareCandidatesForCompute(context.diagnosis, context.store.kb(), context.store.occurrences());
    buildCandidateFindingsList(context.diagnosis, context.store.kb(), context.store.index());
    for (const QString& reply : c.replies) {
        fixture_->dialogs.queueInput(reply);
    }
    Ask screen(context, nullptr);
    screen.show();
    QTest::mouseClick(control<QPushButton>(&screen, "Command2"), Qt::LeftButton);
    if (!fixture_->dialogs.allAnswersUsed()) {
        qFatal("the run did not ask every reply of the case");
    }
    if (!context.lastConsultationReport) {
        return {};
    }
    return displayText(*context.lastConsultationReport);
}

ConsultationReportButton* ConsultationReportScreenTest::reportButtonAfter(const QString& name) {
    runOnTheScreen(readCase(name));
    findings_ = std::make_unique<ItemSelect>(fixture_->context, nullptr);
    return control<ConsultationReportButton>(findings_.get(), "consultationReport");
}

void ConsultationReportScreenTest::theRunOnTheScreenReportsWhatTheToolReports_data() {
    QTest::addColumn<QString>("caseName");
    QTest::addColumn<QString>("expectedPart");
    QTest::newRow("an elimination") << QStringLiteral("stickler-syndrome-type-2")
                                    << QStringLiteral("Eliminated:\n  Spondyloepiphyseal");
    QTest::newRow("a long run") << QStringLiteral("spinocerebellar-ataxia-type-7")
                                << QStringLiteral("Result:\n");
    QTest::newRow("a profile answer")
        << QStringLiteral("aarskog-syndrome") << QStringLiteral(": 3 (X-linked recessive)\n");
}

void ConsultationReportScreenTest::theRunOnTheScreenReportsWhatTheToolReports() {
    QFETCH(QString, caseName);
    QFETCH(QString, expectedPart);
    const ClinicalCase c = readCase(caseName);
    const QString screenReport = runOnTheScreen(c);
    QVERIFY(screenReport.startsWith(QStringLiteral("VELM consultation report\n")));
    QVERIFY2(screenReport.contains(expectedPart), qPrintable(screenReport));
    QCOMPARE(withoutDateTime(screenReport), withoutDateTime(toolReport(c, dir_)));
}

void ConsultationReportScreenTest::theFindingsScreenSavesPrintsAndCopiesTheReport() {
    // No run yet: nothing to report.
    findings_ = std::make_unique<ItemSelect>(fixture_->context, nullptr);
    QVERIFY(!control<ConsultationReportButton>(findings_.get(), "consultationReport")->isEnabled());

    ConsultationReportButton* button =
        reportButtonAfter(QStringLiteral("spinocerebellar-ataxia-type-7"));
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("Re&port…"));
    const QString report = displayText(*fixture_->context.lastConsultationReport);
    const std::size_t boxesOfTheRun = fixture_->dialogs.messages().size();

    // A name without an extension is given ".pdf".
    fixture_->dialogs.queueFile(dir_.filePath(QStringLiteral("case")));
    button->savePdfAction()->trigger();
    const DialogRecord save = fixture_->dialogs.records().back();
    QCOMPARE(save.kind, DialogRecord::Kind::SaveFile);
    QCOMPARE(save.filter, QStringLiteral("PDF (*.pdf)"));
    const QString pdf = dir_.filePath(QStringLiteral("case.pdf"));
    QVERIFY(QFile::exists(pdf));

    fixture_->dialogs.queuePrint(dir_.filePath(QStringLiteral("printed.pdf")));
    button->printAction()->trigger();
    QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("printed.pdf"))));

    button->copyAction()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), report);
    QCOMPARE(fixture_->dialogs.messages().size(), boxesOfTheRun);

    // With VELM_SCREENSHOT_DIR set, the page is saved there as a picture for the
    // documentation.
    if (const QString shots = qEnvironmentVariable("VELM_SCREENSHOT_DIR"); !shots.isEmpty()) {
        popplerOutput(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                       QStringLiteral("-singlefile"), pdf,
                       shots + QStringLiteral("/consultation-report")});
    }
    for (const QString& file : {pdf, dir_.filePath(QStringLiteral("printed.pdf"))}) {
        QFile bytes(file);
        QVERIFY(bytes.open(QIODevice::ReadOnly));
        QVERIFY(bytes.read(5) == "%PDF-");
        const auto info = popplerOutput(QStringLiteral("pdfinfo"), {file});
        const auto text = popplerOutput(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-layout"), file, QStringLiteral("-")});
        if (!info || !text) {
            QSKIP("pdfinfo and pdftotext (poppler-utils) are not installed");
        }
        // The longest case of the shipped cases still fits one page, every line of it.
        QVERIFY2(info->contains(QRegularExpression(QStringLiteral("Pages:\\s+1\n"))),
                 qPrintable(*info));
        for (const QString& line : report.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QVERIFY2(text->simplified().contains(line.simplified()),
                     qPrintable(line + QStringLiteral("\nnot in\n") + *text));
        }
    }
}

void ConsultationReportScreenTest::aFailedSaveSaysSoAndTheReportStays() {
    ConsultationReportButton* button =
        reportButtonAfter(QStringLiteral("stickler-syndrome-type-2"));
    const std::size_t boxesOfTheRun = fixture_->dialogs.messages().size();
    const QString target = dir_.filePath(QStringLiteral("no/such/folder/report.pdf"));
    fixture_->dialogs.queueFile(target);
    button->savePdfAction()->trigger();
    QCOMPARE(fixture_->dialogs.messages().size(), boxesOfTheRun + 1);
    const DialogRecord box = fixture_->dialogs.messages().back();
    QVERIFY2(box.text.startsWith(QStringLiteral("The report could not be saved to ") + target +
                                 QStringLiteral(": ")),
             qPrintable(box.text));
    QCOMPARE(box.icon, MessageIcon::Critical);
    QVERIFY(!QFile::exists(target));
    QVERIFY(button->isEnabled());

    // Cancel in the file and print dialogs writes nothing and says nothing.
    fixture_->dialogs.queueFile(std::nullopt);
    button->savePdfAction()->trigger();
    fixture_->dialogs.queuePrint(std::nullopt);
    button->printAction()->trigger();
    QCOMPARE(fixture_->dialogs.messages().size(), boxesOfTheRun + 1);
}

void ConsultationReportScreenTest::aNewRunTakesTheOldReportAway() {
    runOnTheScreen(readCase(QStringLiteral("aarskog-syndrome")));
    QVERIFY(fixture_->context.lastConsultationReport.has_value());
    // While the next run asks its first question, the old report is gone.
    bool goneDuringTheRun = false;
    fixture_->dialogs.onShow = [this, &goneDuringTheRun](const DialogRecord& record) {
        if (record.kind == DialogRecord::Kind::Input && !goneDuringTheRun) {
            goneDuringTheRun = !fixture_->context.lastConsultationReport.has_value();
        }
    };
    const QString second = runOnTheScreen(readCase(QStringLiteral("stickler-syndrome-type-2")));
    fixture_->dialogs.onShow = nullptr;
    QVERIFY(goneDuringTheRun);
    QVERIFY(second.contains(QStringLiteral("  Optically empty vitreous\n")));
}

VELM_QTEST_MAIN(ConsultationReportScreenTest)
#include "consultation_report_screen_test.moc"
