// itemselect: adding and removing findings by every trigger, the search button with
// zero, one and several findings, help, and the ways out of the screen.

#include "app/simple_combo_box.h"
#include "diagnosis/ui/itemselect.h"
#include "qtest_group.h"
#include "screen_script.h"
#include "screen_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace velm;

// Qt Test runs each private slot as one test, and the `_data` slots as row tables for the slot of
// the same name. `init` and `cleanup` run around every test, so each test starts from a new
// `DiagnosisScreensFixture`.
class ItemSelectTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void loadShowsTheKeptSelection();
    void everyAddTriggerAddsTheHighlightedFinding_data();
    void everyAddTriggerAddsTheHighlightedFinding();
    void aFifthFindingIsRefusedInTheTriggersWords_data();
    void aFifthFindingIsRefusedInTheTriggersWords();
    void addingTwiceBeepsAndRefuses();
    void addingWithoutTopicOrHighlightBeepsAndRefuses();
    void removingByTheEditLine();
    void removalRefusals();
    void searchWithoutSelectionOrTogetherFindings();
    void answeringNoStaysOnTheScreen();
    void fourFindingsTogetherOpenTheQuestioningScreen();
    void aFindingInNoSyndromeListsNothing();
    void helpShowsTheJoinedHelpText();
    void returnToTopicsOpensTheTopicScreen();
    void exitOptionClosesTheScreen_data();
    void exitOptionClosesTheScreen();
    void opensWithEnterAddingFromTheFindings();
    void aDoubleClickBelowTheLastLineNeedsAHighlightedFinding();
    void closestMatchesFollowASearchThatFoundNone();
    void choosingAClosestMatchQuestionsWithTheFindingsItHolds_data();
    void choosingAClosestMatchQuestionsWithTheFindingsItHolds();

  private:
    // The topic and any findings are written into the shared diagnosis state before the screen is
    // built, so the screen opens on them; the loading test checks the counts and lists right after
    // `show`. The screen has no parent and belongs to the returned pointer, so a test can close
    // and destroy it by letting that pointer leave a block.
    std::unique_ptr<ItemSelect> openScreen(const std::string& topic,
                                           std::initializer_list<std::string> selected = {}) {
        auto& state = fixture_->context.diagnosis;
        state.chosenTopic = topic;
        test::selectTexts(state, selected);
        auto screen = std::make_unique<ItemSelect>(fixture_->context, nullptr);
        screen->show();
        return screen;
    }
    // Keeps only the text of each message the fixture's dialogs recorded, in the order shown, so a
    // test can compare the whole run of messages in one comparison.
    QStringList messageTexts() const {
        QStringList texts;
        for (const auto& m : fixture_->dialogs.messages()) {
            texts.append(m.text);
        }
        return texts;
    }

    // Made again in `init` and dropped in `cleanup`, so recorded messages, beeps, queued answers
    // and the diagnosis state never carry over from one test to the next.
    std::unique_ptr<DiagnosisScreensFixture> fixture_;
};

void ItemSelectTest::init() {
    fixture_ = std::make_unique<DiagnosisScreensFixture>();
}
void ItemSelectTest::cleanup() {
    fixture_.reset();
}

void ItemSelectTest::loadShowsTheKeptSelection() {
    // Keratoconus is given before Cataract, yet the box is expected to list them as Cataract,
    // Keratoconus. Until a line is clicked, the edit line holds the box's caption text, not a
    // finding.
    auto screen = openScreen("Cornea", {"Keratoconus", "Cataract"});
    QCOMPARE(screen->windowTitle(), QStringLiteral("Velmaris (VELM)"));
    QCOMPARE(control<QLabel>(screen.get(), "Label2")->text(),
             QStringLiteral(" No. of Selected Findings (Maximum 4):  2  "));
    auto* selected = control<SimpleComboBox>(screen.get(), "selected_items");
    QCOMPARE(selected->items(), QStringList({"Cataract", "Keratoconus"}));
    QCOMPARE(selected->text(), QStringLiteral("Selected Findings Box"));
    // The Cornea topic in the fixture holds exactly these two findings, and the list shows them
    // whether or not they are already selected.
    QCOMPARE(lines(control<QListWidget>(screen.get(), "findings")),
             QStringList({"Corneal clouding", "Keratoconus"}));
    // Clicking a selected finding names it in the edit line.
    clickLine(selected->list(), QStringLiteral("Keratoconus"));
    QCOMPARE(selected->text(), QStringLiteral("Keratoconus"));

    // Pairs each control name with its expected caption; the `&` marks the mnemonic letter, so it
    // is part of the text compared.
    const struct {
        const char* name;
        const char* caption;
    } captions[] = {
        {"Option1", "&Add Finding to Selection"},
        {"Option2", "&Remove Selected Finding"},
        {"Option3", "E&xit"},
        {"Command1", "&Help"},
        {"Command2", "&Syndromes in the selected Finding/s"},
        {"Command3", "Return to &Topics"},
    };
    // `QAbstractButton` covers both the radio-button options and the push buttons, so one lookup
    // serves every row.
    for (const auto& c : captions) {
        QCOMPARE(control<QAbstractButton>(screen.get(), c.name)->text(),
                 QString::fromLatin1(c.caption));
    }
}

// The data has one row per way of adding; the slot below reads the tag string in the `trigger`
// column and acts on it.
void ItemSelectTest::everyAddTriggerAddsTheHighlightedFinding_data() {
    QTest::addColumn<QString>("trigger");
    QTest::newRow("double-click on the option") << "option-dblclick";
    QTest::newRow("key press on the option") << "option-key";
    QTest::newRow("Enter on the option") << "option-enter";
    QTest::newRow("double-click in the list") << "list-dblclick";
    QTest::newRow("Enter in the list") << "list-enter";
}

// Each row starts with one finding and highlights Ectopia lentis before the trigger. The new
// finding is expected in slot 1, after the kept one, while the box still lists alphabetically.
// After a change, Label2 is expected without the "(Maximum 4)" part it showed on loading.
void ItemSelectTest::everyAddTriggerAddsTheHighlightedFinding() {
    QFETCH(QString, trigger);
    auto screen = openScreen("Lens", {"Keratoconus"});
    auto* findings = control<QListWidget>(screen.get(), "findings");
    auto* option = control<QRadioButton>(screen.get(), "Option1");
    clickLine(findings, QStringLiteral("Ectopia lentis"));
    // The key pressed on the option is not expected to matter: A is used here, and Space and X in
    // the tests below also count as an add on the option.
    if (trigger == "option-dblclick") {
        QTest::mouseDClick(option, Qt::LeftButton);
    } else if (trigger == "option-key") {
        QTest::keyClick(option, Qt::Key_A);
    } else if (trigger == "option-enter") {
        QTest::keyClick(option, Qt::Key_Return);
    } else if (trigger == "list-dblclick") {
        doubleClickLine(findings, QStringLiteral("Ectopia lentis"));
    } else {
        QTest::keyClick(findings, Qt::Key_Return);
    }
    QVERIFY(messageTexts().isEmpty());
    QCOMPARE(fixture_->context.diagnosis.selectionCount, 2);
    QCOMPARE(fixture_->context.diagnosis.selected[1].text, std::string("Ectopia lentis"));
    QCOMPARE(control<SimpleComboBox>(screen.get(), "selected_items")->items(),
             QStringList({"Ectopia lentis", "Keratoconus"}));
    QCOMPARE(control<QLabel>(screen.get(), "Label2")->text(),
             QStringLiteral(" No. of Selected Findings:  2  "));
}

// The refusal text depends on the trigger: both double-clicks share one wording, while the key on
// the option and Enter in the list each have their own, down to capitals and "Only".
void ItemSelectTest::aFifthFindingIsRefusedInTheTriggersWords_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("message");
    const QString doubleClick = QStringLiteral("You are allowed only a maximum of 4 selections\r\n"
                                               "Delete a finding, then add the one you require.");
    QTest::newRow("double-click on the option") << "option-dblclick" << doubleClick;
    QTest::newRow("double-click in the list") << "list-dblclick" << doubleClick;
    QTest::newRow("key press on the option")
        << "option-key"
        << "You Are Allowed a Maximum of 4 Selections\r\nPress OK Then Press Done To Exit";
    QTest::newRow("Enter in the list")
        << "list-enter"
        << "You Are Allowed Only a Maximum of 4 Selections\r\nPress OK Then Press Done To Exit";
}

// Opening with four findings reaches the maximum. The "list-enter" row sends the keypad
// `Key_Enter` rather than `Return`, so both Enter keys are covered as add triggers in the list.
void ItemSelectTest::aFifthFindingIsRefusedInTheTriggersWords() {
    QFETCH(QString, trigger);
    QFETCH(QString, message);
    auto screen =
        openScreen("Lens", {"Keratoconus", "Short stature", "Arachnodactyly", "Aortic dilatation"});
    auto* findings = control<QListWidget>(screen.get(), "findings");
    clickLine(findings, QStringLiteral("Cataract"));
    if (trigger == "option-dblclick") {
        QTest::mouseDClick(control<QRadioButton>(screen.get(), "Option1"), Qt::LeftButton);
    } else if (trigger == "option-key") {
        QTest::keyClick(control<QRadioButton>(screen.get(), "Option1"), Qt::Key_Space);
    } else if (trigger == "list-dblclick") {
        doubleClickLine(findings, QStringLiteral("Cataract"));
    } else {
        QTest::keyClick(findings, Qt::Key_Enter);
    }
    QCOMPARE(messageTexts(), QStringList{message});
    // A refusal at the maximum shows a message but does not beep, unlike the duplicate and
    // no-highlight refusals.
    QCOMPARE(fixture_->dialogs.beeps(), 0);
    QCOMPARE(fixture_->context.diagnosis.selectionCount, 4);
    QCOMPARE(control<SimpleComboBox>(screen.get(), "selected_items")->items().size(), 4);
}

// Cataract is already selected, and four different add triggers are tried on it in turn. Each is
// expected to give its own refusal and its own beep, four of each, and the count stays at 1.
void ItemSelectTest::addingTwiceBeepsAndRefuses() {
    auto screen = openScreen("Lens", {"Cataract"});
    auto* findings = control<QListWidget>(screen.get(), "findings");
    auto* option = control<QRadioButton>(screen.get(), "Option1");
    clickLine(findings, QStringLiteral("Cataract"));
    QTest::mouseDClick(option, Qt::LeftButton);
    QTest::keyClick(option, Qt::Key_X);
    QTest::keyClick(findings, Qt::Key_Return);
    doubleClickLine(findings, QStringLiteral("Cataract"));
    const QString refusal = QStringLiteral("You Have Already Selected this Item!");
    QCOMPARE(messageTexts(), QStringList({refusal, refusal, refusal, refusal}));
    QCOMPARE(fixture_->dialogs.beeps(), 4);
    QCOMPARE(fixture_->context.diagnosis.selectionCount, 1);
}

// Both screens share this test's fixture, so the messages and beeps of the two blocks add up. With
// no topic the findings list is hidden and the refusal asks for a topic. With a topic but no
// highlighted line it asks for a finding.
void ItemSelectTest::addingWithoutTopicOrHighlightBeepsAndRefuses() {
    {
        auto screen = openScreen("");
        QVERIFY(control<QListWidget>(screen.get(), "findings")->isHidden());
        QTest::mouseDClick(control<QRadioButton>(screen.get(), "Option1"), Qt::LeftButton);
    }
    {
        auto screen = openScreen("Lens");
        QTest::keyClick(control<QRadioButton>(screen.get(), "Option1"), Qt::Key_A);
    }
    QCOMPARE(messageTexts(), QStringList({"You Cann't Add Items Now, Select Topic First!",
                                          "Select a Finding First"}));
    QCOMPARE(fixture_->dialogs.beeps(), 2);
    QCOMPARE(fixture_->context.diagnosis.selectionCount, 0);
}

// The edit line holds the name with spaces around it, and Cataract is still removed, so the typed
// name is matched after trimming. After a removal, the edit line is emptied and Label2 shows the
// new count.
void ItemSelectTest::removingByTheEditLine() {
    auto screen = openScreen("Lens", {"Cataract", "Ectopia lentis"});
    auto* selected = control<SimpleComboBox>(screen.get(), "selected_items");
    auto* remove = control<QRadioButton>(screen.get(), "Option2");
    selected->setText(QStringLiteral("  Cataract "));
    QTest::mouseDClick(remove, Qt::LeftButton);
    QVERIFY(messageTexts().isEmpty());
    QCOMPARE(selected->items(), QStringList({"Ectopia lentis"}));
    QCOMPARE(selected->text(), QString());
    QCOMPARE(control<QLabel>(screen.get(), "Label2")->text(),
             QStringLiteral(" No. of Selected Findings:  1  "));

    // A name that is not selected removes nothing; the box is redrawn silently.
    selected->setText(QStringLiteral("Lens"));
    QTest::keyClick(remove, Qt::Key_R);
    QVERIFY(messageTexts().isEmpty());
    QCOMPARE(selected->items(), QStringList({"Ectopia lentis"}));
    QCOMPARE(selected->text(), QString());

    // Removing the last finding is expected to succeed and then show a message, where other
    // removals show none.
    clickLine(selected->list(), QStringLiteral("Ectopia lentis"));
    QTest::keyClick(remove, Qt::Key_R);
    QCOMPARE(messageTexts(), QStringList({"No More Selected Items Left"}));
    QCOMPARE(fixture_->context.diagnosis.selectionCount, 0);
    QVERIFY(selected->items().isEmpty());
    QCOMPARE(control<QLabel>(screen.get(), "Label2")->text(),
             QStringLiteral(" No. of Selected Findings:  0  "));
}

// With nothing selected, both the double-click and the key on Remove give the same refusal. With
// one finding selected, the edit line is first left as opened, showing the box caption, then
// emptied. Both are refused with the same text, so the caption is not taken as a finding name.
void ItemSelectTest::removalRefusals() {
    {
        auto screen = openScreen("Lens");
        auto* remove = control<QRadioButton>(screen.get(), "Option2");
        QTest::mouseDClick(remove, Qt::LeftButton);
        QTest::keyClick(remove, Qt::Key_R);
    }
    auto screen = openScreen("Lens", {"Cataract"});
    auto* selected = control<SimpleComboBox>(screen.get(), "selected_items");
    QTest::mouseDClick(control<QRadioButton>(screen.get(), "Option2"), Qt::LeftButton);
    selected->setText(QString());
    QTest::mouseDClick(control<QRadioButton>(screen.get(), "Option2"), Qt::LeftButton);
    QCOMPARE(messageTexts(),
             QStringList({"No Selected Items To Delete", "No Selected Items To Delete",
                          "First Select Item to Delete!", "First Select Item to Delete!"}));
    QCOMPARE(fixture_->context.diagnosis.selectionCount, 1);
    QCOMPARE(selected->items(), QStringList({"Cataract"}));
}

// The first block searches with nothing selected. The second uses two findings that share no
// syndrome: the message lists them in capitals in selection order, offers only OK, and leaves the
// screen open.
void ItemSelectTest::searchWithoutSelectionOrTogetherFindings() {
    {
        auto screen = openScreen("Lens");
        QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
    }
    auto screen = openScreen("Lens", {"Corneal clouding", "Short stature"});
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
    const auto messages = fixture_->dialogs.messages();
    QCOMPARE(messages.size(), std::size_t{2});
    QCOMPARE(messages[0].text, QStringLiteral("Selected a finding first"));
    QCOMPARE(messages[1].text,
             QStringLiteral("CORNEAL CLOUDING\r\nSHORT STATURE\r\n\r\n"
                            "Are  not found together in any one of the syndromes on my list"));
    QCOMPARE(messages[1].buttons, MessageButtons::Ok);
    QVERIFY(screen->isVisible());
}

// The script step fails the test if a dialog named "ask" (the questioning screen) is ever shown.
// The queued No answers the Yes/No question. `stepsRun` being 0 shows the screen never opened, and
// `allAnswersUsed` shows the question was really asked.
void ItemSelectTest::answeringNoStaysOnTheScreen() {
    auto screen = openScreen("Lens", {"Cataract", "Ectopia lentis"});
    ScreenScript script;
    script.then(QStringLiteral("ask"), [](QDialog* ask) {
        QFAIL("No must not open the questioning screen");
        ask->reject();
    });
    fixture_->dialogs.queueAnswer(MessageAnswer::No);
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
    QCOMPARE(script.stepsRun(), 0);
    QVERIFY(fixture_->dialogs.allAnswersUsed());
    QCOMPARE(fixture_->dialogs.messages().at(0).buttons, MessageButtons::YesNo);
    QVERIFY(screen->isVisible());
}

// The four findings are all in Marfan, so the message names that one syndrome, numbered " 1 ", and
// asks "Go to Compute?". The queued Yes opens the questioning screen, which the script step
// inspects and then rejects, leaving the findings screen open.
void ItemSelectTest::fourFindingsTogetherOpenTheQuestioningScreen() {
    auto screen =
        openScreen("Lens", {"Ectopia lentis", "Cataract", "Arachnodactyly", "Aortic dilatation"});
    auto& state = fixture_->context.diagnosis;
    // A leftover candidate with score 99 is planted, so the check inside the step shows the
    // candidates are rebuilt, not added to.
    state.candidates = {{"Stale", 99, 99, 9, false}};
    bool opened = false;
    ScreenScript script;
    script.then(QStringLiteral("ask"), [&](QDialog* ask) {
        QCOMPARE(ask->windowTitle(), QStringLiteral("Questions Menu (VELM)"));
        // Scores start again from 0: the opened screen adds the selected findings'
        // percent x value (90x9 + 80x8 + 70x7 + 15x2) to nothing left over.
        QCOMPARE(state.candidates.size(), std::size_t{1});
        QCOMPARE(state.candidates[0].name, std::string("Marfan"));
        // 90x9 = 810, 80x8 = 640, 70x7 = 490 and 15x2 = 30, which make 1970.
        QCOMPARE(state.candidates[0].score, std::int16_t(1970));
        // The selected findings are in the candidate findings list, marked.
        QCOMPARE(state.candidateFindings.size(), std::size_t{4});
        QCOMPARE(state.candidateFindings[0].text, std::string("Ectopia lentis"));
        QVERIFY(state.candidateFindings[0].selected);
        opened = true;
        ask->reject();
    });
    fixture_->dialogs.queueAnswer(MessageAnswer::Yes);
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
    QVERIFY(opened);
    QCOMPARE(fixture_->dialogs.messages().at(0).text,
             QStringLiteral("ECTOPIA LENTIS\r\nCATARACT\r\nARACHNODACTYLY\r\nAORTIC DILATATION"
                            "\r\n\r\nAre  Found in the following syndrome:\r\n\r\n 1  Marfan\r\n"
                            "\r\nGo to Compute?"));
    QVERIFY(screen->isVisible());
}

// Megalocornea! is in no syndrome, so a search on it alone shows one message and never opens the
// listing screen ("viewitems") that a single finding otherwise leads to.
void ItemSelectTest::aFindingInNoSyndromeListsNothing() {
    auto screen = openScreen("All", {"Megalocornea!"});
    ScreenScript script;
    script.then(QStringLiteral("viewitems"), [](QDialog* listing) {
        QFAIL("no listing screen may stay open");
        listing->reject();
    });
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
    QCOMPARE(script.stepsRun(), 0);
    QCOMPARE(messageTexts(),
             QStringList{"This finding is not present in any of the syndromes in the database"});
}

// The help text is made of paragraphs ended by `\r\r`. It is expected word for word in an
// Information box with this title. The static `helpText` must return the same string, so it can be
// checked without a screen.
void ItemSelectTest::helpShowsTheJoinedHelpText() {
    auto screen = openScreen("Lens");
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command1"), Qt::LeftButton);
    const QString expected = QStringLiteral(
        "To select a finding double click the highlighted finding or press Enter or double "
        "click 'Add Finding to Selection'. The selected finding will appear in the Selected "
        "Findings box. The number of selected findings is shown against the title 'No. of "
        "selected findings'.\r\r"
        "You can remove a finding from the selection by highlighting "
        "the finding in the Selected Findings box and double clicking 'Remove Selected "
        "Finding'. To return to topic to select more findings click the button 'Return to "
        "Topics'.\r\r"
        "Select one particular finding then press the button 'Syndromes in the selected "
        "Finding/s'. to see the syndromes in that finding.\r\r"
        "To achieve a diagnosis you need to select between 2-4 findings ocular or systemic; "
        "2-3 findings are probably adequate. Then press the button 'Syndromes in the selected "
        "Finding/s'. You will then see a list of the syndromes that have the selected "
        "findings. If you want to achieve a more definitive diagnosis click 'YES' in answer to "
        "the question 'Go to Compute'. Press 'NO' to return\r\r");
    const auto messages = fixture_->dialogs.messages();
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].text, expected);
    QCOMPARE(messages[0].title, QStringLiteral("Expert System (VELM)"));
    QCOMPARE(messages[0].icon, MessageIcon::Information);
    QCOMPARE(ItemSelect::helpText(), expected);
}

// `topicSide` is set to 1 after the findings screen is open, so the topic screen opened by Return
// to Topics shows the systemic side. Inside the step, the topic screen is modal and the findings
// screen is already hidden. Esc then closes the topic screen without bringing the findings screen
// back.
void ItemSelectTest::returnToTopicsOpensTheTopicScreen() {
    auto screen = openScreen("Skeletal", {"Cataract"});
    fixture_->context.diagnosis.topicSide = 1;
    bool opened = false;
    ScreenScript script;
    script.then(QStringLiteral("topicselect"), [&](QDialog* topics) {
        QVERIFY(topics->isModal());
        QVERIFY(!screen->isVisible());
        QCOMPARE(topics->windowTitle(), QStringLiteral("Systemic Topic Selection (VELM)"));
        opened = true;
        QTest::keyClick(topics, Qt::Key_Escape);
    });
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command3"), Qt::LeftButton);
    QVERIFY(opened);
    QVERIFY(!screen->isVisible());
    QCOMPARE(fixture_->context.diagnosis.selectionCount, 1); // closing keeps the selection
}

// The four ways out of the screen, read by the slot below.
void ItemSelectTest::exitOptionClosesTheScreen_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("double-click on Exit") << "dblclick";
    QTest::newRow("key press on Exit") << "key";
    QTest::newRow("Esc on Exit") << "esc";
    QTest::newRow("Esc in the selection box") << "esc-selected";
}

// Each way hides the screen. None changes the selection or shows a message; this includes Esc in
// the selection box's edit line, which is not on the Exit option.
void ItemSelectTest::exitOptionClosesTheScreen() {
    QFETCH(QString, how);
    auto screen = openScreen("Lens", {"Cataract"});
    auto* exit = control<QRadioButton>(screen.get(), "Option3");
    if (how == "dblclick") {
        QTest::mouseDClick(exit, Qt::LeftButton);
    } else if (how == "key") {
        QTest::keyClick(exit, Qt::Key_E);
    } else if (how == "esc") {
        QTest::keyClick(exit, Qt::Key_Escape);
    } else {
        QTest::keyClick(control<SimpleComboBox>(screen.get(), "selected_items")->editLine(),
                        Qt::Key_Escape);
    }
    QVERIFY(!screen->isVisible());
    QCOMPARE(fixture_->context.diagnosis.selectionCount, 1);
    QVERIFY(messageTexts().isEmpty());
}

// The screen must be the active window before the focus check, since keyboard focus is given only
// to an active window. Focus starts on the findings list, and the keys are sent to whichever
// widget has focus, not to a chosen one.
void ItemSelectTest::opensWithEnterAddingFromTheFindings() {
    auto screen = openScreen("Lens");
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    auto* findings = control<QListWidget>(screen.get(), "findings");
    QCOMPARE(QApplication::focusWidget(), findings);
    // Keys go wherever the focus is, as a user's would: down to a line, Enter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Down moves to a line and highlights it, and that line's text is then what Enter is expected
    // to add.
    QVERIFY(findings->currentItem() != nullptr && findings->currentItem()->isSelected());
    const QString highlighted = findings->currentItem()->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // On failure, the unexpected messages are printed joined by `|`.
    QVERIFY2(messageTexts().isEmpty(), qPrintable(messageTexts().join(QLatin1Char('|'))));
    QCOMPARE(control<SimpleComboBox>(screen.get(), "selected_items")->items(),
             QStringList({highlighted}));
    QCOMPARE(fixture_->context.diagnosis.selectionCount, 1);
}

// A point 10 px in from the left and 5 px above the bottom of the viewport; `itemAt` returning
// null confirms that the Lens list's lines end above it. A double-click there with nothing
// highlighted is refused and beeps.
void ItemSelectTest::aDoubleClickBelowTheLastLineNeedsAHighlightedFinding() {
    auto screen = openScreen("Lens");
    auto* findings = control<QListWidget>(screen.get(), "findings");
    const QPoint belowTheLines(10, findings->viewport()->height() - 5);
    QVERIFY(findings->itemAt(belowTheLines) == nullptr);
    QTest::mouseDClick(findings->viewport(), Qt::LeftButton, {}, belowTheLines);
    QCOMPARE(messageTexts(), QStringList({"Select a Finding First"}));
    QCOMPARE(fixture_->dialogs.beeps(), 1);
    QCOMPARE(fixture_->context.diagnosis.selectionCount, 0);

    // A double-click on a line still adds it, once.
    doubleClickLine(findings, QStringLiteral("Ectopia lentis"));
    QCOMPARE(control<SimpleComboBox>(screen.get(), "selected_items")->items(),
             QStringList({"Ectopia lentis"}));
    // Still one message, so a double-click on a line adds once and gives no second refusal.
    QCOMPARE(messageTexts().size(), 1);
}

// Three findings that share no syndrome. Before any search the closest-match panel is empty and
// its button is disabled. After the search, each line names a syndrome with two spaces and the one
// selected finding it lacks.
void ItemSelectTest::closestMatchesFollowASearchThatFoundNone() {
    auto screen = openScreen("Lens", {"Ectopia lentis", "Cataract", "Keratoconus"});
    auto* matches = control<QListWidget>(screen.get(), "closestMatchList");
    QVERIFY(lines(matches).isEmpty());
    QVERIFY(!control<QPushButton>(screen.get(), "closestMatchQuestion")->isEnabled());
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
    // The usual message first, unchanged; then the panel.
    QCOMPARE(messageTexts(),
             QStringList({"ECTOPIA LENTIS\r\nCATARACT\r\nKERATOCONUS\r\n\r\n"
                          "Are  not found together in any one of the syndromes on my list"}));
    QCOMPARE(lines(matches),
             QStringList({"Alport  (lacks Ectopia lentis)", "Marfan  (lacks Keratoconus)",
                          "Weill-Marchesani  (lacks Keratoconus)"}));
    QVERIFY(control<QPushButton>(screen.get(), "closestMatchQuestion")->isEnabled());

    // Changing the selection clears them: they were for the selection as it was.
    auto* selected = control<SimpleComboBox>(screen.get(), "selected_items");
    selected->setText(QStringLiteral("Cataract"));
    QTest::mouseDClick(control<QRadioButton>(screen.get(), "Option2"), Qt::LeftButton);
    // Removing any finding empties the panel; Cataract is removed here.
    QVERIFY(lines(matches).isEmpty());

    // Two findings not found together leave nothing to question with.
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
    QVERIFY(lines(matches).isEmpty());
    QCOMPARE(fixture_->context.diagnosis.selectionCount, 2);
}

void ItemSelectTest::choosingAClosestMatchQuestionsWithTheFindingsItHolds_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("double-click") << "dblclick";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("button") << "button";
}

// Ectopia lentis, Keratoconus and Cataract share no syndrome, so the search fills the panel. Each
// row then picks the Marfan line in its own way, and the script step checks the state the
// questioning screen opens with.
void ItemSelectTest::choosingAClosestMatchQuestionsWithTheFindingsItHolds() {
    QFETCH(QString, how);
    auto screen = openScreen("Lens", {"Ectopia lentis", "Keratoconus", "Cataract"});
    auto& state = fixture_->context.diagnosis;
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
    auto* matches = control<QListWidget>(screen.get(), "closestMatchList");
    bool opened = false;
    ScreenScript script;
    script.then(QStringLiteral("ask"), [&](QDialog* ask) {
        // Marfan lacks Keratoconus: the questioning runs on the other two, with every
        // syndrome that holds them, scored as usual.
        QCOMPARE(selectedTexts(state), (std::vector<std::string>{"Ectopia lentis", "Cataract"}));
        // Candidates: Marfan 90x9 + 15x2 = 840, and Weill-Marchesani 95x9 + 20x2 = 895. Each is
        // the sum over the two remaining findings.
        QCOMPARE(state.candidates.size(), std::size_t{2});
        QCOMPARE(state.candidates[0].name, std::string("Marfan"));
        QCOMPARE(state.candidates[0].score, std::int16_t(90 * 9 + 15 * 2));
        QCOMPARE(state.candidates[1].name, std::string("Weill-Marchesani"));
        QCOMPARE(state.candidates[1].score, std::int16_t(95 * 9 + 20 * 2));
        opened = true;
        ask->reject();
    });
    const QString marfan = QStringLiteral("Marfan  (lacks Keratoconus)");
    if (how == "dblclick") {
        doubleClickLine(matches, marfan);
    } else if (how == "enter") {
        clickLine(matches, marfan);
        QTest::keyClick(matches, Qt::Key_Return);
    } else {
        clickLine(matches, marfan);
        QTest::mouseClick(control<QPushButton>(screen.get(), "closestMatchQuestion"),
                          Qt::LeftButton);
    }
    QVERIFY(opened);
    // The one message is the earlier "not found together" text; choosing a match goes straight to
    // the questioning screen, with no Yes/No step.
    QCOMPARE(messageTexts().size(), 1); // no further question before the questioning
    QVERIFY(screen->isVisible());
}

VELM_QTEST_MAIN(ItemSelectTest)
#include "itemselect_test.moc"
