// The diagnosis road from the main menu: topics, findings, the search message, the
// questioning screen and the single-finding listing, and the way back by Esc.

#include "app/simple_combo_box.h"
#include "program/main_form.h"
#include "qtest_group.h"
#include "screen_script.h"
#include "screen_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace velm;

class DiagnosisFlowTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void ocularTopicToQuestioningScreen();
    void systemicTopicToSingleFindingListing();
    void theMenuBringsAnOpenFindingsScreenForward_data();
    void theMenuBringsAnOpenFindingsScreenForward();

  private:
    std::unique_ptr<DiagnosisScreensFixture> fixture_;
    std::unique_ptr<MainForm> menu_;
};

void DiagnosisFlowTest::init() {
    fixture_ = std::make_unique<DiagnosisScreensFixture>();
    menu_ = std::make_unique<MainForm>(fixture_->context);
    menu_->show();
    QVERIFY(QTest::qWaitForWindowExposed(menu_.get()));
}

void DiagnosisFlowTest::cleanup() {
    menu_.reset();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("itemselect")) {
            w->close();
        }
    }
    fixture_.reset();
}

void DiagnosisFlowTest::ocularTopicToQuestioningScreen() {
    auto& dialogs = fixture_->dialogs;
    auto& state = fixture_->context.diagnosis;
    const QString expectedMessage = QStringLiteral(
        "ECTOPIA LENTIS\r\nCATARACT\r\n\r\nAre  Found in the following syndromes:\r\n\r\n"
        " 1  Marfan\r\n 2  Weill-Marchesani\r\n\r\nGo to Compute?");
    bool askChecked = false;

    ScreenScript script;
    script.then(QStringLiteral("topicselect"), [&](QDialog* topics) {
        QCOMPARE(topics->windowTitle(), QStringLiteral(" Ocular Topic Selection (VELM)"));
        QCOMPARE(topics->palette().color(QPalette::Window), QColor(255, 192, 192));
        auto* listing = control<SimpleComboBox>(topics, "listing");
        QCOMPARE(listing->items(), QStringList({"Cornea", "Lens"}));
        clickLine(listing->list(), QStringLiteral("Lens"));
        QCOMPARE(listing->text(), QStringLiteral("Lens"));
        QTest::mouseClick(control<QPushButton>(topics, "SSCommand3"), Qt::LeftButton);
    });
    script.then(QStringLiteral("itemselect"), [&](QDialog* findingsScreen) {
        QCOMPARE(findingsScreen->windowTitle(), QStringLiteral("Velmaris (VELM)"));
        QVERIFY(findingsScreen->isModal());
        auto* findings = control<QListWidget>(findingsScreen, "findings");
        QCOMPARE(lines(findings), QStringList({"Cataract", "Ectopia lentis"}));
        QCOMPARE(control<QLineEdit>(findingsScreen, "Text1")->text(), QStringLiteral("Lens"));
        QCOMPARE(control<QLabel>(findingsScreen, "Label1")->text(),
                 QStringLiteral(" Ocular Findings List"));

        clickLine(findings, QStringLiteral("Ectopia lentis"));
        QTest::mouseDClick(control<QRadioButton>(findingsScreen, "Option1"), Qt::LeftButton);
        clickLine(findings, QStringLiteral("Cataract"));
        QTest::keyClick(findings, Qt::Key_Return);
        QCOMPARE(control<QLabel>(findingsScreen, "Label2")->text(),
                 QStringLiteral(" No. of Selected Findings:  2  "));
        QCOMPARE(control<SimpleComboBox>(findingsScreen, "selected_items")->items(),
                 QStringList({"Cataract", "Ectopia lentis"}));
        QVERIFY(dialogs.messages().empty());

        dialogs.queueAnswer(MessageAnswer::Yes);
        QTest::mouseClick(control<QPushButton>(findingsScreen, "Command2"), Qt::LeftButton);
    });
    script.then(QStringLiteral("ask"), [&](QDialog* ask) {
        QCOMPARE(ask->windowTitle(), QStringLiteral("Questions Menu (VELM)"));
        const auto messages = dialogs.messages();
        QCOMPARE(messages.size(), std::size_t{1});
        QCOMPARE(messages[0].text, expectedMessage);
        QCOMPARE(messages[0].title, QStringLiteral("Expert System (VELM)"));
        QCOMPARE(messages[0].buttons, MessageButtons::YesNo);
        QCOMPARE(state.workingList, (std::vector<std::string>{"Marfan", "Weill-Marchesani"}));
        QCOMPARE(state.candidates.size(), std::size_t{2});
        QVERIFY(!state.candidateFindings.empty());
        askChecked = true;
        QTest::keyClick(ask, Qt::Key_Escape);
    });
    script.then(QStringLiteral("itemselect"), [&](QDialog* findingsScreen) {
        // Back from questioning: the selection is kept.
        QCOMPARE(control<SimpleComboBox>(findingsScreen, "selected_items")->items(),
                 QStringList({"Cataract", "Ectopia lentis"}));
        QTest::keyClick(control<QListWidget>(findingsScreen, "findings"), Qt::Key_Escape);
    });

    QTest::mouseDClick(control<QRadioButton>(menu_.get(), "Ocular_Button"), Qt::LeftButton);
    QVERIFY(script.done());
    QVERIFY(askChecked);
    QVERIFY(menu_->isVisible());
    QVERIFY(visibleTopLevel(QStringLiteral("topicselect")) == nullptr);
    QVERIFY(visibleTopLevel(QStringLiteral("itemselect")) == nullptr);
    QCOMPARE(state.selectionCount, 2);
    QCOMPARE(state.chosenTopic, std::string("Lens"));
}

void DiagnosisFlowTest::systemicTopicToSingleFindingListing() {
    auto& state = fixture_->context.diagnosis;
    ScreenScript script;
    script.then(QStringLiteral("topicselect"), [&](QDialog* topics) {
        QCOMPARE(topics->windowTitle(), QStringLiteral("Systemic Topic Selection (VELM)"));
        QCOMPARE(topics->palette().color(QPalette::Window), QColor(192, 255, 192));
        QCOMPARE(control<QPushButton>(topics, "SSCommand2")->text(),
                 QStringLiteral("G&oto Ocular Topics"));
        auto* listing = control<SimpleComboBox>(topics, "listing");
        QCOMPARE(listing->items(), QStringList({"cardiac", "Skeletal"}));
        doubleClickLine(listing->list(), QStringLiteral("Skeletal"));
    });
    // A key press that yields a character opens the systemic topics.
    QTest::keyClick(control<QRadioButton>(menu_.get(), "Systemic_Button"), Qt::Key_Space);
    QVERIFY(script.done());
    QCOMPARE(state.topicSide, 1);
    QCOMPARE(state.chosenTopic, std::string("Skeletal"));

    // A double-click in the topic list opens the findings screen without blocking.
    auto* findingsScreen = qobject_cast<QDialog*>(visibleTopLevel(QStringLiteral("itemselect")));
    QVERIFY(findingsScreen != nullptr);
    QVERIFY(!findingsScreen->isModal());
    QVERIFY(visibleTopLevel(QStringLiteral("topicselect")) == nullptr);
    auto* findings = control<QListWidget>(findingsScreen, "findings");
    QCOMPARE(lines(findings), QStringList({"Arachnodactyly", "Short stature"}));
    QCOMPARE(control<QLabel>(findingsScreen, "Label1")->text(),
             QStringLiteral(" Systemic Findings List"));
    doubleClickLine(findings, QStringLiteral("Short stature"));
    QCOMPARE(state.selectionCount, 1);

    script.then(QStringLiteral("viewitems"), [&](QDialog* listing) {
        QCOMPARE(listing->windowTitle(), QStringLiteral("Syndromes Findings Listing"));
        QCOMPARE(control<QPlainTextEdit>(listing, "Text1")->toPlainText(),
                 QStringLiteral("Short stature :\nIs found in 1 Syndrome"));
        QCOMPARE(lines(control<QListWidget>(listing, "List1")), QStringList({"Weill-Marchesani"}));
        QCOMPARE(lines(control<QListWidget>(listing, "List2")), QStringList({"90"}));
        QCOMPARE(lines(control<QListWidget>(listing, "List3")), QStringList({"8"}));
        QTest::keyClick(control<QListWidget>(listing, "List1"), Qt::Key_Escape);
    });
    QTest::mouseClick(control<QPushButton>(findingsScreen, "Command2"), Qt::LeftButton);
    QVERIFY(script.done());
    QVERIFY(fixture_->dialogs.messages().empty());
    QVERIFY(findingsScreen->isVisible());

    QPointer<QDialog> closing(findingsScreen);
    QTest::keyClick(findings, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(closing.isNull()); // closed and deleted; the main menu is left
    QVERIFY(menu_->isVisible());
}

void DiagnosisFlowTest::theMenuBringsAnOpenFindingsScreenForward_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("menuChoice");
    QTest::newRow("double-click on a topic, then ocular") << "double-click"
                                                          << "Ocular_Button";
    QTest::newRow("List All, then systemic") << "list-all"
                                             << "Systemic_Button";
    QTest::newRow("Enter on a topic, then ocular") << "enter"
                                                   << "Ocular_Button";
}

void DiagnosisFlowTest::theMenuBringsAnOpenFindingsScreenForward() {
    QFETCH(QString, way);
    QFETCH(QString, menuChoice);
    auto& state = fixture_->context.diagnosis;
    ScreenScript script;
    script.then(QStringLiteral("topicselect"), [&](QDialog* topics) {
        auto* listing = control<SimpleComboBox>(topics, "listing");
        if (way == "double-click") {
            doubleClickLine(listing->list(), QStringLiteral("Skeletal"));
        } else if (way == "list-all") {
            QTest::mouseClick(control<QPushButton>(topics, "SSCommand1"), Qt::LeftButton);
        } else {
            clickLine(listing->list(), QStringLiteral("Skeletal"));
            QTest::keyClick(listing->editLine(), Qt::Key_Return);
        }
    });
    QTest::mouseDClick(control<QRadioButton>(menu_.get(), "Systemic_Button"), Qt::LeftButton);
    QVERIFY(script.done());
    auto* first = qobject_cast<QDialog*>(visibleTopLevel(QStringLiteral("itemselect")));
    QVERIFY(first != nullptr);
    QVERIFY(!first->isModal());
    doubleClickLine(control<QListWidget>(first, "findings"), QStringLiteral("Short stature"));
    const std::string chosenTopic = state.chosenTopic;

    // Should the menu open a screen anyway, it is noted and closed rather than left to
    // block the test.
    QString openedModally;
    QTimer::singleShot(300, [&] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            openedModally = modal->objectName();
            modal->reject();
        }
    });
    first->lower();
    QTest::mouseDClick(control<QRadioButton>(menu_.get(), menuChoice.toLatin1().constData()),
                       Qt::LeftButton);
    QTest::qWait(400);
    QCOMPARE(openedModally, QString());

    int findingsScreens = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        findingsScreens += w->objectName() == QLatin1String("itemselect") && w->isVisible();
    }
    QCOMPARE(findingsScreens, 1);
    QVERIFY(visibleTopLevel(QStringLiteral("topicselect")) == nullptr);
    QTRY_COMPARE(QApplication::activeWindow(), first);
    // The open screen keeps its side, topic and selection.
    QCOMPARE(state.topicSide, 1);
    QCOMPARE(state.chosenTopic, chosenTopic);
    QCOMPARE(control<SimpleComboBox>(first, "selected_items")->items(),
             QStringList({"Short stature"}));
}

VELM_QTEST_MAIN(DiagnosisFlowTest)
#include "diagnosis_flow_test.moc"
