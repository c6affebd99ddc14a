// topicselect: the topics of each side, the side switch, and the three ways on to the
// findings screen.

#include "app/simple_combo_box.h"
#include "diagnosis/selection.h"
#include "diagnosis/ui/topicselect.h"
#include "qtest_group.h"
#include "screen_script.h"
#include "screen_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace velm;

// Each private slot is one test, and `_data` slots give row tables. `init` and `cleanup` give
// every test a new fixture and close any findings screen it left open.
class TopicSelectTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void switchingSideTwiceRestoresTheOcularSide();
    void systemicSideNamesItsSwitchByHowItWasReached();
    void selectTopicNeedsATopicInTheEditLine();
    void selectTopicPassesATypedNameOnModally();
    void listAllOpensTheFindingsWithoutBlocking_data();
    void listAllOpensTheFindingsWithoutBlocking();
    void enterWithAnEmptyEditLineOpensEditSelectedFindings();
    void escAndExitCloseTheScreen_data();
    void escAndExitCloseTheScreen();
    void resizingCentresTheScreenInItsSideColour();
    void findingSearchShowsHitsOfEveryTopicWithTheirTopic();
    void choosingASearchHitAddsItAsTheFindingsScreenDoes_data();
    void choosingASearchHitAddsItAsTheFindingsScreenDoes();
    void syndromesOfTheSearchedFindingsLeadOnFromTheTopicScreen_data();
    void syndromesOfTheSearchedFindingsLeadOnFromTheTopicScreen();

  private:
    // The side is set before the screen is built, so the screen opens on that side's topics,
    // caption and colour.
    std::unique_ptr<TopicSelect> openScreen(std::int16_t side) {
        fixture_->context.diagnosis.topicSide = side;
        auto screen = std::make_unique<TopicSelect>(fixture_->context, nullptr);
        screen->show();
        return screen;
    }
    // The topics combo box, with its edit line and list, named "listing".
    static SimpleComboBox* listing(QWidget* screen) {
        return control<SimpleComboBox>(screen, "listing");
    }

    std::unique_ptr<DiagnosisScreensFixture> fixture_;
};

void TopicSelectTest::init() {
    fixture_ = std::make_unique<DiagnosisScreensFixture>();
}

// Some tests open the findings screen without a modal loop and leave it showing. `cleanup` closes
// each such window, then runs pending `deleteLater` deletions at once. This ensures no findings
// screen outlives the fixture whose context it was given.
void TopicSelectTest::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("itemselect")) {
            w->close();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fixture_.reset();
}

// Each pass checks one side, then clicks the switch, so the third pass checks that two switches
// bring the ocular side back. The ocular caption is expected with a leading space; the systemic
// one has none.
void TopicSelectTest::switchingSideTwiceRestoresTheOcularSide() {
    auto screen = openScreen(0);
    auto* switchSide = control<QPushButton>(screen.get(), "SSCommand2");
    auto* listAll = control<QPushButton>(screen.get(), "SSCommand1");
    QCOMPARE(screen->objectName(), QStringLiteral("topicselect"));
    QCOMPARE(control<QPushButton>(screen.get(), "SSCommand3")->text(),
             QStringLiteral("Select &Topic"));
    QCOMPARE(control<QPushButton>(screen.get(), "SSCommand4")->text(), QStringLiteral("E&xit"));

    struct Expected {
        int side;
        QString caption, listAll, switchSide;
        QStringList topics;
        QColor colour;
    };
    const Expected ocular{0,
                          " Ocular Topic Selection (VELM)",
                          "List &All: Ocular Findings",
                          "&Goto Systemic Topics",
                          {"Cornea", "Lens"},
                          QColor(255, 192, 192)};
    const Expected systemic{1,
                            "Systemic Topic Selection (VELM)",
                            "List &All: Systemic Findings",
                            "&Goto Ocular Topics",
                            {"cardiac", "Skeletal"},
                            QColor(192, 255, 192)};
    for (const Expected& e : {ocular, systemic, ocular}) {
        QCOMPARE(fixture_->context.diagnosis.topicSide, e.side);
        QCOMPARE(screen->windowTitle(), e.caption);
        QCOMPARE(listAll->text(), e.listAll);
        QCOMPARE(switchSide->text(), e.switchSide);
        QCOMPARE(listing(screen.get())->items(), e.topics);
        QCOMPARE(screen->palette().color(QPalette::Window), e.colour);
        QTest::mouseClick(switchSide, Qt::LeftButton);
    }
}

// Opened straight on the systemic side, the switch's mnemonic is on the "o" of Goto. After two
// switches the same side shows it on "G", as it does when reached by switching. `topicSide` ends
// at 1.
void TopicSelectTest::systemicSideNamesItsSwitchByHowItWasReached() {
    auto screen = openScreen(1);
    auto* switchSide = control<QPushButton>(screen.get(), "SSCommand2");
    QCOMPARE(switchSide->text(), QStringLiteral("G&oto Ocular Topics"));
    QTest::mouseClick(switchSide, Qt::LeftButton);
    QCOMPARE(switchSide->text(), QStringLiteral("&Goto Systemic Topics"));
    QTest::keyClick(switchSide, Qt::Key_Space); // the keyboard works the button too
    QCOMPARE(switchSide->text(), QStringLiteral("&Goto Ocular Topics"));
    QCOMPARE(fixture_->context.diagnosis.topicSide, 1);
}

// Nothing is typed in the edit line, so the click gives an OK-only message, and the topic screen
// stays with no findings screen open.
void TopicSelectTest::selectTopicNeedsATopicInTheEditLine() {
    auto screen = openScreen(0);
    QTest::mouseClick(control<QPushButton>(screen.get(), "SSCommand3"), Qt::LeftButton);
    const auto messages = fixture_->dialogs.messages();
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].text, QStringLiteral("Select Topic First"));
    QCOMPARE(messages[0].buttons, MessageButtons::Ok);
    QVERIFY(screen->isVisible());
    QVERIFY(visibleTopLevel(QStringLiteral("itemselect")) == nullptr);
}

// The findings screen is opened modally, so the script step runs while the key press is still
// being handled. That step checks that the topic screen has already closed, then rejects the
// findings screen. Once the press returns, the typed name is the chosen topic and the topic screen
// has ended Accepted.
void TopicSelectTest::selectTopicPassesATypedNameOnModally() {
    auto screen = openScreen(0);
    QTest::keyClicks(listing(screen.get())->editLine(), QStringLiteral("Retina"));
    bool seen = false;
    ScreenScript script;
    script.then(QStringLiteral("itemselect"), [&](QDialog* findingsScreen) {
        QVERIFY(findingsScreen->isModal());
        QVERIFY(!screen->isVisible()); // the topic screen has closed
        QCOMPARE(control<QLineEdit>(findingsScreen, "Text1")->text(), QStringLiteral("Retina"));
        // No dictionary entry has the name: an empty list, Label1 as designed.
        QCOMPARE(control<QListWidget>(findingsScreen, "findings")->count(), 0);
        QCOMPARE(control<QLabel>(findingsScreen, "Label1")->text(),
                 QStringLiteral(" Ocular Findings Selection"));
        seen = true;
        findingsScreen->reject();
    });
    QTest::keyClick(control<QPushButton>(screen.get(), "SSCommand3"), Qt::Key_Space);
    QVERIFY(script.done());
    QVERIFY(seen);
    QCOMPARE(fixture_->context.diagnosis.chosenTopic, std::string("Retina"));
    QCOMPARE(screen->result(), int(QDialog::Accepted));
    QVERIFY(!screen->isVisible());
}

// Each side's full findings list from the fixture, in the order the list shows it, with the
// heading and label expected for it.
void TopicSelectTest::listAllOpensTheFindingsWithoutBlocking_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("findings");
    QTest::newRow("ocular") << 0 << "All ocular findings listed in the database"
                            << " Ocular Findings List"
                            << QStringList{"Cataract",    "Corneal clouding", "Ectopia lentis",
                                           "Keratoconus", "Megalocornea!",    "SYSTEMIC"};
    QTest::newRow("systemic") << 1 << "All systemic findings listed in the database"
                              << " Systemic Findings List"
                              << QStringList{"Aortic dilatation", "Arachnodactyly",
                                             "Brachydactyly!", "Short stature"};
}

// List All sets the topic to "All", hides the topic screen and opens the findings screen without a
// modal loop. The click therefore returns at once, and the screen is then found among the
// top-level windows; `cleanup` closes it.
void TopicSelectTest::listAllOpensTheFindingsWithoutBlocking() {
    QFETCH(int, side);
    QFETCH(QString, heading);
    QFETCH(QString, label);
    QFETCH(QStringList, findings);
    auto screen = openScreen(static_cast<std::int16_t>(side));
    QTest::mouseClick(control<QPushButton>(screen.get(), "SSCommand1"), Qt::LeftButton);
    QCOMPARE(fixture_->context.diagnosis.chosenTopic, std::string("All"));
    QVERIFY(!screen->isVisible());
    auto* findingsScreen = qobject_cast<QDialog*>(visibleTopLevel(QStringLiteral("itemselect")));
    QVERIFY(findingsScreen != nullptr);
    QVERIFY(!findingsScreen->isModal());
    QCOMPARE(control<QLineEdit>(findingsScreen, "Text1")->text(), heading);
    QCOMPARE(control<QLabel>(findingsScreen, "Label1")->text(), label);
    QCOMPARE(lines(control<QListWidget>(findingsScreen, "findings")), findings);
}

// Enter with an empty edit line leaves no topic chosen and opens the findings screen for editing
// the selection. Its list is hidden and its heading says that no topic was chosen.
void TopicSelectTest::enterWithAnEmptyEditLineOpensEditSelectedFindings() {
    auto screen = openScreen(0);
    QTest::keyClick(listing(screen.get())->editLine(), Qt::Key_Return);
    QCOMPARE(fixture_->context.diagnosis.chosenTopic, std::string());
    auto* findingsScreen = visibleTopLevel(QStringLiteral("itemselect"));
    QVERIFY(findingsScreen != nullptr);
    QCOMPARE(control<QLineEdit>(findingsScreen, "Text1")->text(),
             QStringLiteral("No Topics Selected"));
    QCOMPARE(control<QLabel>(findingsScreen, "Label1")->text(),
             QStringLiteral(" Edit Selected Findings"));
    QVERIFY(control<QListWidget>(findingsScreen, "findings")->isHidden());
}

void TopicSelectTest::escAndExitCloseTheScreen_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc in the edit line") << "esc-edit";
    QTest::newRow("Esc in the list") << "esc-list";
    QTest::newRow("Exit clicked") << "exit-click";
    QTest::newRow("Exit by keyboard") << "exit-key";
}

// Every way out hides the screen with a Rejected result. None opens the findings screen or chooses
// a topic.
void TopicSelectTest::escAndExitCloseTheScreen() {
    QFETCH(QString, how);
    auto screen = openScreen(0);
    auto* exit = control<QPushButton>(screen.get(), "SSCommand4");
    if (how == "esc-edit") {
        QTest::keyClick(listing(screen.get())->editLine(), Qt::Key_Escape);
    } else if (how == "esc-list") {
        QTest::keyClick(listing(screen.get())->list(), Qt::Key_Escape);
    } else if (how == "exit-click") {
        QTest::mouseClick(exit, Qt::LeftButton);
    } else {
        QTest::keyClick(exit, Qt::Key_Space);
    }
    QVERIFY(!screen->isVisible());
    QCOMPARE(screen->result(), int(QDialog::Rejected));
    QVERIFY(visibleTopLevel(QStringLiteral("itemselect")) == nullptr);
    QCOMPARE(fixture_->context.diagnosis.chosenTopic, std::string());
}

// The screen is moved to the corner and enlarged. After events are processed, its frame centre
// must lie within 2 px (Manhattan distance) of the available display's centre, so a resize
// re-centres it. The systemic colour must also survive the resize.
void TopicSelectTest::resizingCentresTheScreenInItsSideColour() {
    auto screen = openScreen(1);
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    screen->move(0, 0);
    screen->resize(screen->width() + 120, screen->height() + 80);
    QCoreApplication::processEvents();
    const QPoint displayCentre = screen->screen()->availableGeometry().center();
    const QPoint screenCentre = screen->frameGeometry().center();
    QVERIFY2((screenCentre - displayCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("centre %1,%2 display %3,%4")
                            .arg(screenCentre.x())
                            .arg(screenCentre.y())
                            .arg(displayCentre.x())
                            .arg(displayCentre.y())));
    QCOMPARE(screen->palette().color(QPalette::Window), QColor(192, 255, 192));
}

// This test builds its own fixture, so the extra finding does not reach other tests. The cases
// show that the search ignores case and accents and covers findings of both sides, whatever side
// is shown. Each hit shows the name, three spaces, an em dash and its topic. A topic name such as
// "skeletal" matches nothing, and an empty field gives no hits.
void TopicSelectTest::findingSearchShowsHitsOfEveryTopicWithTheirTopic() {
    KnowledgeBase kb = test::diagnosisFixture();
    // An accented finding (Windows-1252) in the systemic cardiac topic.
    kb.dictionary.insert(kb.dictionary.end() - 2, {410002, "Cardiomyopathie \xE9volutive"});
    ScreenFixture fixture(std::move(kb));
    TopicSelect screen(fixture.context, nullptr); // on the ocular side
    screen.show();
    auto* text = control<QLineEdit>(&screen, "findingSearchText");
    auto* hits = control<QListWidget>(&screen, "findingSearchHits");
    const struct {
        QString typed;
        QStringList hits;
    } cases[] = {
        {QStringLiteral("TA"),
         {QStringLiteral("Cataract   \u2014 Lens"),
          QStringLiteral("Short stature   \u2014 Skeletal"),
          QStringLiteral("Aortic dilatation   \u2014 cardiac")}},
        {QStringLiteral("\u00c9VOL"),
         {QStringLiteral("Cardiomyopathie \u00e9volutive   \u2014 cardiac")}},
        {QStringLiteral("evol"),
         {QStringLiteral("Cardiomyopathie \u00e9volutive   \u2014 cardiac")}},
        {QStringLiteral("skeletal"), {}},
        {QString(), {}},
    };
    for (const auto& c : cases) {
        // Each case clears the field first, so hits never come from an earlier case's text.
        text->clear();
        QTest::keyClicks(text, c.typed);
        QCOMPARE(lines(hits), c.hits);
    }
    // Searching leaves the topics, the side and the selection as they were.
    QCOMPARE(listing(&screen)->items(), QStringList({"Cornea", "Lens"}));
    QCOMPARE(fixture.context.diagnosis.selectionCount, 0);
}

void TopicSelectTest::choosingASearchHitAddsItAsTheFindingsScreenDoes_data() {
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("typed");
    // `line` is the hit to click or double-click, `how` names the way of choosing it, and `beeps`
    // is the expected count. The expected messages match the findings screen's wording for the
    // same trigger.
    QTest::addColumn<QString>("line"); // empty: nothing highlighted
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("selectionAfter");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("beeps");
    QTest::newRow("double-click adds after the others")
        << QStringList({"Keratoconus"}) << "short"
        << "Short stature   \u2014 Skeletal"
        << "dblclick" << QStringList({"Keratoconus", "Short stature"}) << QStringList() << 0;
    QTest::newRow("Enter adds") << QStringList() << "lentis"
                                << "Ectopia lentis   \u2014 Lens"
                                << "enter" << QStringList({"Ectopia lentis"}) << QStringList() << 0;
    QTest::newRow("Enter from the search field goes to the hits first")
        << QStringList() << "aortic"
        << ""
        << "field-enter-enter" << QStringList({"Aortic dilatation"}) << QStringList() << 0;
    QTest::newRow("already selected") << QStringList({"Cataract"}) << "catar"
                                      << "Cataract   \u2014 Lens"
                                      << "dblclick" << QStringList({"Cataract"})
                                      << QStringList({"You Have Already Selected this Item!"}) << 1;
    QTest::newRow("a fifth by double-click")
        << QStringList({"Cataract", "Keratoconus", "Short stature", "Arachnodactyly"}) << "aortic"
        << "Aortic dilatation   \u2014 cardiac"
        << "dblclick" << QStringList({"Cataract", "Keratoconus", "Short stature", "Arachnodactyly"})
        << QStringList({"You are allowed only a maximum of 4 selections\r\n"
                        "Delete a finding, then add the one you require."})
        << 0;
    QTest::newRow("a fifth by Enter")
        << QStringList({"Cataract", "Keratoconus", "Short stature", "Arachnodactyly"}) << "aortic"
        << "Aortic dilatation   \u2014 cardiac"
        << "enter" << QStringList({"Cataract", "Keratoconus", "Short stature", "Arachnodactyly"})
        << QStringList({"You Are Allowed Only a Maximum of 4 Selections\r\n"
                        "Press OK Then Press Done To Exit"})
        << 0;
    QTest::newRow("Enter with nothing highlighted")
        << QStringList() << "c"
        << ""
        << "enter" << QStringList() << QStringList({"Select a Finding First"}) << 1;
}

// The selection is filled through the state before the screen opens. The hit is then chosen in the
// row's way. Messages, beeps and the final selection are compared, and the "Selected (n of 4)"
// label must agree with the count.
void TopicSelectTest::choosingASearchHitAddsItAsTheFindingsScreenDoes() {
    QFETCH(QStringList, selected);
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QFETCH(QString, how);
    QFETCH(QStringList, selectionAfter);
    QFETCH(QStringList, messages);
    QFETCH(int, beeps);
    auto& state = fixture_->context.diagnosis;
    state.chosenTopic.clear(); // as after start-up: no topic chosen yet
    for (const QString& text : selected) {
        state.selected[static_cast<std::size_t>(state.selectionCount++)].text = text.toStdString();
    }
    auto screen = openScreen(0);
    auto* text = control<QLineEdit>(screen.get(), "findingSearchText");
    auto* hits = control<QListWidget>(screen.get(), "findingSearchHits");
    QTest::keyClicks(text, typed);
    if (how == "dblclick") {
        doubleClickLine(hits, line);
    } else if (how == "enter") {
        if (!line.isEmpty()) {
            clickLine(hits, line);
        }
        QTest::keyClick(hits, Qt::Key_Return);
    } else {
        // Enter is sent first to the search field, then to the hit list; no line is clicked in
        // this case.
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClick(hits, Qt::Key_Return);
    }
    QStringList texts;
    for (const auto& m : fixture_->dialogs.messages()) {
        texts << m.text;
    }
    QCOMPARE(texts, messages);
    QCOMPARE(fixture_->dialogs.beeps(), beeps);
    QStringList after;
    for (const auto& t : selectedTexts(state)) {
        after << QString::fromStdString(t);
    }
    QCOMPARE(after, selectionAfter);
    QCOMPARE(state.selectionCount, selectionAfter.size());
    QVERIFY(control<QLabel>(screen.get(), "findingSearchSelection")
                ->text()
                .startsWith(QStringLiteral("Selected (%1 of 4)").arg(selectionAfter.size())));
    // The topic screen itself stays open.
    QVERIFY(screen->isVisible());
}

// One finding is expected to open its listing screen and show no message. Two findings found
// together are expected to give a question beginning with the given text.
void TopicSelectTest::syndromesOfTheSearchedFindingsLeadOnFromTheTopicScreen_data() {
    QTest::addColumn<QStringList>("searches");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("listingOpened");
    QTest::newRow("one finding: its listing") << QStringList({"ectopia"}) << ""
                                              << "viewitems";
    QTest::newRow("two findings: go to compute")
        << QStringList({"ectopia", "catar"})
        << "ECTOPIA LENTIS\r\nCATARACT\r\n\r\nAre  Found in the following syndromes:"
        << "";
}

// Each search adds its first hit by Enter in the field, then Enter in the hits. The compute button
// is disabled until then.
void TopicSelectTest::syndromesOfTheSearchedFindingsLeadOnFromTheTopicScreen() {
    QFETCH(QStringList, searches);
    QFETCH(QString, message);
    QFETCH(QString, listingOpened);
    auto screen = openScreen(0);
    auto* button = control<QPushButton>(screen.get(), "findingSearchCompute");
    QCOMPARE(button->text(), QStringLiteral("&Syndromes in the selected Finding/s"));
    QVERIFY(!button->isEnabled()); // nothing selected yet
    auto* text = control<QLineEdit>(screen.get(), "findingSearchText");
    for (const QString& search : searches) {
        text->clear();
        QTest::keyClicks(text, search);
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClick(control<QListWidget>(screen.get(), "findingSearchHits"), Qt::Key_Return);
    }
    QCOMPARE(button->isEnabled(), !searches.isEmpty());
    QString openedScreen;
    // The listing screen opens modally and would block the click, so a timer polls every 5 ms for
    // it. The timer records the screen's name and rejects it. The queued No answers the
    // two-finding question, so no questioning screen follows.
    QTimer closer;
    closer.setInterval(5);
    connect(&closer, &QTimer::timeout, &closer, [&] {
        if (auto* modal = QApplication::activeModalWidget();
            modal != nullptr && modal->objectName() == QLatin1String("viewitems")) {
            openedScreen = modal->objectName();
            qobject_cast<QDialog*>(modal)->reject();
        }
    });
    closer.start();
    fixture_->dialogs.queueAnswer(MessageAnswer::No);
    QTest::mouseClick(button, Qt::LeftButton);
    // The findings screen takes over and runs the action there.
    QTRY_VERIFY(!screen->isVisible());
    QTRY_VERIFY(visibleTopLevel(QStringLiteral("itemselect")) != nullptr);
    QTRY_VERIFY(!message.isEmpty() ? !fixture_->dialogs.messages().empty()
                                   : openedScreen == listingOpened);
    // The timer is stopped before the final checks, so it cannot close anything after them.
    closer.stop();
    if (!message.isEmpty()) {
        QVERIFY(!fixture_->dialogs.messages().empty());
        // Only the start is compared, since the message goes on to list the syndromes.
        QVERIFY2(fixture_->dialogs.messages().back().text.startsWith(message),
                 qPrintable(fixture_->dialogs.messages().back().text));
    }
}

VELM_QTEST_MAIN(TopicSelectTest)
#include "topicselect_test.moc"
