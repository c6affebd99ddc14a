// DisplayRef2: the numbered listing of the current syndrome's references, the entry box
// (add, amend, Esc), the number question of Edit and Delete, the limits, the captions,
// the help, and leaving.

#include "app/richtext/rich_text_box.h"
#include "attachments/ui/DisplayRef2.h"
#include "attachments/ui/attachment_screens.h"
#include "attachments_screen_support.h"
#include "qtest_group.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

using namespace velm;
using namespace velm::test;

namespace {

std::unique_ptr<DisplayRef2> openScreen(AttachmentsFixture& fixture) {
    auto screen = std::make_unique<DisplayRef2>(fixture.context, nullptr);
    screen->show();
    return screen;
}

QString listing(const DisplayRef2* screen) {
    return control<RichTextBox>(screen, "rchEditor")->plainText();
}

QString countLabel(const DisplayRef2* screen) {
    return control<QLabel>(screen, "Label1")->text();
}

RichTextBox* entry(const DisplayRef2* screen) {
    return control<RichTextBox>(screen, "RefInput");
}

void click(const DisplayRef2* screen, const char* button) {
    QTest::mouseClick(control<QPushButton>(screen, button), Qt::LeftButton);
}

// Types `text` into the entry box and presses Enter.
void commit(const DisplayRef2* screen, const QString& text) {
    RichTextBox* box = entry(screen);
    box->replacePlainText(text);
    box->setSelectionStart(static_cast<int>(text.size()));
    QTest::keyClick(box, Qt::Key_Return);
}

std::vector<std::string> stored(const AttachmentsFixture& fixture) {
    return fixture.context.store.kb().syndrome(2).referenceEntries();
}

std::vector<std::string> numbered(int n) {
    std::vector<std::string> refs;
    for (int i = 0; i < n; ++i) {
        refs.push_back("Ref " + std::to_string(1000 + i));
    }
    return refs;
}

} // namespace

class ReferencesScreenTest : public QObject {
    Q_OBJECT
  private slots:
    void showsTheSortedNumberedListingWithEveryControl();
    void aSyndromeWithoutReferencesKeepsTheDesignCaption();
    void addingCleansTheEntryAndListsAgain();
    void entriesThatAreNotStored_data();
    void entriesThatAreNotStored();
    void the198thReferenceIsTheLast();
    void editAmendsTheChosenReference();
    void answersToTheNumberQuestion_data();
    void answersToTheNumberQuestion();
    void deletingRenumbersAndTheLastLeavesAnEmptyListing();
    void anAbandonedEditDoesNotOverwriteLater_data();
    void anAbandonedEditDoesNotOverwriteLater();
    void helpTextIsExact();
    void exitAndEscLeaveButEscInTheEntryOnlyClosesIt();
    void theOpenerUsesTheEditingState();
    void fitsTheDisplay();
};

void ReferencesScreenTest::showsTheSortedNumberedListingWithEveryControl() {
    AttachmentsFixture fixture({"beta", "Alpha", "alpha2"});
    auto screen = openScreen(fixture);
    QCOMPARE(screen->objectName(), QStringLiteral("DisplayRef2"));
    QCOMPARE(listing(screen.get()), QStringLiteral(" 1.\tAlpha\n 2.\talpha2\n 3.\tbeta"));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Marfan: References"));
    QCOMPARE(countLabel(screen.get()), QStringLiteral("References for this syndrome:  3"));
    QCOMPARE(control<QLabel>(screen.get(), "Label1")->toolTip(),
             QStringLiteral("The maximum number of references/syndrome is 200"));
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"cmdSave", "&Add Reference"},
                   {"Command4", "&Edit Reference"},
                   {"Command3", "&Delete Reference"},
                   {"Command2", "E&xit"},
                   {"Command1", "&Help"}};
    for (const auto& b : buttons) {
        QCOMPARE(control<QPushButton>(screen.get(), b.name)->text(),
                 QString::fromLatin1(b.caption));
        QVERIFY(control<QPushButton>(screen.get(), b.name)->isVisible());
    }
    QCOMPARE(control<QPushButton>(screen.get(), "cmdSave")->toolTip(),
             QStringLiteral("Maximum 100 References/Syndrome"));
    QVERIFY(!entry(screen.get())->isVisible());
    QCOMPARE(fixture.context.editing.currentReferenceEnd, 5);
    QCOMPARE(stored(fixture), (std::vector<std::string>{"Alpha", "alpha2", "beta"}));
    QVERIFY(fixture.dialogs.records().empty());
}

void ReferencesScreenTest::aSyndromeWithoutReferencesKeepsTheDesignCaption() {
    AttachmentsFixture fixture;
    auto screen = openScreen(fixture);
    QCOMPARE(screen->windowTitle(), QStringLiteral("References Viewer"));
    QCOMPARE(countLabel(screen.get()), QStringLiteral("References for this syndrome:  0"));
    QCOMPARE(listing(screen.get()), QString());
    // Edit and Delete do nothing without references: no question is put.
    click(screen.get(), "Command4");
    click(screen.get(), "Command3");
    QVERIFY(fixture.dialogs.records().empty());
}

void ReferencesScreenTest::addingCleansTheEntryAndListsAgain() {
    AttachmentsFixture fixture({"Jones"});
    auto screen = openScreen(fixture);
    click(screen.get(), "cmdSave");
    QVERIFY(entry(screen.get())->isVisible());
    QCOMPARE(screen->focusWidget(), entry(screen.get()));
    QCOMPARE(entry(screen.get())->plainText(), QString());
    // Typed for real: the numbering in front goes, quotes become apostrophes.
    QTest::keyClicks(entry(screen.get()), QStringLiteral("12. Adams \"Eye\" 1990"));
    QTest::keyClick(entry(screen.get()), Qt::Key_Return);
    QCOMPARE(listing(screen.get()), QStringLiteral(" 1.\tAdams 'Eye' 1990\n 2.\tJones"));
    QCOMPARE(screen->windowTitle(), QStringLiteral("References: Marfan"));
    QCOMPARE(countLabel(screen.get()), QStringLiteral("References for this syndrome:  2"));
    QVERIFY(!entry(screen.get())->isVisible());
    QCOMPARE(entry(screen.get())->plainText(), QString());
    QVERIFY(fixture.context.editing.syndromeDataModified);
    QCOMPARE(fixture.context.editing.currentReferenceEnd, 4);
    QCOMPARE(fixture.context.store.kb().syndrome(2).referenceEnd, 4);
    QCOMPARE(stored(fixture), (std::vector<std::string>{"Adams 'Eye' 1990", "Jones"}));
}

void ReferencesScreenTest::entriesThatAreNotStored_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("boxAfter"); // the entry box's text afterwards
    QTest::addColumn<QString>("message");
    QTest::newRow("too short") << "abc"
                               << "abc" << QString();
    QTest::newRow("numbering only") << "1234" << QString() << QString();
    QTest::newRow("signs only") << "12.  -" << QString() << QString();
    QTest::newRow("END") << "7. END"
                         << "7. END"
                         << "A reference cannot be the single word END; please write the "
                            "reference in full.";
}

void ReferencesScreenTest::entriesThatAreNotStored() {
    QFETCH(QString, typed);
    QFETCH(QString, boxAfter);
    QFETCH(QString, message);
    AttachmentsFixture fixture({"Jones"});
    auto screen = openScreen(fixture);
    const auto revision = fixture.context.store.revision();
    click(screen.get(), "cmdSave");
    commit(screen.get(), typed);
    QVERIFY(entry(screen.get())->isVisible());
    QCOMPARE(entry(screen.get())->plainText(), boxAfter);
    QCOMPARE(fixture.context.store.revision(), revision);
    QVERIFY(!fixture.context.editing.syndromeDataModified);
    QCOMPARE(listing(screen.get()), QStringLiteral(" 1.\tJones"));
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), message.isEmpty() ? std::size_t(0) : std::size_t(1));
    if (!message.isEmpty()) {
        QCOMPARE(messages[0].text, message);
    }
}

void ReferencesScreenTest::the198thReferenceIsTheLast() {
    AttachmentsFixture fixture(numbered(197));
    auto screen = openScreen(fixture);
    click(screen.get(), "cmdSave");
    commit(screen.get(), QStringLiteral("Zorn 2001"));
    QCOMPARE(fixture.context.store.kb().syndrome(2).referenceEnd, 200);
    QCOMPARE(countLabel(screen.get()), QStringLiteral("References for this syndrome:  198"));
    QVERIFY(fixture.dialogs.messages().empty());

    click(screen.get(), "cmdSave");
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(messages[0].text,
             QStringLiteral("The maximum no of references/syndrome is 200.\r\rPlease delete some "
                            "of the existing references if you wish to add a new reference"));
    QCOMPARE(messages[0].buttons, MessageButtons::Ok);
    QVERIFY(!entry(screen.get())->isVisible());
    QCOMPARE(fixture.context.store.kb().syndrome(2).referenceEnd, 200);
}

void ReferencesScreenTest::editAmendsTheChosenReference() {
    AttachmentsFixture fixture({"Carter", "Adams", "Baker"});
    auto screen = openScreen(fixture);
    fixture.dialogs.queueInput(QStringLiteral("2"));
    click(screen.get(), "Command4");
    const auto inputs = fixture.dialogs.inputs();
    QCOMPARE(inputs.size(), std::size_t(1));
    QCOMPARE(inputs[0].text, QStringLiteral("Write the number of reference you wish to edit\r"));
    QCOMPARE(inputs[0].title, QStringLiteral("Expert System (VELM)"));
    QCOMPARE(inputs[0].defaultText, QString());
    QVERIFY(entry(screen.get())->isVisible());
    QCOMPARE(entry(screen.get())->plainText(), QStringLiteral("Baker"));
    QVERIFY(screen->editMode());

    commit(screen.get(), QStringLiteral("Zimmer"));
    QCOMPARE(listing(screen.get()), QStringLiteral(" 1.\tAdams\n 2.\tCarter\n 3.\tZimmer"));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Marfan: References"));
    QVERIFY(!screen->editMode());
    QVERIFY(!entry(screen.get())->isVisible());
    QVERIFY(fixture.context.editing.syndromeDataModified);
    QCOMPARE(fixture.context.store.kb().syndrome(2).referenceEnd, 5);
}

void ReferencesScreenTest::answersToTheNumberQuestion_data() {
    QTest::addColumn<QStringList>("answers"); // "<cancel>" for Cancel
    QTest::addColumn<int>("rangeMessages");
    QTest::addColumn<QString>("listingAfter");
    const QString all = " 1.\tAdams\n 2.\tBaker\n 3.\tCarter";
    QTest::newRow("0") << QStringList{"0"} << 0 << all;
    QTest::newRow("empty") << QStringList{""} << 0 << all;
    QTest::newRow("Cancel") << QStringList{"<cancel>"} << 0 << all;
    QTest::newRow("4 of 3, then 0") << QStringList{"4", "0"} << 1 << all;
    QTest::newRow("-2 and 0.3, then 3")
        << QStringList{"-2", "0.3", "3"} << 2 << " 1.\tAdams\n 2.\tBaker";
    QTest::newRow("2.5 is 2") << QStringList{"2.5"} << 0 << " 1.\tAdams\n 2.\tCarter";
}

void ReferencesScreenTest::answersToTheNumberQuestion() {
    QFETCH(QStringList, answers);
    QFETCH(int, rangeMessages);
    QFETCH(QString, listingAfter);
    AttachmentsFixture fixture({"Adams", "Baker", "Carter"});
    auto screen = openScreen(fixture);
    for (const QString& a : answers) {
        fixture.dialogs.queueInput(a == "<cancel>" ? std::nullopt : std::optional<QString>(a));
    }
    click(screen.get(), "Command3");
    QVERIFY(fixture.dialogs.allAnswersUsed());
    const auto inputs = fixture.dialogs.inputs();
    QCOMPARE(inputs.size(), static_cast<std::size_t>(answers.size()));
    for (const auto& input : inputs) {
        QCOMPARE(input.text, QStringLiteral("Write the number of reference you wish to delete\r"));
    }
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(static_cast<int>(messages.size()), rangeMessages);
    for (const auto& m : messages) {
        QCOMPARE(m.text, QStringLiteral("The number of references is between 1 and  3"));
    }
    QCOMPARE(listing(screen.get()), listingAfter);
}

void ReferencesScreenTest::deletingRenumbersAndTheLastLeavesAnEmptyListing() {
    AttachmentsFixture fixture({"Adams", "Baker", "Carter"});
    auto screen = openScreen(fixture);
    fixture.dialogs.queueInput(QStringLiteral("1"));
    click(screen.get(), "Command3");
    QCOMPARE(listing(screen.get()), QStringLiteral(" 1.\tBaker\n 2.\tCarter"));
    QCOMPARE(fixture.context.store.kb().syndrome(2).referenceEnd, 4);
    QCOMPARE(fixture.context.editing.currentReferenceEnd, 4);
    QCOMPARE(screen->windowTitle(), QStringLiteral("Marfan: References"));
    QCOMPARE(countLabel(screen.get()), QStringLiteral("References for this syndrome:  2"));
    QVERIFY(fixture.context.editing.syndromeDataModified);
    QVERIFY(fixture.dialogs.messages().empty());

    fixture.dialogs.queueInput(QStringLiteral("2"));
    click(screen.get(), "Command3");
    fixture.dialogs.queueInput(QStringLiteral("1"));
    click(screen.get(), "Command3");
    QCOMPARE(listing(screen.get()), QString());
    QCOMPARE(countLabel(screen.get()), QStringLiteral("References for this syndrome:  0"));
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(messages[0].text, QStringLiteral("This syndrome has no more refrences"));
    QCOMPARE(fixture.context.store.kb().syndrome(2).referenceEnd, 2);
    QCOMPARE(stored(fixture), std::vector<std::string>{});
}

void ReferencesScreenTest::anAbandonedEditDoesNotOverwriteLater_data() {
    QTest::addColumn<QString>("abandon");
    QTest::newRow("Esc in the entry box") << "esc";
    QTest::newRow("Add Reference while editing") << "add";
    QTest::newRow("a delete") << "delete";
}

void ReferencesScreenTest::anAbandonedEditDoesNotOverwriteLater() {
    QFETCH(QString, abandon);
    AttachmentsFixture fixture({"Adams", "Baker", "Carter"});
    auto screen = openScreen(fixture);
    fixture.dialogs.queueInput(QStringLiteral("1"));
    click(screen.get(), "Command4");
    QVERIFY(screen->editMode());
    std::vector<std::string> expected{"Adams", "Baker", "Carter", "Young"};
    if (abandon == "esc") {
        QTest::keyClick(entry(screen.get()), Qt::Key_Escape);
        QVERIFY(screen->isVisible());
        QVERIFY(!entry(screen.get())->isVisible());
    } else if (abandon == "add") {
        click(screen.get(), "cmdSave");
    } else if (abandon == "delete") {
        fixture.dialogs.queueInput(QStringLiteral("3"));
        click(screen.get(), "Command3");
        expected = {"Adams", "Baker", "Young"};
    }
    QVERIFY(!screen->editMode());
    click(screen.get(), "cmdSave");
    commit(screen.get(), QStringLiteral("Young"));
    QCOMPARE(stored(fixture), expected);
}

void ReferencesScreenTest::helpTextIsExact() {
    AttachmentsFixture fixture({"Adams"});
    auto screen = openScreen(fixture);
    click(screen.get(), "Command1");
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(messages[0].title, QStringLiteral("Expert System (VELM)"));
    QCOMPARE(messages[0].icon, MessageIcon::Information);
    QVERIFY(messages[0].text.startsWith(
        "In this screen you can view the selected syndrome references. The number of references "
        "for the current syndrome is as indicated. You can add/edit referencesfor the current"));
    QVERIFY(messages[0].text.endsWith(
        "VELM database when asked. Otherwise the added/amendment to references will be lost.\r\r"));
    QCOMPARE(messages[0].text.count("\r\r"), 6);
}

void ReferencesScreenTest::exitAndEscLeaveButEscInTheEntryOnlyClosesIt() {
    for (const char* how : {"exit", "esc"}) {
        AttachmentsFixture fixture({"Adams"});
        auto screen = openScreen(fixture);
        click(screen.get(), "cmdSave");
        QTest::keyClick(entry(screen.get()), Qt::Key_Escape);
        QVERIFY(screen->isVisible());
        if (QByteArray(how) == "exit") {
            click(screen.get(), "Command2");
        } else {
            QTest::keyClick(control<QPushButton>(screen.get(), "Command4"), Qt::Key_Escape);
        }
        QVERIFY2(!screen->isVisible(), how);
        QCOMPARE(fixture.context.editing.currentReferenceEnd, 0);
    }
}

void ReferencesScreenTest::theOpenerUsesTheEditingState() {
    AttachmentsFixture fixture({"Adams"});
    QString shown;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "DisplayRef2" && w->isVisible()) {
                shown = control<RichTextBox>(w, "rchEditor")->plainText();
                static_cast<QDialog*>(w)->reject();
            }
        }
    });
    openReferences(fixture.context, nullptr);
    QCOMPARE(shown, QStringLiteral(" 1.\tAdams"));
    QCOMPARE(fixture.context.editing.currentReferenceEnd, 0);
    // Without a current syndrome nothing opens.
    fixture.context.editing.currentSyndromeIndex = 0;
    openReferences(fixture.context, nullptr);
    fixture.context.editing.currentSyndromeIndex = 4;
    openReferences(fixture.context, nullptr);
    QVERIFY(fixture.dialogs.records().empty());
}

void ReferencesScreenTest::fitsTheDisplay() {
    AttachmentsFixture fixture({"Pyeritz RE. The Marfan syndrome. Annu Rev Med 2000;51:481-510",
                                "Dietz HC, Cutting GR, Pyeritz RE, et al. Marfan syndrome caused "
                                "by a recurrent de novo missense mutation in the fibrillin gene. "
                                "Nature 1991;352:337-339",
                                "Maumenee IH. The eye in the Marfan syndrome. Trans Am "
                                "Ophthalmol Soc 1981;79:684-733"});
    auto screen = openScreen(fixture);
    click(screen.get(), "cmdSave");
    QTest::keyClicks(entry(screen.get()), QStringLiteral("Nemet AY et al. Current concepts of "
                                                         "ocular manifestations in Marfan "
                                                         "syndrome. Surv Ophthalmol 2006"));
    checkGeometry(screen.get(), QStringLiteral("references.png"));
}

VELM_QTEST_MAIN(ReferencesScreenTest)
#include "references_screen_test.moc"
