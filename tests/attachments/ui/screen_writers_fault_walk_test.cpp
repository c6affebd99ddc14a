// The writers behind screens walked under faults (support/fault_walk.h): the free-text
// save of RichEditForm and the consultation report's PDF. Each file call failing in turn
// must leave the directory as it was, put up exactly one box that names the file and the
// reason (and no "saved" box), keep the edits unsaved, and the save must succeed once
// nothing fails.

#include "app/richtext/rich_text_box.h"
#include "attachments/ui/RichEditForm.h"
#include "attachments_screen_support.h"
#include "diagnosis/ui/consultation_report_button.h"
#include "kb/database_cipher.h"
#include "qtest_group.h"
#include "support/fault_walk.h"

#include <QAction>
#include <QPushButton>

#include <fstream>
#include <functional>
#include <memory>

using namespace velm;
using namespace velm::test;
using Plan = faultInjection::FaultPlan;

namespace {

const QByteArray kDocument = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}"
                             "\\pard\\f0\\fs24 {\\b !Alport!}\\par Alport text!Z!\\par"
                             "\\pard {\\b !Marfan!}\\par Tall and thin!Z!\\par}";

// The boxes put up since `from`, by their text.
std::vector<std::string> boxesSince(const ScriptedDialogs& dialogs, std::size_t from) {
    std::vector<std::string> texts;
    const auto messages = dialogs.messages();
    for (std::size_t i = from; i < messages.size(); ++i) {
        texts.push_back(messages[i].text.toStdString());
    }
    return texts;
}

// A fresh program directory (and screen) for each run of a writer.
struct ScreenState {
    std::unique_ptr<AttachmentsFixture> fixture;
    std::unique_ptr<QWidget> screen;
    std::filesystem::path reset() {
        screen.reset();
        fixture = std::make_unique<AttachmentsFixture>();
        return fixture->dir.path().toStdString();
    }
};

// Runs `act` armed with `plan` and takes the boxes it put up. A save succeeded when it
// ends in `savedBox` (taken away: any other box is one too many), or, without one, when
// it put up no box at all.
WriterRun runScreen(const ScreenState& state, const Plan& plan, const std::function<void()>& act,
                    const std::function<bool()>& unsaved, const std::string& savedBox = {}) {
    const std::size_t before = state.fixture->dialogs.messages().size();
    WriterRun run = runArmed(plan, [&](WriterRun&) { act(); });
    run.messages = boxesSince(state.fixture->dialogs, before);
    if (savedBox.empty()) {
        run.failed = !run.messages.empty();
    } else {
        run.failed = run.messages.empty() || run.messages.back() != savedBox;
        if (!run.failed) {
            run.messages.pop_back();
        }
    }
    if (unsaved) {
        run.unsaved = unsaved();
    }
    return run;
}

WriterUnderFaults freeTextSave() {
    auto state = std::make_shared<ScreenState>();
    return {"free-text save",
            [state] {
                const std::filesystem::path dir = state->reset();
                AttachmentsFixture& f = *state->fixture;
                std::ofstream(f.context.programDir.freeTextFile(), std::ios::binary)
                    << sealEnvelope(kDocument.toStdString(), f.context.freeTextKey);
                auto screen = std::make_unique<RichEditForm>(f.context, nullptr);
                screen->show();
                QTest::keyClicks(control<RichTextBox>(screen.get(), "rchEditor"),
                                 QStringLiteral("Very "));
                state->screen = std::move(screen);
                return dir;
            },
            [state](const Plan& plan) {
                auto* screen = static_cast<RichEditForm*>(state->screen.get());
                return runScreen(
                    *state, plan,
                    [screen] {
                        QTest::mouseClick(control<QPushButton>(screen, "SSCommand1"),
                                          Qt::LeftButton);
                    },
                    [screen] { return screen->bodyChanged(); }, kFreeTextSavedMessage);
            },
            "VELM.rtf"};
}

WriterUnderFaults reportPdf() {
    auto state = std::make_shared<ScreenState>();
    return {"report PDF",
            [state] {
                const std::filesystem::path dir = state->reset();
                AttachmentsFixture& f = *state->fixture;
                std::ofstream(dir / "report.pdf", std::ios::binary) << "%PDF-1.4 the old report";
                f.context.lastConsultationReport =
                    "VELM consultation report\nResult:\n  Marfan syndrome\n";
                auto button = std::make_unique<ConsultationReportButton>(f.context, nullptr);
                button->refresh();
                state->screen = std::move(button);
                return dir;
            },
            [state](const Plan& plan) {
                auto* button = static_cast<ConsultationReportButton*>(state->screen.get());
                state->fixture->dialogs.queueFile(state->fixture->dir.filePath("report.pdf"));
                return runScreen(*state, plan, [button] { button->savePdfAction()->trigger(); },
                                 {});
            },
            "report.pdf"};
}

} // namespace

Q_DECLARE_METATYPE(std::function<velm::test::WriterUnderFaults()>)

class ScreenWritersFaultWalkTest : public QObject {
    Q_OBJECT
  private slots:
    void everyFailingCallLeavesTheOldFileAndOneBox_data();
    void everyFailingCallLeavesTheOldFileAndOneBox();
};

void ScreenWritersFaultWalkTest::everyFailingCallLeavesTheOldFileAndOneBox_data() {
    QTest::addColumn<std::function<WriterUnderFaults()>>("make");
    QTest::newRow("free-text save") << std::function<WriterUnderFaults()>(freeTextSave);
    QTest::newRow("report PDF") << std::function<WriterUnderFaults()>(reportPdf);
}

void ScreenWritersFaultWalkTest::everyFailingCallLeavesTheOldFileAndOneBox() {
    QFETCH(std::function<WriterUnderFaults()>, make);
    const WriterUnderFaults writer = make();
    long calls = 0;
    const std::vector<std::string> problems = walkUnderFaults(writer, calls);
    qInfo("%s: %ld file calls walked", writer.name.c_str(), calls);
    QString all;
    for (const std::string& p : problems) {
        all += QString::fromStdString(p) + QLatin1Char('\n');
    }
    QVERIFY2(problems.empty(), qPrintable(all));
}

VELM_QTEST_MAIN(ScreenWritersFaultWalkTest)
#include "screen_writers_fault_walk_test.moc"
