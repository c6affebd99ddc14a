// viewsyndromes: its controls, the entry box (add, refusals, rename with the free text
// and the save), the MIM prompt and the question on every way out.

#include "editing/ui/viewsyndromes.h"
#include "qtest_group.h"

#include "app/richtext/rich_text_box.h"
#include "editing_screen_fixture.h"
#include "kb/database_cipher.h"
#include "kb/file_bytes.h"
#include "richtext/free_text_rename.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <fstream>
#include <functional>

namespace velm {

// Records every rename it is asked for, then answers through `answer`.
class RecordingRenamer : public FreeTextRenamer {
  public:
    using Answer = std::function<FreeTextRenameResult(const std::string&, const std::string&,
                                                      const std::vector<std::string>&)>;
    RecordingRenamer(QList<std::pair<std::string, std::string>>& renames, Answer answer)
        : renames_(renames), answer_(std::move(answer)) {}
    FreeTextRenameResult renameSyndrome(const std::string& oldName, const std::string& newName,
                                        const std::vector<std::string>& others) override {
        renames_.append({oldName, newName});
        return answer_(oldName, newName, others);
    }

  private:
    QList<std::pair<std::string, std::string>>& renames_;
    Answer answer_;
};

class ViewSyndromesTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void showsEverySyndromeWithItsControls();
    void addsASyndromeAfterAskingForItsMim();
    void refusedNamesKeepOrCloseTheEntryBox_data();
    void refusedNamesKeepOrCloseTheEntryBox();
    void renameSavesAtOnceAndCarriesTheNameIntoTheFreeText();
    void aFreeTextThatCannotFollowIsReportedAfterTheSave();
    void cancellingTheRenameQuestionActsAsNo();
    void changesMimAndAsksOnEveryWayOut_data();
    void changesMimAndAsksOnEveryWayOut();
    void nothingIsSavedAfterAFailedLoad();
    void openingFindingsNeedsASelectionFromTheKeyboard();

  private:
    void typeEntry(const QString& text);
    std::unique_ptr<EditingScreensFixture> f_;
    std::unique_ptr<FreeTextStoreRenamer> storeRenamer_;
    std::unique_ptr<RecordingRenamer> freeText_;
    std::unique_ptr<ViewSyndromes> screen_;
    QList<std::pair<std::string, std::string>> renames_;
};

void ViewSyndromesTest::init() {
    f_ = std::make_unique<EditingScreensFixture>();
    renames_.clear();
    // As the program does: the free text follows through the store's renamer.
    storeRenamer_ = std::make_unique<FreeTextStoreRenamer>(f_->context.programDir.freeTextFile(),
                                                           f_->context.freeTextKey);
    freeText_ = std::make_unique<RecordingRenamer>(
        renames_, [this](const std::string& oldName, const std::string& newName,
                         const std::vector<std::string>& others) {
            return storeRenamer_->renameSyndrome(oldName, newName, others);
        });
    screen_ = std::make_unique<ViewSyndromes>(f_->context, nullptr, freeText_.get());
    screen_->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen_.get()));
}

void ViewSyndromesTest::cleanup() {
    screen_.reset();
    f_.reset();
}

void ViewSyndromesTest::typeEntry(const QString& text) {
    auto* entry = control<QLineEdit>(screen_.get(), "Text2");
    entry->setText(text);
    QTest::keyClick(entry, Qt::Key_Return);
}

void ViewSyndromesTest::showsEverySyndromeWithItsControls() {
    QCOMPARE(screen_->windowTitle(), QStringLiteral("Exper System (VELM) - Syndromes List"));
    QCOMPARE(modelLines(control<QListView>(screen_.get(), "listingbox")),
             QStringList({"Alport", "Marfan", "Stickler"}));
    QCOMPARE(modelLines(control<QListView>(screen_.get(), "List1")),
             QStringList({"301050", "154700", "000000"}));
    QCOMPARE(control<QLabel>(screen_.get(), "Label4")->text(), QStringLiteral(" 3"));
    QCOMPARE(control<QLabel>(screen_.get(), "Label4")->toolTip(),
             QStringLiteral("Can have a maximum of 2000 syndromes"));
    QCOMPARE(control<QLabel>(screen_.get(), "Label3")->toolTip(),
             QStringLiteral("6 digits number"));
    QCOMPARE(control<QLabel>(screen_.get(), "Label1")->text(), QStringLiteral("Listed Syndromes:"));
    QCOMPARE(control<QLabel>(screen_.get(), "Label2")->text(), QStringLiteral("Syndromes Listing"));
    QVERIFY(!control<QLineEdit>(screen_.get(), "Text2")->isVisible());
    const std::pair<const char*, const char*> buttons[] = {{"Command3", "&Add Syndrome"},
                                                           {"Command6", "&Edit Syndrome Name"},
                                                           {"Command7", "&Change MIM No"},
                                                           {"Command5", "&Help"},
                                                           {"Command1", "E&xit"}};
    for (const auto& [name, text] : buttons) {
        QCOMPARE(control<QPushButton>(screen_.get(), name)->text(), QString::fromLatin1(text));
    }
    control<RichTextBox>(screen_.get(), "RTB1");
    QVERIFY(!control<QLabel>(screen_.get(), "Label5")->isVisible());
    QVERIFY(control<QLabel>(screen_.get(), "Label5")->text().isEmpty());
    // Clicking a MIM line selects the same name, which makes its syndrome current.
    clickRow(control<QListView>(screen_.get(), "List1"), 1);
    QCOMPARE(control<QListView>(screen_.get(), "listingbox")->currentIndex().row(), 1);
    QCOMPARE(f_->context.editing.currentSyndromeIndex, 2);
    QCOMPARE(f_->context.editing.currentPictureEnd, 4);
}

void ViewSyndromesTest::addsASyndromeAfterAskingForItsMim() {
    QTest::mouseClick(control<QPushButton>(screen_.get(), "Command3"), Qt::LeftButton);
    QCOMPARE(control<QLabel>(screen_.get(), "Label2")->text(),
             QStringLiteral("Enter Syndrome Name:"));
    QVERIFY(control<QLineEdit>(screen_.get(), "Text2")->isVisible());
    f_->dialogs.queueInput(QStringLiteral("12345"));
    f_->dialogs.queueInput(QStringLiteral("9e9999"));
    f_->dialogs.queueInput(QStringLiteral("100050"));
    typeEntry(QStringLiteral("  Aarskog "));
    const auto inputs = f_->dialogs.inputs();
    QCOMPARE(inputs.size(), std::size_t{3});
    QCOMPARE(inputs[0].text,
             QStringLiteral("Please enter the MIM number for the new syndrome.\r"
                            "This is a 6 digit number or enter 0 if not you do not know it"));
    QCOMPARE(inputs[0].title, QStringLiteral("VELM"));
    const auto messages = f_->dialogs.messages();
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].title, QStringLiteral("Expert System (VELM)"));
    QVERIFY(messages[0].text.startsWith(
        QStringLiteral("Syndrome added, please select this new syndrome")));
    auto* names = control<QListView>(screen_.get(), "listingbox");
    QCOMPARE(modelLines(names), QStringList({"Aarskog", "Alport", "Marfan", "Stickler"}));
    QCOMPARE(modelLines(control<QListView>(screen_.get(), "List1")).front(),
             QStringLiteral("100050"));
    QCOMPARE(control<QLabel>(screen_.get(), "Label4")->text(), QStringLiteral(" 4"));
    QCOMPARE(names->currentIndex().row(), 0);
    QCOMPARE(f_->context.editing.currentSyndromeIndex, 1);
    QVERIFY(f_->context.store.hasUnsavedChanges());
    QVERIFY(!control<QLineEdit>(screen_.get(), "Text2")->isVisible());
    QVERIFY(!std::filesystem::exists(f_->file("expert.txt")));
}

void ViewSyndromesTest::refusedNamesKeepOrCloseTheEntryBox_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("left");
    QTest::newRow("short") << "Abc "
                           << "Syndrome name should be a minimum of 4 characters" << false << "";
    QTest::newRow("comma") << "Down, type"
                           << "You cannot have , or ; or \" in the name of the syndrome" << true
                           << "Down, type";
    QTest::newRow("duplicate") << "Marfan"
                               << "This is a dulpicate entery, try again" << true << "";
    QTest::newRow("reserved")
        << "SYMPTOMS"
        << "This name cannot be stored in the VELM database, please choose another name" << true
        << "SYMPTOMS";
}

void ViewSyndromesTest::refusedNamesKeepOrCloseTheEntryBox() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(bool, open);
    QFETCH(QString, left);
    QTest::mouseClick(control<QPushButton>(screen_.get(), "Command3"), Qt::LeftButton);
    typeEntry(name);
    const auto messages = f_->dialogs.messages();
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].text, message);
    QCOMPARE(messages[0].title, QString());
    auto* entry = control<QLineEdit>(screen_.get(), "Text2");
    QCOMPARE(entry->isVisible(), open);
    QCOMPARE(entry->text(), left);
    QCOMPARE(f_->context.store.kb().syndromeCount(), 3);
}

void ViewSyndromesTest::renameSavesAtOnceAndCarriesTheNameIntoTheFreeText() {
    {
        RichTextBox box;
        box.replacePlainText(
            QStringLiteral("!Marfan!\nMarfan: lens ectopia (café-au-lait no).\n!Z!\n"
                           "!Stickler!\nNot MARFAN.\n!Z!"));
        std::ofstream(f_->file("VELM.rtf"), std::ios::binary)
            << sealEnvelope(box.rtf().toStdString(), f_->context.freeTextKey);
    }
    clickRow(control<QListView>(screen_.get(), "listingbox"), 1);
    QTest::mouseClick(control<QPushButton>(screen_.get(), "Command6"), Qt::LeftButton);
    auto* entry = control<QLineEdit>(screen_.get(), "Text2");
    QCOMPARE(entry->text(), QStringLiteral("Marfan"));
    QCOMPARE(control<QLabel>(screen_.get(), "Label2")->text(),
             QStringLiteral("Edit Syndrome Name:"));
    f_->dialogs.queueAnswer(MessageAnswer::Yes);
    typeEntry(QStringLiteral("Noonan-Émile"));
    const auto messages = f_->dialogs.messages();
    QCOMPARE(messages.size(), std::size_t{2});
    QCOMPARE(
        messages[0].text,
        QStringLiteral("Confirm change syndrome name\r\rOld Name: Marfan\rNew Name: Noonan-Émile"));
    QCOMPARE(messages[0].title, QStringLiteral("VELM"));
    QCOMPARE(messages[0].buttons, MessageButtons::YesNoCancel);
    QCOMPARE(messages[1].text, QStringLiteral("Changes Saved"));
    QCOMPARE(modelLines(control<QListView>(screen_.get(), "listingbox")),
             QStringList({"Alport", "Noonan-Émile", "Stickler"}));
    QVERIFY(!f_->context.store.hasUnsavedChanges());
    const LoadOutcome saved = loadDatabaseFile(f_->file("expert.txt"), f_->context.databaseKey);
    QVERIFY(saved.ok());
    QCOMPARE(saved.kb.syndrome(2).name, std::string("Noonan-\xC9mile"));
    QCOMPARE(saved.kb.changeLog.back().syndromeName, std::string("Marfan"));
    RichTextBox box;
    box.replaceRtf(QByteArray::fromStdString(
        openEnvelope(readFileBytes(f_->file("VELM.rtf")).value(), f_->context.freeTextKey)
            .value()));
    QCOMPARE(box.plainText(),
             QStringLiteral("!Noonan-Émile!\nNoonan-Émile: lens ectopia (café-au-lait no).\n!Z!\n"
                            "!Stickler!\nNot Noonan-Émile.\n!Z!"));
}

// The renamer is asked only once the database holds the new name; what it reports goes
// to the user after "Changes Saved".
void ViewSyndromesTest::aFreeTextThatCannotFollowIsReportedAfterTheSave() {
    RecordingRenamer readOnly(renames_, [this](const std::string&, const std::string& newName,
                                               const std::vector<std::string>&) {
        const LoadOutcome saved = loadDatabaseFile(f_->file("expert.txt"), f_->context.databaseKey);
        FreeTextRenameResult result;
        result.error = saved.ok() && saved.kb.syndrome(2).name == newName
                           ? std::string("VELM.rtf is read-only")
                           : std::string("asked before the save");
        return result;
    });
    ViewSyndromes list(f_->context, nullptr, &readOnly);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    clickRow(control<QListView>(&list, "listingbox"), 1);
    QTest::mouseClick(control<QPushButton>(&list, "Command6"), Qt::LeftButton);
    f_->dialogs.queueAnswer(MessageAnswer::Yes);
    control<QLineEdit>(&list, "Text2")->setText(QStringLiteral("Noonan"));
    QTest::keyClick(control<QLineEdit>(&list, "Text2"), Qt::Key_Return);
    QCOMPARE(renames_, (QList<std::pair<std::string, std::string>>{{"Marfan", "Noonan"}}));
    const auto messages = f_->dialogs.messages();
    QCOMPARE(messages.size(), std::size_t{3});
    QCOMPARE(messages[1].text, QStringLiteral("Changes Saved"));
    QCOMPARE(messages[2].text, QStringLiteral("The syndrome was renamed, but its name could not be "
                                              "changed in the free text: VELM.rtf is read-only"));
    QCOMPARE(messages[2].icon, MessageIcon::Exclamation);
}

void ViewSyndromesTest::cancellingTheRenameQuestionActsAsNo() {
    clickRow(control<QListView>(screen_.get(), "listingbox"), 1);
    QTest::mouseClick(control<QPushButton>(screen_.get(), "Command6"), Qt::LeftButton);
    f_->dialogs.queueAnswer(MessageAnswer::Cancel);
    typeEntry(QStringLiteral("Noonan"));
    QCOMPARE(f_->dialogs.records().size(), std::size_t{1});
    QVERIFY(f_->dialogs.inputs().empty());
    QVERIFY(control<QLineEdit>(screen_.get(), "Text2")->isVisible());
    QCOMPARE(f_->context.store.kb().syndrome(2).name, std::string("Marfan"));
    QVERIFY(!std::filesystem::exists(f_->file("expert.txt")));
}

void ViewSyndromesTest::changesMimAndAsksOnEveryWayOut_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Esc, No") << "esc" << false;
    QTest::newRow("Exit click, Yes") << "click" << true;
    QTest::newRow("key on Exit, Yes") << "key" << true;
    QTest::newRow("window closed, No") << "close" << false;
}

void ViewSyndromesTest::changesMimAndAsksOnEveryWayOut() {
    QFETCH(QString, way);
    QFETCH(bool, yes);
    control<QListView>(screen_.get(), "listingbox")->selectionModel()->clear();
    QTest::mouseClick(control<QPushButton>(screen_.get(), "Command7"), Qt::LeftButton);
    QCOMPARE(f_->dialogs.messages().at(0).text, QStringLiteral("Select syndome to edit"));
    clickRow(control<QListView>(screen_.get(), "listingbox"), 2);
    f_->dialogs.queueInput(QStringLiteral("108300"));
    QTest::mouseClick(control<QPushButton>(screen_.get(), "Command7"), Qt::LeftButton);
    QCOMPARE(f_->dialogs.inputs().at(0).text,
             QStringLiteral("Please enter the new MIM number for the syndrome: \rStickler\r\r"
                            "This is a 6 digit number or enter 0 if not you do not know it"));
    QCOMPARE(modelLines(control<QListView>(screen_.get(), "List1")).at(2),
             QStringLiteral("108300"));
    QVERIFY(f_->context.store.hasUnsavedChanges());
    f_->dialogs.clear();
    f_->dialogs.queueAnswer(yes ? MessageAnswer::Yes : MessageAnswer::No);
    if (way == QLatin1String("esc")) {
        QTest::keyClick(control<QListView>(screen_.get(), "listingbox"), Qt::Key_Escape);
    } else if (way == QLatin1String("click")) {
        QTest::mouseClick(control<QPushButton>(screen_.get(), "Command1"), Qt::LeftButton);
    } else if (way == QLatin1String("key")) {
        control<QPushButton>(screen_.get(), "Command1")->setFocus();
        QTest::keyClick(control<QPushButton>(screen_.get(), "Command1"), Qt::Key_A);
    } else {
        screen_->close();
    }
    QVERIFY(!screen_->isVisible());
    const auto messages = f_->dialogs.messages();
    QVERIFY(!messages.empty());
    QCOMPARE(
        messages[0].text,
        QStringLiteral(" Save changes to syndromes list?\rPress YES to add, NO to discharge.\r\r"));
    QCOMPARE(messages[0].buttons, MessageButtons::YesNo);
    QCOMPARE(std::filesystem::exists(f_->file("expert.txt")), yes);
    if (yes) {
        QCOMPARE(messages.back().text, QStringLiteral("Changes Saved"));
        QCOMPARE(
            loadDatabaseFile(f_->file("expert.txt"), f_->context.databaseKey).kb.syndrome(3).mim,
            108300);
    }
}

void ViewSyndromesTest::nothingIsSavedAfterAFailedLoad() {
    f_->context.databaseStatus = LoadStatus::ReadFault;
    clickRow(control<QListView>(screen_.get(), "listingbox"), 1);
    QTest::mouseClick(control<QPushButton>(screen_.get(), "Command6"), Qt::LeftButton);
    typeEntry(QStringLiteral("Noonan"));
    QCOMPARE(f_->dialogs.messages().at(0).text,
             QStringLiteral(
                 "The VELM database was not read completely at start-up, so a syndrome cannot be "
                 "renamed: the rename would save it at once. Nothing was changed."));
    f_->context.store.edit([](KnowledgeBase& kb) { kb.syndrome(3).mim = 108300; });
    f_->dialogs.clear();
    f_->dialogs.queueAnswer(MessageAnswer::Yes);
    screen_->close();
    QCOMPARE(f_->dialogs.messages().at(1).text,
             QStringLiteral(
                 "The VELM database was not read completely at start-up, so it cannot be saved: "
                 "saving would replace the file with less than it holds. Nothing was written."));
    QVERIFY(!std::filesystem::exists(f_->file("expert.txt")));
    QCOMPARE(f_->context.store.kb().syndrome(2).name, std::string("Marfan"));
    QVERIFY2(screen_->isVisible(), "nothing was written: the list stays open");
}

void ViewSyndromesTest::openingFindingsNeedsASelectionFromTheKeyboard() {
    auto* names = control<QListView>(screen_.get(), "listingbox");
    names->setFocus();
    names->selectionModel()->clear();
    QTest::keyClick(names, Qt::Key_Return);
    QCOMPARE(f_->dialogs.messages().at(0).text,
             QStringLiteral("Select syndrome to view its findings"));
    QVERIFY(screen_->isVisible());
    clickRow(names, 1);
    QTest::keyClick(names, Qt::Key_Space);
    QVERIFY(!screen_->isVisible());
    QCOMPARE(screen_->result(), int(ViewSyndromes::OpenFindingsEditor));
    QCOMPARE(f_->context.editing.currentSyndromeName, std::string("Marfan"));
}

} // namespace velm

VELM_QTEST_MAIN(velm::ViewSyndromesTest)
#include "viewsyndromes_test.moc"
