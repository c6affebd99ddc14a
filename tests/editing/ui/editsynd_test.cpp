// editsynd: the findings of the current syndrome, the edit and removal of a finding,
// the filters, the attachment buttons, the save button and the question on leaving.

#include "editing/ui/editsynd.h"
#include "qtest_group.h"

#include "editing/findings_editor.h"
#include "editing_screen_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace velm {

// Drives the EditSynd screen over the small fixture and checks both what it shows and what it
// changes in f_->context.store.
class EditSyndTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void showsTheSyndromesFindingsWithItsControls();
    void appliesAnEditOrKeepsItPendingWithTheWarning();
    void deletesTheSelectedFindingAfterTheQuestion();
    void filtersListOcularOrSystemicFindings();
    void attachmentButtonsTellThenOpenTheirScreens();
    void savesAndAsksOnLeavingWithPendingChanges();

  private:
    void open(const char* syndrome, EditingScreenOpeners openers = {});
    QListWidget* list() const { return control<QListWidget>(screen_.get(), "FindingList"); }
    void select(const QString& line);
    // The fixture is rebuilt in init for every test function, so no store change or queued answer
    // carries over from one test to the next.
    std::unique_ptr<EditingScreensFixture> f_;
    std::unique_ptr<EditSynd> screen_;
};

void EditSyndTest::init() {
    f_ = std::make_unique<EditingScreensFixture>();
}

// The screen was built over f_->context, so it is destroyed before the fixture that owns that
// context.
void EditSyndTest::cleanup() {
    screen_.reset();
    f_.reset();
}

// openFindingsEditor must run before EditSynd is constructed, because the screen shows the editing
// state prepared for the named syndrome. Default openers leave the attachment screens unset.
void EditSyndTest::open(const char* syndrome, EditingScreenOpeners openers) {
    openFindingsEditor(f_->context.store, f_->context.editing, syndrome);
    screen_ = std::make_unique<EditSynd>(f_->context, nullptr, std::move(openers));
    screen_->show();
    // A failed QVERIFY here returns only from open(), and the calling test goes on to its next
    // checks.
    QVERIFY(QTest::qWaitForWindowExposed(screen_.get()));
}

// Matching is exact on the whole line, including the four spaces around the percent and value
// columns.
void EditSyndTest::select(const QString& line) {
    const auto items = list()->findItems(line, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    list()->setCurrentItem(items.front());
}

void EditSyndTest::showsTheSyndromesFindingsWithItsControls() {
    open("Marfan");
    QCOMPARE(screen_->windowTitle(), QStringLiteral("VELM - Marfan: View/Edit Syndrome Findings"));
    QCOMPARE(control<QLabel>(screen_.get(), "Label4")->text(), QStringLiteral("Marfan"));
    QStringList lines;
    for (int i = 0; i < list()->count(); ++i) {
        lines.append(list()->item(i)->text());
    }
    // Each line reads name, percent and value, for example Ectopia lentis at 60 percent with value
    // 9.
    QCOMPARE(lines, QStringList({"Ectopia lentis    60    9", "Tall stature    90    8"}));
    const std::pair<const char*, const char*> buttons[] = {
        {"AddButton", "&Add"},
        {"EditButton", "&Edit"},
        {"Command1", "&Cancel"},
        {"DeleteButton", "&Delete"},
        {"Command8", "Ocu&lar"},
        {"Command9", "Sys&temic"},
        {"Command4", "Add/Edit &Ocular Findings"},
        {"Command5", "Add/Edit &Systemic Findings"},
        {"Command11", "&References"},
        {"Command2", "&Pictures"},
        {"Command3", "&Free Text"},
        {"Command10", "&Help"},
        {"Command7", "E&xit"}};
    for (const auto& [name, text] : buttons) {
        QCOMPARE(control<QPushButton>(screen_.get(), name)->text(), QString::fromLatin1(text));
    }
    QCOMPARE(control<QPushButton>(screen_.get(), "Command3")->toolTip(),
             QStringLiteral("View/Add Comments"));
    QCOMPARE(control<QPushButton>(screen_.get(), "cmdSaveData")->toolTip(),
             QStringLiteral("Save Changes"));
    QCOMPARE(control<QPushButton>(screen_.get(), "Command7")->toolTip(),
             QStringLiteral("Exit Screen"));
    // Until a finding is taken up with Edit, the Save and Add buttons and the finding box stay
    // disabled.
    QVERIFY(!control<QPushButton>(screen_.get(), "cmdSaveData")->isEnabled());
    QVERIFY(!control<QPushButton>(screen_.get(), "AddButton")->isEnabled());
    QVERIFY(!control<QLineEdit>(screen_.get(), "FindingBox")->isEnabled());
}

void EditSyndTest::appliesAnEditOrKeepsItPendingWithTheWarning() {
    open("Marfan");
    select(QStringLiteral("Ectopia lentis    60    9"));
    // Edit moves the selected finding into the three boxes and takes it out of the list, which is
    // why the count drops from 2 to 1.
    QTest::mouseClick(control<QPushButton>(screen_.get(), "EditButton"), Qt::LeftButton);
    QCOMPARE(control<QLineEdit>(screen_.get(), "FindingBox")->text(),
             QStringLiteral("Ectopia lentis"));
    auto* percent = control<QLineEdit>(screen_.get(), "PercentBox");
    auto* value = control<QLineEdit>(screen_.get(), "ValueBox");
    QCOMPARE(percent->text(), QStringLiteral("60"));
    QCOMPARE(value->text(), QStringLiteral("9"));
    QCOMPARE(list()->count(), 1);
    QVERIFY(control<QPushButton>(screen_.get(), "AddButton")->isEnabled());
    QVERIFY(!control<QPushButton>(screen_.get(), "EditButton")->isEnabled());

    // A percent of 9 is below the 10 to 99 range. The screen warns, keeps the typed text and
    // leaves Add enabled, so the edit stays pending.
    percent->setText(QStringLiteral("9"));
    QTest::keyClick(percent, Qt::Key_Return);
    // Messages are recorded in the order shown, so at(0) is the first one raised in this test.
    QCOMPARE(f_->dialogs.messages().at(0).text, QStringLiteral("Percent should be between 10-99"));
    QCOMPARE(f_->dialogs.messages().at(0).title, QStringLiteral("Finding List: Operator Error"));
    QCOMPARE(percent->text(), QStringLiteral("9"));
    QVERIFY(control<QPushButton>(screen_.get(), "AddButton")->isEnabled());

    // 11.5 is shown as 12, and the edited finding comes back at row 0.
    percent->setText(QStringLiteral("11.5"));
    value->setText(QStringLiteral("2"));
    QTest::mouseClick(control<QPushButton>(screen_.get(), "AddButton"), Qt::LeftButton);
    QCOMPARE(list()->count(), 2);
    QCOMPARE(list()->item(0)->text(), QStringLiteral("Ectopia lentis    12    2"));
    // Index 2 is the Marfan record. The old product of 60 and 9, which is 540, is taken out and
    // the new product of 12 and 2, which is 24, is added.
    QCOMPARE(f_->context.store.kb().syndrome(2).weightTotal, 1361.0 - 540 + 24);
    QVERIFY(f_->context.store.hasUnsavedChanges());
    QVERIFY(control<QPushButton>(screen_.get(), "cmdSaveData")->isEnabled());
    QVERIFY(!control<QPushButton>(screen_.get(), "AddButton")->isEnabled());

    // Esc in a box gives the line back unchanged.
    select(QStringLiteral("Tall stature    90    8"));
    // Return in the list takes up the selected finding, just as the Edit button does.
    QTest::keyClick(list(), Qt::Key_Return);
    QCOMPARE(list()->count(), 1);
    // Escape puts Tall stature back with its values unchanged, and the screen stays open.
    QTest::keyClick(percent, Qt::Key_Escape);
    QCOMPARE(list()->count(), 2);
    QVERIFY(screen_->isVisible());
}

void EditSyndTest::deletesTheSelectedFindingAfterTheQuestion() {
    open("Alport");
    // With no finding selected, Delete only warns and removes nothing.
    QTest::mouseClick(control<QPushButton>(screen_.get(), "DeleteButton"), Qt::LeftButton);
    QCOMPARE(f_->dialogs.messages().at(0).text, QStringLiteral("Select a Finding to Delete"));
    QCOMPARE(f_->dialogs.messages().at(0).title, QStringLiteral("Finding List: Operator error"));
    select(QStringLiteral("Sensorineural deafness    80    7"));
    // The queued No answers the confirmation, so both findings of Alport, at index 1, remain.
    f_->dialogs.queueAnswer(MessageAnswer::No);
    QTest::mouseClick(control<QPushButton>(screen_.get(), "DeleteButton"), Qt::LeftButton);
    QCOMPARE(f_->dialogs.messages().at(1).text,
             QStringLiteral("Confirm delete finding: Sensorineural deafness"));
    QCOMPARE(f_->context.store.kb().syndrome(1).findings.size(), std::size_t{2});
    f_->dialogs.queueAnswer(MessageAnswer::Yes);
    QTest::mouseClick(control<QPushButton>(screen_.get(), "DeleteButton"), Qt::LeftButton);
    QCOMPARE(f_->context.store.kb().syndrome(1).findings.size(), std::size_t{1});
    // Removing Sensorineural deafness takes its product of 80 and 7, which is 560, off the weight
    // total.
    QCOMPARE(f_->context.store.kb().syndrome(1).weightTotal, 1201.0 - 560);
    // The rebuild after a removal lists hidden findings too.
    QCOMPARE(list()->count(), 1);
    QCOMPARE(list()->item(0)->text(), QStringLiteral("Flecked retina!    90    6"));
    // A finding whose name ends in '!' can be deleted but not edited. Edit only shows the message
    // and leaves the finding in the list.
    select(QStringLiteral("Flecked retina!    90    6"));
    QTest::mouseClick(control<QPushButton>(screen_.get(), "EditButton"), Qt::LeftButton);
    QCOMPARE(f_->dialogs.messages().back().text,
             QStringLiteral("You can delete a finding that ends in '!' but not edit it"));
}

void EditSyndTest::filtersListOcularOrSystemicFindings() {
    open("Marfan");
    // Command8 keeps the ocular findings and Command9 the systemic ones.
    QTest::mouseClick(control<QPushButton>(screen_.get(), "Command8"), Qt::LeftButton);
    QCOMPARE(list()->count(), 1);
    QCOMPARE(list()->item(0)->text(), QStringLiteral("Ectopia lentis    60    9"));
    QTest::mouseClick(control<QPushButton>(screen_.get(), "Command9"), Qt::LeftButton);
    QCOMPARE(list()->count(), 1);
    QCOMPARE(list()->item(0)->text(), QStringLiteral("Tall stature    90    8"));
    // The chosen filter is kept in context.editing and not only in the screen.
    QCOMPARE(f_->context.editing.findingsFilter, FindingsFilter::Systemic);
}

void EditSyndTest::attachmentButtonsTellThenOpenTheirScreens() {
    QStringList opened;
    // The openers only record their names, so no real references, pictures or free-text screen
    // opens during the test.
    EditingScreenOpeners openers;
    openers.references = [&](QWidget*) { opened.append(QStringLiteral("DisplayRef2")); };
    openers.pictures = [&](QWidget*) { opened.append(QStringLiteral("frmViewer")); };
    openers.freeText = [&](QWidget*) { opened.append(QStringLiteral("RichEditForm")); };
    open("Stickler", openers);
    // Each button runs its opener even when a notice comes first. Free text gives no notice, so
    // exactly two messages are recorded.
    for (const char* button : {"Command11", "Command2", "Command3"}) {
        QTest::mouseClick(control<QPushButton>(screen_.get(), button), Qt::LeftButton);
    }
    QCOMPARE(opened, QStringList({"DisplayRef2", "frmViewer", "RichEditForm"}));
    const auto messages = f_->dialogs.messages();
    // The messages break their lines with carriage returns.
    QCOMPARE(messages.size(), std::size_t{2});
    QCOMPARE(
        messages[0].text,
        QStringLiteral("Currently, there are no references belonging to\rStickler syndrome.\r\r"
                       "Please add references as needed."));
    QCOMPARE(messages[1].text,
             QStringLiteral("Currently, there are no pictures belonging to\rStickler syndrome.\r\r"
                            "Please browse your computer and add pictures."));
    // Stickler has no pictures, so the flag stays false after the pictures notice.
    QVERIFY(!f_->context.editing.picturesPresent);
}

void EditSyndTest::savesAndAsksOnLeavingWithPendingChanges() {
    open("Marfan");
    select(QStringLiteral("Tall stature    90    8"));
    QTest::mouseClick(control<QPushButton>(screen_.get(), "EditButton"), Qt::LeftButton);
    control<QLineEdit>(screen_.get(), "ValueBox")->setText(QStringLiteral("7"));
    // This changes Tall stature from value 8 to 7 in memory only, so the store becomes unsaved.
    QTest::mouseClick(control<QPushButton>(screen_.get(), "AddButton"), Qt::LeftButton);
    // A filter click right after the change leaves it unsaved.
    QTest::mouseClick(control<QPushButton>(screen_.get(), "Command8"), Qt::LeftButton);
    QVERIFY(control<QPushButton>(screen_.get(), "cmdSaveData")->isEnabled());
    // Save writes expert.txt into the temporary program directory, reports Changes Saved and
    // disables itself.
    QTest::mouseClick(control<QPushButton>(screen_.get(), "cmdSaveData"), Qt::LeftButton);
    QCOMPARE(f_->dialogs.messages().back().text, QStringLiteral("Changes Saved"));
    QVERIFY(!f_->context.store.hasUnsavedChanges());
    QVERIFY(!control<QPushButton>(screen_.get(), "cmdSaveData")->isEnabled());
    // The file is read back with the same databaseKey the context saves with.
    const LoadOutcome saved = loadDatabaseFile(f_->file("expert.txt"), f_->context.databaseKey);
    // In the saved Marfan record, findings[1] is Tall stature. The change log's last entry names
    // the syndrome that was saved.
    QCOMPARE(saved.kb.syndrome(2).findings[1].value, std::int16_t{7});
    QCOMPARE(saved.kb.changeLog.back().syndromeName, std::string("Marfan"));

    select(QStringLiteral("Ectopia lentis    60    9"));
    QTest::mouseClick(control<QPushButton>(screen_.get(), "EditButton"), Qt::LeftButton);
    control<QLineEdit>(screen_.get(), "ValueBox")->setText(QStringLiteral("8"));
    QTest::mouseClick(control<QPushButton>(screen_.get(), "AddButton"), Qt::LeftButton);
    // Clearing the recorder makes at(0) the question asked on leaving.
    f_->dialogs.clear();
    f_->dialogs.queueAnswer(MessageAnswer::No);
    // Exit with unsaved changes asks whether to save. No closes the screen and clears
    // currentSyndromeName.
    QTest::mouseClick(control<QPushButton>(screen_.get(), "Command7"), Qt::LeftButton);
    QCOMPARE(f_->dialogs.messages().at(0).text,
             QStringLiteral("Save changes to the VELM database.\rIf you select NO, then the "
                            "changes you made will be "
                            "lost\r\r\rPress YES to add, NO to discharge.\r\r"));
    QVERIFY(!screen_->isVisible());
    QCOMPARE(f_->context.editing.currentSyndromeName, std::string());
    // No wrote nothing, and the change made since the save is gone from memory too.
    QCOMPARE(loadDatabaseFile(f_->file("expert.txt"), f_->context.databaseKey)
                 .kb.syndrome(2)
                 .findings[0]
                 .value,
             std::int16_t{9});
    // The in-memory store is rolled back to the last save as well, so Ectopia lentis is back at 9
    // and nothing is pending.
    QCOMPARE(f_->context.store.kb().syndrome(2).findings[0].value, std::int16_t{9});
    QVERIFY(!f_->context.store.hasUnsavedChanges());

    // Reopened, the syndrome shows the saved value; leaving asks nothing.
    open("Marfan");
    // Reopening shows the saved value again.
    QCOMPARE(list()->item(0)->text(), QStringLiteral("Ectopia lentis    60    9"));
    QVERIFY(!control<QPushButton>(screen_.get(), "cmdSaveData")->isEnabled());
    f_->dialogs.clear();
    QTest::mouseClick(control<QPushButton>(screen_.get(), "Command7"), Qt::LeftButton);
    // With nothing pending, Exit raises no dialog at all.
    QVERIFY(f_->dialogs.records().empty());
}

} // namespace velm

// The moc include below is needed because the Q_OBJECT test class is defined in this .cpp file.
VELM_QTEST_MAIN(velm::EditSyndTest)
#include "editsynd_test.moc"
