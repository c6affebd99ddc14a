// The questioning screen: what it shows on opening, a run from "&Go" to the diagnosis
// message, the ways out without a diagnosis, the thresholds and the help box.

#include "diagnosis/candidate_findings.h"
#include "diagnosis/candidate_search.h"
#include "diagnosis/ui/ask.h"
#include "qtest_group.h"
#include "screen_test_support.h"

#include "app/richtext/rich_text_box.h"
#include "diagnosis/ui/ask_differential.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace velm;

// Qt Test calls init before and cleanup after each private test slot, so every test function gets
// a new fixture and leaves nothing behind for the next one. A slot ending in _data fills the rows,
// and the test of the same name runs once per row.
class AskTest : public QObject {
    Q_OBJECT
  private slots:
    // Both findings are selected before any screen exists, so every test starts from the same two
    // candidates that openScreen turns into the questioning state.
    void init();
    void cleanup();
    void openingShowsInitialScoresAndThresholds();
    void goRunsToTheDiagnosisMessageAndCloses();
    void answerNineClosesWithoutReset();
    // Two rows, one for the E&xit button and one for Escape pressed while &Go has focus; the test
    // expects the same outcome from both.
    void exitAndEscCloseWithoutReset_data();
    void exitAndEscCloseWithoutReset();
    void scrollBarsStoreThresholdsThatSurviveReopening();
    void helpBoxShowsAndHidesOnAKey();
    void helpTextIsExact();
    void differentialFollowsTheAnswers();
    void differentialRowsSortAndStrike_data();
    void differentialRowsSortAndStrike();
    void eliminationMessagesAreRead();

  private:
    // Goes to compute with Ectopia lentis and Cataract: Marfan and Weill-Marchesani.
    std::unique_ptr<Ask> openScreen();
    // The watch window is the plain-text box named "updatebox"; the tests compare its whole text,
    // spaces and newlines included.
    static QString watchText(const Ask* screen) {
        return control<QPlainTextEdit>(screen, "updatebox")->toPlainText();
    }

    // Held by pointer so that init can build a new fixture and cleanup can destroy it; the
    // context, the dialogs and the store all live inside it.
    std::unique_ptr<DiagnosisScreensFixture> fixture_;
};

void AskTest::init() {
    fixture_ = std::make_unique<DiagnosisScreensFixture>();
    test::selectTexts(fixture_->context.diagnosis, {"Ectopia lentis", "Cataract"});
}

void AskTest::cleanup() {
    fixture_.reset();
}

// Prepares the candidates first, then builds the candidate findings list from the store's index,
// and only then constructs the screen, so the screen finds scores and questions ready when it
// opens. It uses qFatal rather than QVERIFY because the QVERIFY macros return from a void function
// and this helper returns a value.
std::unique_ptr<Ask> AskTest::openScreen() {
    auto& context = fixture_->context;
    prepareCandidatesForCompute(context.diagnosis, context.store.kb(),
                                FindingOccurrenceIndex(context.store.kb()));
    buildCandidateFindingsList(context.diagnosis, context.store.kb(), context.store.index());
    auto screen = std::make_unique<Ask>(context, nullptr);
    screen->show();
    if (!QTest::qWaitForWindowExposed(screen.get())) {
        qFatal("the questioning screen did not show");
    }
    return screen;
}

// The scores 840 and 895 come from the two selected findings; the maxima 2071 and 1716 are the
// divisors for the percentages in later tests. An empty records list shows that opening raises no
// box.
void AskTest::openingShowsInitialScoresAndThresholds() {
    auto screen = openScreen();
    QCOMPARE(screen->objectName(), QStringLiteral("ask"));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Questions Menu (VELM)"));
    // Marfan: 90 x 9 + 15 x 2; Weill-Marchesani: 95 x 9 + 20 x 2.
    QCOMPARE(watchText(screen.get()),
             QStringLiteral("I have a total of  2 syndromes on my list. \nTheir initial scores "
                            "are as follows: \n\n 840  Marfan\n 895  Weill-Marchesani\n"));
    // The label texts carry a two-space gap before the number, and the scroll bar values must
    // match them (5 and 90).
    QCOMPARE(control<QLabel>(screen.get(), "Label1")->text(), QStringLiteral("Watch Window"));
    QCOMPARE(control<QLabel>(screen.get(), "Label2")->text(),
             QStringLiteral("Lowest findings value for questioning =  5"));
    QCOMPARE(control<QLabel>(screen.get(), "Label3")->text(),
             QStringLiteral("Lowest findings percentage for questioning =  90"));
    QCOMPARE(control<QScrollBar>(screen.get(), "HScroll1")->value(), 5);
    QCOMPARE(control<QScrollBar>(screen.get(), "HScroll2")->value(), 90);
    QCOMPARE(control<QPushButton>(screen.get(), "Command2")->text(), QStringLiteral("&Go"));
    QCOMPARE(control<QPushButton>(screen.get(), "Command1")->text(), QStringLiteral("E&xit"));
    QCOMPARE(control<QPushButton>(screen.get(), "SSCommand4")->text(), QStringLiteral("&Help"));
    QCOMPARE(control<QPushButton>(screen.get(), "SSCommand1")->text(), QStringLiteral("Syndrome"));
    QCOMPARE(control<QPushButton>(screen.get(), "SSCommand2")->text(), QStringLiteral("Percent"));
    QCOMPARE(control<QPushButton>(screen.get(), "SSCommand3")->text(), QStringLiteral("Value"));
    QVERIFY(!control<RichTextBox>(screen.get(), "RichTextBox1")->isVisible());
    const auto& candidates = fixture_->context.diagnosis.candidates;
    QCOMPARE(candidates.size(), std::size_t{2});
    QCOMPARE(candidates[0].maximum, std::int16_t(2071));
    QCOMPARE(candidates[1].maximum, std::int16_t(1716));
    QVERIFY(fixture_->dialogs.records().empty());
}

// Three answers are queued in the order the boxes will ask. std::nullopt stands for Cancel, and
// allAnswersUsed confirms each answer was taken.
void AskTest::goRunsToTheDiagnosisMessageAndCloses() {
    auto& dialogs = fixture_->dialogs;
    auto screen = openScreen();
    QStringList shownWhileAsking;
    QString watchAtThirdQuestion;
    // The callback runs as each box appears. It reads the three buttons at the first input box,
    // while they show the question's syndrome, percent and value, and it reads the watch text when
    // the third input box appears.
    dialogs.onShow = [&](const DialogRecord& box) {
        if (box.kind == DialogRecord::Kind::Input && shownWhileAsking.isEmpty()) {
            for (const char* name : {"SSCommand1", "SSCommand2", "SSCommand3"}) {
                shownWhileAsking << control<QPushButton>(screen.get(), name)->text();
            }
        }
        if (box.kind == DialogRecord::Kind::Input && dialogs.inputs().size() == 3) {
            watchAtThirdQuestion = watchText(screen.get());
        }
    };
    // Marfan: arachnodactyly yes, aortic dilatation no; Weill-Marchesani: short stature
    // skipped with Cancel.
    dialogs.queueInput(QStringLiteral("y"));
    dialogs.queueInput(QStringLiteral("n"));
    dialogs.queueInput(std::nullopt);
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);

    QVERIFY(!screen->isVisible());
    QVERIFY(dialogs.allAnswersUsed());
    const auto inputs = dialogs.inputs();
    QCOMPARE(inputs.size(), std::size_t(3));
    QCOMPARE(inputs[0].title, QStringLiteral("Expert System (VELM)"));
    QCOMPARE(inputs[0].defaultText, QStringLiteral("N"));
    // An ordinary question carries no twips position, so it is not placed by coordinates.
    QVERIFY(!inputs[0].positionTwips.has_value());
    QVERIFY(inputs[0].text.contains(QStringLiteral("DOES YOUR PATIENT HAVE, \r\nArachnodactyly?")));
    QCOMPARE(shownWhileAsking, QStringList({"Marfan", "Percent:  80", "Value:  8"}));
    // Marfan is 1480 after the yes (840 + 80 x 8) and 1410 after the no, so the no takes 70 off
    // before the third question.
    QCOMPARE(watchAtThirdQuestion,
             QStringLiteral("I have a total of  2 syndromes on my list. \nTheir updated scores "
                            "are as follows: \n\n 1410  Marfan\n 895  Weill-Marchesani\n"));

    // The percentages are 1410 / 2071 = 68.08, shown as 68, and 895 / (1716 - 90) = 895 / 1626 =
    // 55.04, shown as 55.
    const auto messages = dialogs.messages();
    QCOMPARE(messages.size(), std::size_t(1));
    // Marfan 1410 of 2071; Weill-Marchesani 895 of 1716 less the skipped 90.
    QCOMPARE(messages[0].text,
             QStringLiteral("FROM YOUR REPLIES,\r\nTHE MOST LIKELY DIAGNOSIS IS:\r\n\r\nMarfan  "
                            "SCORING... 68%\r\nWeill-Marchesani  SCORING... 55%\r\n\r\n\r\nPress "
                            "OK to return to Main Menu"));
    QCOMPARE(messages[0].title, QStringLiteral("Expert System (VELM)"));
    QCOMPARE(messages[0].icon, MessageIcon::Information);
    QCOMPARE(messages[0].buttons, MessageButtons::Ok);

    // The reset that follows: tables emptied, the selection kept (findings were asked).
    const auto& state = fixture_->context.diagnosis;
    // After OK the tables and the watch window are emptied, but selectionCount stays 2 because the
    // selected findings are kept.
    QVERIFY(state.candidates.empty());
    QVERIFY(state.askedFindings.empty());
    QCOMPARE(state.selectionCount, std::int16_t(2));
    QVERIFY(watchText(screen.get()).isEmpty());
}

// "X" is one of the answers that ends questioning, as the help text lists. It closes the screen
// without a diagnosis message and skips the reset, so both candidates and the asked findings
// remain.
void AskTest::answerNineClosesWithoutReset() {
    auto& dialogs = fixture_->dialogs;
    auto screen = openScreen();
    dialogs.queueInput(QStringLiteral("X"));
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
    QVERIFY(!screen->isVisible());
    QVERIFY(dialogs.messages().empty());
    const auto& state = fixture_->context.diagnosis;
    QCOMPARE(state.candidates.size(), std::size_t(2));
    QVERIFY(!state.askedFindings.empty());
}

void AskTest::exitAndEscCloseWithoutReset_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("E&xit") << false;
    QTest::newRow("Esc on &Go") << true;
}

// Either way out closes the screen with no box at all and leaves the candidates at their opening
// scores of 840 and 895 in list order.
void AskTest::exitAndEscCloseWithoutReset() {
    QFETCH(bool, escape);
    auto screen = openScreen();
    auto* go = control<QPushButton>(screen.get(), "Command2");
    if (escape) {
        go->setFocus();
        QTest::keyClick(go, Qt::Key_Escape);
    } else {
        QTest::mouseClick(control<QPushButton>(screen.get(), "Command1"), Qt::LeftButton);
    }
    QVERIFY(!screen->isVisible());
    QVERIFY(fixture_->dialogs.records().empty());
    const auto& candidates = fixture_->context.diagnosis.candidates;
    QCOMPARE(candidates.size(), std::size_t{2});
    QCOMPARE(candidates[0].name, std::string("Marfan"));
    QCOMPARE(candidates[0].score, std::int16_t(840));
    QCOMPARE(candidates[1].name, std::string("Weill-Marchesani"));
    QCOMPARE(candidates[1].score, std::int16_t(895));
}

// The first screen lives in an inner scope and is destroyed before reopening. The thresholds
// persist because they are stored in the fixture's diagnosis state, not in the screen.
void AskTest::scrollBarsStoreThresholdsThatSurviveReopening() {
    {
        auto screen = openScreen();
        auto* value = control<QScrollBar>(screen.get(), "HScroll1");
        // Two clicks on its left arrow.
        value->triggerAction(QAbstractSlider::SliderSingleStepSub);
        value->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(fixture_->context.diagnosis.valueThreshold, std::int16_t(3));
        QCOMPARE(control<QLabel>(screen.get(), "Label2")->text(),
                 QStringLiteral("Lowest findings value for questioning =  3"));
        // setValue goes through the same path as the arrows: the state and label follow the new
        // value without a click on Go.
        control<QScrollBar>(screen.get(), "HScroll2")->setValue(60);
        QCOMPARE(fixture_->context.diagnosis.percentThreshold, std::int16_t(60));
        QCOMPARE(control<QLabel>(screen.get(), "Label3")->text(),
                 QStringLiteral("Lowest findings percentage for questioning =  60"));
        QTest::mouseClick(control<QPushButton>(screen.get(), "Command1"), Qt::LeftButton);
    }
    auto reopened = openScreen();
    QCOMPARE(control<QScrollBar>(reopened.get(), "HScroll1")->value(), 3);
    QCOMPARE(control<QScrollBar>(reopened.get(), "HScroll2")->value(), 60);
    QCOMPARE(control<QLabel>(reopened.get(), "Label2")->text(),
             QStringLiteral("Lowest findings value for questioning =  3"));
}

// Both any key (here A) and a click on the box's viewport hide the help, and the screen itself
// stays open. Focus is accepted on the box or as the application's focus widget.
void AskTest::helpBoxShowsAndHidesOnAKey() {
    auto screen = openScreen();
    auto* help = control<RichTextBox>(screen.get(), "RichTextBox1");
    QTest::mouseClick(control<QPushButton>(screen.get(), "SSCommand4"), Qt::LeftButton);
    QVERIFY(help->isVisible());
    QVERIFY(help->hasFocus() || QApplication::focusWidget() == help);
    const QString text = help->plainText();
    // The shown text begins with a single "\n", whereas askHelpText uses "\r\n", so the box's
    // plain text reports line breaks as single newlines.
    QVERIFY(text.startsWith(QStringLiteral("\nIn the 'Watch Window' you will see")));
    QVERIFY(text.contains(QStringLiteral("* Enter  'X' or 'x' or '9' to end questioning/restart "
                                         "from fresh.\n")));
    QVERIFY(text.endsWith(QStringLiteral("Press F1 for additional help.")));
    QTest::keyClick(help, Qt::Key_A);
    QVERIFY(!help->isVisible());
    QTest::mouseClick(control<QPushButton>(screen.get(), "SSCommand4"), Qt::LeftButton);
    QVERIFY(help->isVisible());
    QTest::mouseClick(help->viewport(), Qt::LeftButton);
    QVERIFY(!help->isVisible());
    QVERIFY(screen->isVisible());
}

// The help string is compared whole, so any change to its wording, spacing or CRLF line breaks
// fails this test.
void AskTest::helpTextIsExact() {
    const QString expected = QStringLiteral(
        "\r\n"
        "In the 'Watch Window' you will see the syndromes included in the initial "
        "diagnosis and their initial scores. You can also see how these scores change as "
        "you respond to each question. At the end you will be given a diagnosis with an "
        "approximate percentage certainty value. This certainty value will more "
        "reflective if the percentage figure for the findings used for questioning is "
        "reduced say to 50%; please see below.\r\n"
        "\r\n"
        "You can use the scroll bars to change the lowest finding percentage and value "
        "used for questioning. The figure for the percentage is set at 90% (out of scale "
        "of 10-99%), i.e. questions will be asked about findings that are present in 90% "
        "or more of cases in the syndrome/s. This value can be reduced to 50% to refine "
        "diagnosis if needed. The figure for the value of the finding is set to 5 (out of "
        "scale of 1-9), i.e. questions will be asked about findings with a value of 5 or "
        "more for that syndrome irrelevant if their percentages. This figure can be "
        "reduced down to 2, if needed. Remember lowering these values will increase the "
        "question time. If you want to reduce any of these 2 figures, I recommend "
        "reducing the percentage rather than the value of the finding.\r\n"
        "\r\n"
        "You will be asked questions if findings are present. You need to respond as "
        "follows:\r\n"
        "* For YES enter '1' or 'Y' or 'y'. If uncertain about presence of the finding "
        "then enter a value between '0.1 to 0.9' instead of YES.\r\n"
        "* For NO Enter '-1' or 'N' or 'n'. If uncertain about absence of the finding "
        "then enter a value between '-0.1 to -0.9' instead of NO\r\n"
        "* Enter 'S' or 's' or '0' or click 'Esc' to skip this question.\r\n"
        "* Enter  'X' or 'x' or '9' to end questioning/restart from fresh.\r\n"
        "* Then Press 'Enter' to accept your entry.\r\n"
        "\r\n"
        "Press any key or click on box to close.\r\n"
        "\r\n"
        "Press F1 for additional help.");
    QCOMPARE(askHelpText(), expected);
}

namespace {
// One line of the differential as shown: its text, struck through, highlighted.
struct ShownRow {
    // One differential line as read back from the list widget: its text, whether its font is
    // struck out, and whether Qt::UserRole holds true, which marks the candidate being asked
    // about.
    QString text;
    bool struck = false;
    bool asking = false;
    // The defaulted equality lets QCOMPARE and contains work on whole lists of rows.
    bool operator==(const ShownRow&) const = default;
};

// Reads the "differential" list widget top to bottom, so row order is part of every comparison.
QList<ShownRow> shownRows(const QWidget* screen) {
    QList<ShownRow> rows;
    auto* panel = control<QListWidget>(screen, "differential");
    for (int i = 0; i < panel->count(); ++i) {
        const QListWidgetItem* item = panel->item(i);
        rows.append({item->text(), item->font().strikeOut(), item->data(Qt::UserRole).toBool()});
    }
    return rows;
}
} // namespace

// Raising short stature to 99% for the syndrome at index 3 makes a no to it an elimination rather
// than a score change.
void AskTest::differentialFollowsTheAnswers() {
    // Short stature in 99% of Weill-Marchesani's cases: a no eliminates it.
    fixture_->context.store.edit(
        [](KnowledgeBase& kb) { kb.syndromes[3].findings[1].percent = 99; });
    auto& dialogs = fixture_->dialogs;
    auto screen = openScreen();
    // Weill-Marchesani 895 of 1716 comes before Marfan 840 of 2071, against list order.
    const QList<ShownRow> opening{{QStringLiteral("  52%  Weill-Marchesani"), false, false},
                                  {QStringLiteral("  40%  Marfan"), false, false}};
    // Percentages are truncated: 895 / 1716 = 52.16 shows 52, and 840 / 2071 = 40.56 shows 40, not
    // 41.
    QCOMPARE(shownRows(screen.get()), opening);

    QList<QList<ShownRow>> atBoxes;
    // Each box, input or message, appends one snapshot, so atBoxes lines up index by index with
    // dialogs.records(). The answer is queued while the box is showing, so the box finds it: no
    // for short stature, yes for arachnodactyly, skip for the rest.
    dialogs.onShow = [&](const DialogRecord& box) {
        atBoxes.append(shownRows(screen.get()));
        if (box.kind == DialogRecord::Kind::Input) {
            const bool shortStature = box.text.contains(QStringLiteral("Short stature"));
            const bool arachnodactyly = box.text.contains(QStringLiteral("Arachnodactyly"));
            dialogs.queueInput(shortStature     ? QStringLiteral("n")
                               : arachnodactyly ? QStringLiteral("y")
                                                : QStringLiteral("s"));
        }
    };
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
    QVERIFY(!screen->isVisible());

    // First question, for Marfan: it is highlighted.
    const QList<ShownRow> firstQuestion{{QStringLiteral("  52%  Weill-Marchesani"), false, false},
                                        {QStringLiteral("  40%  Marfan"), false, true}};
    // While Marfan is asked about, its row alone is marked, and the order stays as on opening.
    QCOMPARE(atBoxes.at(0), firstQuestion);
    // After the yes to arachnodactyly (80 x 8), Marfan's 1480 of 2071 leads.
    QCOMPARE(atBoxes.at(1).at(0), (ShownRow{QStringLiteral("  71%  Marfan"), false, true}));
    // The no to short stature strikes Weill-Marchesani out with the engine's reason.
    const auto messages = dialogs.messages();
    // Finds the first box whose text starts with the removal message; its index selects the
    // snapshot taken while that box was up.
    int removal = -1;
    for (int i = 0; i < int(dialogs.records().size()); ++i) {
        if (dialogs.records()[std::size_t(i)].text.startsWith(QStringLiteral("I want to remove"))) {
            removal = i;
            break;
        }
    }
    // Greater than zero because the first box is always the Marfan question, never the removal
    // message.
    QVERIFY(removal > 0);
    const ShownRow struck{QStringLiteral("Weill-Marchesani \u2014 Must have Short stature"), true,
                          false};
    QVERIFY(atBoxes.at(removal).contains(struck));
    // The struck row is last while the removal message is up and stays struck in the snapshot of
    // the final box.
    QCOMPARE(atBoxes.at(removal).last(), struck);
    QVERIFY(atBoxes.last().contains(struck));
}

void AskTest::differentialRowsSortAndStrike_data() {
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("asking");
    // Rows sort by certainty. C and D tie at 50 and keep list order, and eliminated rows go to the
    // end with their reasons.
    QTest::newRow("by certainty, list order among equals, eliminated last")
        << QStringList{"B 100 asking=0", "C 50 asking=0",        "D 50 asking=0",
                       "A 10 asking=0",  "E gone (Must have X)", "F gone ()"}
        << QString();
    QTest::newRow("the candidate asked about is marked")
        << QStringList{"B 100 asking=0", "C 50 asking=1",        "D 50 asking=0",
                       "A 10 asking=0",  "E gone (Must have X)", "F gone ()"}
        << QStringLiteral("C");
}

// A gives 10 / 100 = 10%, B gives 300 / 100 capped to 100, C gives 50 / 100 and D gives 100 / 200,
// both 50. E, from the elimination list, comes before the marked F, whose reason is empty.
void AskTest::differentialRowsSortAndStrike() {
    QFETCH(QStringList, expected);
    QFETCH(QString, asking);
    // A 10%, B over 100% (capped), C and D 50%, F marked but not yet dropped, E dropped.
    const std::vector<Candidate> candidates{
        {"A", 10, 100}, {"B", 300, 100}, {"C", 50, 100}, {"D", 100, 200}, {"F", 90, 100, 0, true}};
    const std::vector<Elimination> gone{{"E", "Must have X"}};
    QStringList got;
    // The third argument names the candidate being asked about; an empty string marks none, as in
    // the first row.
    for (const auto& row : differentialRows(candidates, gone, asking.toStdString())) {
        got << (row.eliminated
                    ? QStringLiteral("%1 gone (%2)")
                          .arg(QString::fromStdString(row.name), QString::fromStdString(row.reason))
                    : QStringLiteral("%1 %2 asking=%3")
                          .arg(QString::fromStdString(row.name))
                          .arg(row.percent)
                          .arg(int(row.asking)));
    }
    QCOMPARE(got, expected);
}

void AskTest::eliminationMessagesAreRead() {
    Elimination e;
    QVERIFY(readElimination("I want to remove Marfan from my list because:\r\n\r\nPatients "
                            "with Marfan Syndrome\r\n\r\nShould not have Myopia",
                            e));
    QCOMPARE(QString::fromStdString(e.name), QStringLiteral("Marfan"));
    QCOMPARE(QString::fromStdString(e.reason), QStringLiteral("Should not have Myopia"));
    QVERIFY(!readElimination("INCORRECT ENTERY...\r\n[Entery Should Be Between +1 and -1]", e));
    QVERIFY(!readElimination("I want to remove Marfan", e));
}

// The moc include that follows is needed because AskTest declares Q_OBJECT inside this .cpp file.
VELM_QTEST_MAIN(AskTest)
#include "ask_test.moc"
