// The whole editing road: syndromes list -> findings editor -> topics -> findings and
// dictionary -> back, the picks added, saved on leaving the editor, then the list.

#include "editing/ui/editing_screens.h"
#include "qtest_group.h"

#include "app/simple_combo_box.h"
#include "editing_screen_fixture.h"
#include "screen_script.h"

#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace velm {

// QtTest runs each private slot as one test. Each slot sets out a ScreenScript of steps keyed by
// dialog object name, opens the syndromes list, and checks the boxes raised and the file written.
class EditingFlowTest : public QObject {
    Q_OBJECT
  private slots:
    void listEditorPickersDictionaryAndSave();
    void dictionaryChangesAreAskedAboutAfterReturnToTopics_data();
    void dictionaryChangesAreAskedAboutAfterReturnToTopics();
    void aFailedSaveAtTheListsExitKeepsTheListOpen();
};

// Picks Marfan, reaches the findings of the Skeletal topic, adds "Scoliosis" to the dictionary,
// picks two findings, returns, and leaves the editor and then the list with a save.
void EditingFlowTest::listEditorPickersDictionaryAndSave() {
    EditingScreensFixture f;
    ScreenScript script;
    QStringList editorLines;
    // Steps are added in the order the screens should open. "viewsyndromes" comes twice because
    // the list reopens after the editor closes, and script.done() checks at the end that every
    // step ran.
    script.then(QStringLiteral("viewsyndromes"), [](QDialog* list) {
        auto* names = control<QListView>(list, "listingbox");
        // Row 1 of the list, counted from zero, is Marfan, syndrome 2 in the saved file.
        doubleClickRow(names, 1);
    });
    script.then(QStringLiteral("editsynd"), [](QDialog* editor) {
        QTest::mouseClick(control<QPushButton>(editor, "Command5"), Qt::LeftButton);
    });
    script.then(QStringLiteral("editfindg"), [](QDialog* topics) {
        control<SimpleComboBox>(topics, "listing")->setText(QStringLiteral("Skeletal"));
        QTest::mouseDClick(control<QRadioButton>(topics, "Option1"), Qt::LeftButton);
    });
    script.then(QStringLiteral("itemedit"), [&f](QDialog* items) {
        // A new finding, then it and an existing one picked.
        auto* option5 = control<QRadioButton>(items, "Option5");
        QTest::mouseDClick(option5, Qt::LeftButton);
        auto* entry = control<QLineEdit>(items, "Text1");
        entry->setText(QStringLiteral("Scoliosis"));
        QTest::keyClick(entry, Qt::Key_Return);
        auto* findings = control<QListWidget>(items, "findglist");
        // After the insert, rows 0 and 1 are "Scoliosis" and "Sensorineural deafness"; Return on
        // each adds it to the syndrome's findings.
        findings->setCurrentRow(0);
        QTest::keyClick(findings, Qt::Key_Return);
        findings->setCurrentRow(1);
        QTest::keyClick(findings, Qt::Key_Return);
        // The Yes is queued before Option3 so that it answers the box raised on leaving the
        // findings screen.
        f.dialogs.queueAnswer(MessageAnswer::Yes);
        QTest::mouseDClick(control<QRadioButton>(items, "Option3"), Qt::LeftButton);
    });
    script.then(QStringLiteral("editsynd"), [&f, &editorLines](QDialog* editor) {
        auto* list = control<QListWidget>(editor, "FindingList");
        for (int i = 0; i < list->count(); ++i) {
            editorLines.append(list->item(i)->text());
        }
        // This Yes answers the editor's save question that Escape raises.
        f.dialogs.queueAnswer(MessageAnswer::Yes);
        QTest::keyClick(list, Qt::Key_Escape);
    });
    script.then(QStringLiteral("viewsyndromes"), [](QDialog* list) {
        QTest::mouseClick(control<QPushButton>(list, "Command1"), Qt::LeftButton);
    });
    openSyndromesListScreens(f.context, nullptr);
    QVERIFY(script.done());
    // Each editor line reads name, weight and a second figure, separated by four blanks; the two
    // picks come in with 10 and 1 and the lines are in alphabetical order.
    QCOMPARE(editorLines,
             QStringList({"Ectopia lentis    60    9", "Scoliosis    10    1",
                          "Sensorineural deafness    10    1", "Tall stature    90    8"}));
    const auto messages = f.dialogs.messages();
    // The second-to-last box is the editor's save question and the last is the save confirmation.
    QCOMPARE(messages.at(messages.size() - 2).text,
             QStringLiteral("Save changes to the VELM database.\rIf you select NO, then the "
                            "changes you made will be "
                            "lost\r\r\rPress YES to add, NO to discharge.\r\r"));
    QCOMPARE(messages.back().text, QStringLiteral("Changes Saved"));
    const LoadOutcome saved = loadDatabaseFile(f.file("expert.txt"), f.context.databaseKey);
    QVERIFY(saved.ok());
    // In the file, the two existing findings come first and the two picks follow them, unlike the
    // alphabetical order the editor shows.
    QCOMPARE(saved.kb.syndrome(2).findings,
             (std::vector<SyndromeFinding>{
                 {120003, 60, 9}, {450001, 90, 8}, {450003, 10, 1}, {450002, 10, 1}}));
    QCOMPARE(saved.kb.syndrome(2).weightTotal, 1381.0);
    QCOMPARE(saved.kb.changeLog.back().syndromeName, std::string("Marfan"));
    // Once the list closes, no syndrome is left current.
    QCOMPARE(f.context.editing.currentSyndromeName, std::string());
}

// One row per kind of dictionary change, each run through the same flow.
void EditingFlowTest::dictionaryChangesAreAskedAboutAfterReturnToTopics_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("add") << QStringLiteral("add");
    QTest::newRow("correct") << QStringLiteral("correct");
    QTest::newRow("delete") << QStringLiteral("delete");
}

// A dictionary change, then "Return to Topics", then out through the topics screen: the
// findings editor still asks, and Yes writes the change.
void EditingFlowTest::dictionaryChangesAreAskedAboutAfterReturnToTopics() {
    QFETCH(QString, change);
    EditingScreensFixture f;
    ScreenScript script;
    script.then(QStringLiteral("viewsyndromes"), [](QDialog* list) {
        doubleClickRow(control<QListView>(list, "listingbox"), 0); // Alport
    });
    script.then(QStringLiteral("editsynd"), [](QDialog* editor) {
        QTest::mouseClick(control<QPushButton>(editor, "Command5"), Qt::LeftButton);
    });
    script.then(QStringLiteral("editfindg"), [](QDialog* topics) {
        control<SimpleComboBox>(topics, "listing")->setText(QStringLiteral("Skeletal"));
        QTest::mouseDClick(control<QRadioButton>(topics, "Option1"), Qt::LeftButton);
    });
    script.then(QStringLiteral("itemedit"), [&change](QDialog* items) {
        auto* findings = control<QListWidget>(items, "findglist");
        auto* entry = control<QLineEdit>(items, "Text1");
        // Lines: "Sensorineural deafness", "Tall stature".
        if (change == QLatin1String("add")) {
            QTest::mouseDClick(control<QRadioButton>(items, "Option5"), Qt::LeftButton);
            entry->setText(QStringLiteral("Scoliosis"));
            QTest::keyClick(entry, Qt::Key_Return);
        } else if (change == QLatin1String("correct")) {
            findings->setCurrentRow(0);
            QTest::mouseDClick(control<QRadioButton>(items, "Option7"), Qt::LeftButton);
            entry->setText(QStringLiteral("Hearing loss"));
            QTest::keyClick(entry, Qt::Key_Return);
        } else {
            findings->setCurrentRow(0);
            QTest::mouseDClick(control<QRadioButton>(items, "Option6"), Qt::LeftButton);
            QTest::mouseClick(control<QPushButton>(items, "Command1"), Qt::LeftButton);
        }
        QTest::mouseDClick(control<QRadioButton>(items, "Option4"), Qt::LeftButton);
    });
    script.then(QStringLiteral("editfindg"), [](QDialog* topics) {
        // Option2 leaves the topics screen for the findings editor, whose save question must still
        // cover the dictionary change.
        QTest::mouseDClick(control<QRadioButton>(topics, "Option2"), Qt::LeftButton);
    });
    script.then(QStringLiteral("editsynd"), [&f](QDialog* editor) {
        // Clearing the messages first makes the save question index 0 and its confirmation index
        // 1.
        f.dialogs.clear();
        f.dialogs.queueAnswer(MessageAnswer::Yes);
        QTest::mouseClick(control<QPushButton>(editor, "Command7"), Qt::LeftButton);
    });
    script.then(QStringLiteral("viewsyndromes"), [](QDialog* list) {
        QTest::mouseClick(control<QPushButton>(list, "Command1"), Qt::LeftButton);
    });
    openSyndromesListScreens(f.context, nullptr);
    QVERIFY(script.done());
    const auto messages = f.dialogs.messages();
    QVERIFY(messages.size() >= 2);
    QCOMPARE(messages.at(0).text,
             QStringLiteral("Save changes to the VELM database.\rIf you select NO, then the "
                            "changes you made will be "
                            "lost\r\r\rPress YES to add, NO to discharge.\r\r"));
    QCOMPARE(messages.at(1).text, QStringLiteral("Changes Saved"));
    const LoadOutcome saved = loadDatabaseFile(f.file("expert.txt"), f.context.databaseKey);
    QVERIFY(saved.ok());
    // The file equals the store and differs from the fixture, so the dictionary change was
    // written; the unsaved flag is also cleared.
    QCOMPARE(saved.kb, f.context.store.kb());
    QVERIFY(saved.kb != editingFixtureKb());
    QVERIFY(!f.context.store.hasUnsavedChanges());
}

// Yes at the list's exit with a save that cannot be written: the list stays open with
// its changes; once the save can be written, leaving saves them.
void EditingFlowTest::aFailedSaveAtTheListsExitKeepsTheListOpen() {
    EditingScreensFixture f;
    const std::filesystem::path expert = f.file("expert.txt");
    // A directory at the file's path makes the first save fail without changing anything else.
    std::filesystem::create_directory(expert); // no file can be written there
    ScreenScript script;
    script.then(QStringLiteral("viewsyndromes"), [&f](QDialog* list) {
        clickRow(control<QListView>(list, "listingbox"), 2);
        // The queued input answers the MIM prompt that Command7 raises for list row 2, which is
        // syndrome 3.
        f.dialogs.queueInput(QStringLiteral("108300"));
        QTest::mouseClick(control<QPushButton>(list, "Command7"), Qt::LeftButton);
        f.dialogs.clear();
        f.dialogs.queueAnswer(MessageAnswer::Yes);
        // Yes at the exit tries to save to the directory, and the list must open again with its
        // change kept.
        QTest::mouseClick(control<QPushButton>(list, "Command1"), Qt::LeftButton);
    });
    script.then(QStringLiteral("viewsyndromes"), [&f, &expert](QDialog* list) {
        QVERIFY(f.context.store.hasUnsavedChanges());
        // With the directory removed the file can be written, so closing the window asks again and
        // this Yes saves.
        std::filesystem::remove(expert);
        f.dialogs.clear();
        f.dialogs.queueAnswer(MessageAnswer::Yes);
        list->close();
    });
    openSyndromesListScreens(f.context, nullptr);
    QVERIFY(script.done());
    QCOMPARE(f.dialogs.messages().back().text, QStringLiteral("Changes Saved"));
    // Syndrome 3's MIM is read back from disk to confirm the second save wrote the change.
    QCOMPARE(loadDatabaseFile(expert, f.context.databaseKey).kb.syndrome(3).mim, 108300);
    QVERIFY(!f.context.store.hasUnsavedChanges());
}

} // namespace velm

// The macro supplies main for this QObject test; the moc include is needed because Q_OBJECT is
// declared in a .cpp file.
VELM_QTEST_MAIN(velm::EditingFlowTest)
#include "editing_flow_test.moc"
