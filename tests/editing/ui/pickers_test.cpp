// editfindg and itemedit: topics of a side, the findings of a topic with their codes,
// picking and unpicking, the dictionary's upkeep and the question on leaving.

#include "editing/ui/editfindg.h"
#include "editing/ui/itemedit.h"
#include "qtest_group.h"

#include "app/simple_combo_box.h"
#include "editing_screen_fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace velm {

namespace {
// Collects the text of every item in list order for whole-list comparisons.
QStringList itemLines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        lines.append(list->item(i)->text());
    }
    return lines;
}
} // namespace

// Drives EditFindg, which picks a topic for one side, and ItemEdit, which lists that topic's
// findings with their codes, over the small fixture.
class PickersTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void topicScreenListsTheSidesTopicsAndOpensOne();
    void topicScreenAsksBeforeLeavingWithPicks();
    void findingsScreenPicksAndUnpicks();
    void findingsScreenAddsCorrectsAndDeletesFindings();

  private:
    std::unique_ptr<ItemEdit> openItems(std::int16_t side, const char* topic);
    std::unique_ptr<EditingScreensFixture> f_;
};

void PickersTest::init() {
    f_ = std::make_unique<EditingScreensFixture>();
    // The findings screen shows this name in its title and uses it to refuse findings the syndrome
    // already has.
    f_->context.editing.currentSyndromeName = "Marfan";
}

void PickersTest::cleanup() {
    f_.reset();
}

// Side and topic are set before construction, since ItemEdit shows them from the start. Side 1
// gives the systemic texts.
std::unique_ptr<ItemEdit> PickersTest::openItems(std::int16_t side, const char* topic) {
    f_->context.editing.pickerSide = side;
    f_->context.editing.pickerTopic = topic;
    auto screen = std::make_unique<ItemEdit>(f_->context, nullptr);
    screen->show();
    // qFatal is used instead of QVERIFY because QVERIFY cannot return from a function that returns
    // a value.
    if (!QTest::qWaitForWindowExposed(screen.get())) {
        qFatal("itemedit not shown");
    }
    return screen;
}

void PickersTest::topicScreenListsTheSidesTopicsAndOpensOne() {
    // Side 0 gives the ocular title and the ocular topics Lens and Retina.
    f_->context.editing.pickerSide = 0;
    EditFindg ocular(f_->context, nullptr);
    QCOMPARE(ocular.windowTitle(), QStringLiteral(" Ocular Topic Selection (VELM)"));
    QCOMPARE(control<SimpleComboBox>(&ocular, "listing")->items(), QStringList({"Lens", "Retina"}));
    QCOMPARE(control<QGroupBox>(&ocular, "Frame1")->title(), QStringLiteral("Choices"));
    ocular.show();
    auto* select = control<QRadioButton>(&ocular, "Option1");
    // Double-clicking Option1 while no topic is chosen only warns, and the dialog stays open.
    QTest::mouseDClick(select, Qt::LeftButton);
    QCOMPARE(f_->dialogs.messages().at(0).text, QStringLiteral("Select Topic First"));
    QVERIFY(ocular.isVisible());

    f_->context.editing.pickerSide = 1;
    EditFindg systemic(f_->context, nullptr);
    QCOMPARE(systemic.windowTitle(), QStringLiteral("Systemic Topic Selection (VELM)"));
    systemic.show();
    control<SimpleComboBox>(&systemic, "listing")->setText(QStringLiteral("Skeletal"));
    control<QRadioButton>(&systemic, "Option1")->setFocus();
    // A key press on the focused Option1 takes the typed topic. The dialog ends with TopicChosen,
    // and pickerTopic holds Skeletal.
    QTest::keyClick(control<QRadioButton>(&systemic, "Option1"), Qt::Key_S);
    QCOMPARE(systemic.result(), int(EditFindg::TopicChosen));
    QCOMPARE(f_->context.editing.pickerTopic, std::string("Skeletal"));
}

void PickersTest::topicScreenAsksBeforeLeavingWithPicks() {
    f_->context.editing.pickerSide = 1;
    // One pending pick makes leaving the topic screen ask first.
    f_->context.editing.pickedFindings[0] = {"Sensorineural deafness", 450002};
    f_->context.editing.pickedCount = 1;
    EditFindg topics(f_->context, nullptr);
    topics.show();
    // Cancel on the Yes/No/Cancel question keeps the topic screen open with the pick kept.
    f_->dialogs.queueAnswer(MessageAnswer::Cancel);
    QTest::mouseDClick(control<QRadioButton>(&topics, "Option2"), Qt::LeftButton);
    QVERIFY(topics.isVisible());
    QCOMPARE(f_->dialogs.messages().at(0).text,
             QStringLiteral(" Add finding to syndrome?\r\rPress Yes to add, No to discard.\r"
                            "Press Cancel to return to selection screen\r\r"));
    QCOMPARE(f_->dialogs.messages().at(0).buttons, MessageButtons::YesNoCancel);
    // No on closing discards the picks, so pickedCount drops to 0 and the picks are not confirmed.
    f_->dialogs.queueAnswer(MessageAnswer::No);
    topics.close();
    QVERIFY(!topics.isVisible());
    QCOMPARE(f_->context.editing.pickedCount, std::int16_t{0});
    QVERIFY(!f_->context.editing.picksConfirmed);
}

void PickersTest::findingsScreenPicksAndUnpicks() {
    auto screen = openItems(1, "Skeletal");
    QCOMPARE(screen->windowTitle(), QStringLiteral("Add Systemic Findings: Marfan Syndrome"));
    QCOMPARE(control<QLabel>(screen.get(), "Label1")->text(),
             QStringLiteral("Systemic Findings List"));
    QCOMPARE(control<QLineEdit>(screen.get(), "Text1")->text(), QStringLiteral("Skeletal"));
    QVERIFY(!control<QLineEdit>(screen.get(), "Text1")->isEnabled());
    auto* findings = control<QListWidget>(screen.get(), "findglist");
    auto* codes = control<QListWidget>(screen.get(), "List2");
    // findglist and List2 are parallel lists: row i of the codes belongs to row i of the names.
    QCOMPARE(itemLines(findings), QStringList({"Sensorineural deafness", "Tall stature"}));
    QCOMPARE(itemLines(codes), QStringList({"450002", "450001"}));
    QCOMPARE(control<QLabel>(screen.get(), "Label2")->text(),
             QStringLiteral("No. of selected items:  0  "));
    auto* picks = control<SimpleComboBox>(screen.get(), "additems");
    QCOMPARE(picks->text(), QStringLiteral("Selected Findings Box"));

    // Selecting a row in either list moves the other list's current row to match.
    findings->setCurrentRow(1);
    QCOMPARE(codes->currentRow(), 1);
    // Tall stature already belongs to Marfan, so Return refuses it with a message.
    QTest::keyClick(findings, Qt::Key_Return);
    QCOMPARE(f_->dialogs.messages().at(0).text,
             QStringLiteral("The selected finding is already among the features of the syndrome"));
    codes->setCurrentRow(0);
    QCOMPARE(findings->currentRow(), 0);
    // Return on Sensorineural deafness adds it to the picks box, and the count label goes to 1.
    QTest::keyClick(findings, Qt::Key_Return);
    QCOMPARE(picks->items(), QStringList({"Sensorineural deafness"}));
    QCOMPARE(control<QLabel>(screen.get(), "Label2")->text(),
             QStringLiteral("No. of selected items:  1  "));
    // Picking the same finding again warns and also beeps once.
    QTest::mouseDClick(control<QRadioButton>(screen.get(), "Option1"), Qt::LeftButton);
    QCOMPARE(f_->dialogs.messages().back().text,
             QStringLiteral("You Have Already Selected this Item!"));
    QCOMPARE(f_->dialogs.beeps(), 1);

    // Option2 removes the finding named in the picks box. With none left it says so, and
    // pickedCount is 0.
    picks->setText(QStringLiteral("Sensorineural deafness"));
    control<QRadioButton>(screen.get(), "Option2")->setFocus();
    QTest::keyClick(control<QRadioButton>(screen.get(), "Option2"), Qt::Key_Space);
    QCOMPARE(f_->dialogs.messages().back().text, QStringLiteral("No More Selected Items Left"));
    QCOMPARE(f_->context.editing.pickedCount, std::int16_t{0});

    // The finding is picked again so that Option3 has something to confirm.
    QTest::keyClick(findings, Qt::Key_Return);
    f_->dialogs.queueAnswer(MessageAnswer::Yes);
    // Yes confirms the picks and closes the screen, leaving picksConfirmed set with one pick.
    QTest::mouseDClick(control<QRadioButton>(screen.get(), "Option3"), Qt::LeftButton);
    QVERIFY(!screen->isVisible());
    QVERIFY(f_->context.editing.picksConfirmed);
    QCOMPARE(f_->context.editing.pickedCount, std::int16_t{1});
}

void PickersTest::findingsScreenAddsCorrectsAndDeletesFindings() {
    auto screen = openItems(1, "Skeletal");
    auto* findings = control<QListWidget>(screen.get(), "findglist");
    auto* entry = control<QLineEdit>(screen.get(), "Text1");
    auto* option5 = control<QRadioButton>(screen.get(), "Option5");
    option5->setFocus();
    // Option5 turns Text1 into an entry box for a new finding.
    QTest::keyClick(option5, Qt::Key_Return);
    QCOMPARE(control<QLabel>(screen.get(), "Label1")->text(), QStringLiteral("Enter New Finding:"));
    QVERIFY(entry->isEnabled());
    entry->setText(QStringLiteral("Scoliosis"));
    // Scoliosis gets 450003, one past the highest code shown. The names stay in alphabetical order
    // and the codes follow their rows.
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(itemLines(findings),
             QStringList({"Scoliosis", "Sensorineural deafness", "Tall stature"}));
    QCOMPARE(itemLines(control<QListWidget>(screen.get(), "List2")),
             QStringList({"450003", "450002", "450001"}));
    QVERIFY(!entry->isEnabled());
    // After the add, the box is disabled again and shows the topic name.
    QCOMPARE(entry->text(), QStringLiteral("Skeletal"));

    // A duplicate keeps the box open and emptied.
    QTest::keyClick(option5, Qt::Key_Space);
    entry->setText(QStringLiteral("Tall stature"));
    QTest::keyClick(entry, Qt::Key_Return);
    // The duplicate message gives the existing finding's code and the topic it is stored under,
    // which is not the current Skeletal topic.
    QCOMPARE(
        f_->dialogs.messages().back().text,
        QStringLiteral("'Tall stature' is a duplicate entry\rdatabase No:  450001\rUnder Topic : "
                       "GASTRO-INTESTINAL TRACT"));
    QVERIFY(entry->isEnabled());
    QCOMPARE(entry->text(), QString());
    // Escape leaves entry mode without adding anything.
    QTest::keyClick(entry, Qt::Key_Escape);
    QVERIFY(!entry->isEnabled());

    findings->setCurrentRow(1);
    auto* option7 = control<QRadioButton>(screen.get(), "Option7");
    // Option7 loads the selected finding into the box so it can be renamed. The renamed finding
    // takes its alphabetical place.
    QTest::mouseDClick(option7, Qt::LeftButton);
    QCOMPARE(control<QLabel>(screen.get(), "Label1")->text(), QStringLiteral("Finding to Edit:"));
    QCOMPARE(entry->text(), QStringLiteral("Sensorineural deafness"));
    entry->setText(QStringLiteral("Hearing loss"));
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(itemLines(findings), QStringList({"Hearing loss", "Scoliosis", "Tall stature"}));

    findings->setCurrentRow(2);
    // Option6 hides the findings list and shows a deletion warning, with list1 naming the
    // syndromes that hold the finding.
    QTest::mouseDClick(control<QRadioButton>(screen.get(), "Option6"), Qt::LeftButton);
    auto* warning = control<QLabel>(screen.get(), "Label3");
    QVERIFY(warning->isVisible());
    QVERIFY(!findings->isVisible());
    QVERIFY(warning->text().startsWith(
        QStringLiteral("Warning: Removing a finding will remove any refrence")));
    // The stored carriage returns show as the lines they are.
    QVERIFY(!warning->text().contains(QLatin1Char('\r')));
    QCOMPARE(warning->text().split(QLatin1Char('\n')).mid(1, 2),
             QStringList({"To delete the finding: ", "Tall stature"}));
    QCOMPARE(itemLines(control<QListWidget>(screen.get(), "list1")), QStringList({"Marfan"}));
    // Escape on Command1 cancels, and Marfan keeps both findings.
    QTest::keyClick(control<QPushButton>(screen.get(), "Command1"), Qt::Key_Escape);
    QVERIFY(findings->isVisible());
    QCOMPARE(f_->context.store.kb().syndrome(2).findings.size(), std::size_t{2});
    findings->setCurrentRow(2);
    QTest::mouseDClick(control<QRadioButton>(screen.get(), "Option6"), Qt::LeftButton);
    // Clicking Command1 removes Tall stature from the topic and from Marfan. Marfan's weight total
    // drops by 90 times 8, which is 720.
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command1"), Qt::LeftButton);
    QCOMPARE(itemLines(findings), QStringList({"Hearing loss", "Scoliosis"}));
    QCOMPARE(f_->context.store.kb().syndrome(2).findings.size(), std::size_t{1});
    QCOMPARE(f_->context.store.kb().syndrome(2).weightTotal, 1361.0 - 720);

    // Leaving with a changed dictionary asks nothing here; the changes are unsaved ones
    // of the store, which the findings editor asks about.
    f_->dialogs.clear();
    screen->close();
    QVERIFY(f_->dialogs.records().empty());
    QVERIFY(f_->context.store.hasUnsavedChanges());
}

} // namespace velm

// Runs PickersTest through the project's QTest main macro.
VELM_QTEST_MAIN(velm::PickersTest)
#include "pickers_test.moc"
