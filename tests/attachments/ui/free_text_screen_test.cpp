// RichEditForm: the current syndrome's block of VELM.rtf in the editor, the save (a
// change of content, not of length, is what counts), the refusals and failures that keep
// the old file, the one leaving check, the font menu, the flashing save button, the
// layout and the help.

#include "attachments/ui/RichEditForm.h"
#include "attachments/ui/attachment_screens.h"
#include "attachments_screen_support.h"
#include "qtest_group.h"

#include "app/richtext/rich_text_box.h"
#include "kb/database_cipher.h"
#include "kb/file_bytes.h"
#include "support/file_size_limit.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace velm;
using namespace velm::test;

namespace {

// Blocks for Alport and Marfan; Usher has none.
const QByteArray kDocument =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation Serif;}}"
    "\\pard\\f0\\fs24 {\\b !Alport!}\\par "
    "Alport {\\i text}\\tab here!Z!\\par"
    "\\pard {\\b !Marfan!}\\par{\\f1\\fs28 Tall} and thin!Z!\\par}";

// Each test starts from kDocument sealed on disk under the context's free-text key. Without
// makeCurrent the screen opens on Marfan, as showsTheCurrentBlockOnlyWithEveryControl expects, and
// the tests about Usher or Alport switch first with makeCurrent.
struct FreeTextFixture : AttachmentsFixture {
    FreeTextFixture() { writeDocument(kDocument); }
    std::filesystem::path file() const { return context.programDir.freeTextFile(); }
    // Truncates and writes a sealed envelope, so the file holds plain RTF only when a test writes
    // raw bytes itself, as aCorruptedFileClosesWithoutWriting does.
    void writeDocument(const QByteArray& rtf) {
        std::ofstream(file(), std::ios::binary | std::ios::trunc)
            << sealEnvelope(rtf.toStdString(), context.freeTextKey);
    }
    // The raw bytes on disk, or "<missing>" when they cannot be read. Comparing a before and after
    // snapshot therefore also catches a file that appears or disappears.
    std::string bytes() const { return readFileBytes(file()).value_or("<missing>"); }
    // A block of the file as it is on disk: its body's RTF and plain text.
    std::pair<QByteArray, QString> block(const QString& name) const {
        // Reads a fresh FreeTextDocument from disk rather than asking the screen, so the result
        // shows what was actually written, not what the editor holds.
        FreeTextDocument document;
        document.loadFile(file(), context.freeTextKey);
        // A block that is not Found gives an empty pair, which compares unequal to any real block.
        if (document.openBlock(name) != FreeTextDocument::Opened::Found) {
            return {};
        }
        return {document.bodyRtf(), document.bodyPlainText()};
    }
};

// The form gets no parent and is shown at once, so isVisible() later tells whether a leaving path
// closed it.
std::unique_ptr<RichEditForm> openScreen(FreeTextFixture& fixture) {
    auto screen = std::make_unique<RichEditForm>(fixture.context, nullptr);
    screen->show();
    return screen;
}

// The editor is found by its object name, rchEditor.
RichTextBox* editor(const RichEditForm* screen) {
    return control<RichTextBox>(screen, "rchEditor");
}

// SSCommand1 is the save button; its caption is checked in
// showsTheCurrentBlockOnlyWithEveryControl.
void clickSave(const RichEditForm* screen) {
    QTest::mouseClick(control<QPushButton>(screen, "SSCommand1"), Qt::LeftButton);
}

// Message-box texts in the order the scripted dialogs recorded them, so QStringList comparisons
// check both the wording and the count.
QStringList messageTexts(const ScriptedDialogs& dialogs) {
    QStringList texts;
    for (const auto& m : dialogs.messages()) {
        texts << m.text;
    }
    return texts;
}

// Emits the menu's aboutToShow signal by name instead of popping the menu up. The screen's handler
// then reads the marks of the current selection without a modal popup.
void openFontMenu(const RichEditForm* screen) {
    QMetaObject::invokeMethod(control<QMenu>(screen, "mnuFont"), "aboutToShow");
}

// QAction::trigger runs the action's handler just as a menu click or shortcut would.
void trigger(const RichEditForm* screen, const char* action) {
    control<QAction>(screen, action)->trigger();
}

} // namespace

// Each slot is one scenario on a fresh fixture. The _data slots supply the rows for the slot of
// the same name.
class FreeTextScreenTest : public QObject {
    Q_OBJECT
  private slots:
    void showsTheCurrentBlockOnlyWithEveryControl();
    void aSameLengthCorrectionIsSavedAndTheRestKept();
    void leavingWithAChangedBody_data();
    void leavingWithAChangedBody();
    void anUnchangedBodyIsNotSavedNorAskedAbout();
    void aBodyWithAClosingMarkerIsRefused();
    void aMissingBlockIsAddedOnlyWhenSaved();
    void aCorruptedFileClosesWithoutWriting_data();
    void aCorruptedFileClosesWithoutWriting();
    void aFileNotReadCompletelyClosesWithoutWriting();
    void aBlockAfterAStrayBangIsOpenedNotAddedAgain();
    void aFailedWriteKeepsTheScreenTheEditsAndTheOldFile();
    void messageBoxesDoNotCutTheBlockAgain();
    void fontMenuActsOnTheMarksOfItsLastOpening();
    void fontDialogAppliesItsChoice();
    void theSaveButtonFlashesAfterMoreThanThreeChanges();
    void resizingPlacesTheEditorAndKeepsItsFormatting();
    void helpTextIsExact();
    void theOpenerUsesTheEditingState();
    void fitsTheDisplay();
};

void FreeTextScreenTest::showsTheCurrentBlockOnlyWithEveryControl() {
    FreeTextFixture fixture;
    auto screen = openScreen(fixture);
    QCOMPARE(screen->objectName(), QStringLiteral("RichEditForm"));
    // The title names the current syndrome, Marfan, with two spaces before "Free Text".
    QCOMPARE(screen->windowTitle(), QStringLiteral("VELM - Marfan:  Free Text"));
    // Only Marfan's body is shown. The leading newline comes from the \par after the !Marfan!
    // group, which lies inside the block, and the closing !Z! is not shown.
    QCOMPARE(editor(screen.get())->plainText(), QStringLiteral("\nTall and thin"));
    QCOMPARE(editor(screen.get())->selectionStart(), 0);
    QCOMPARE(editor(screen.get())->selectionLength(), 0);
    // In "\nTall and thin", index 0 is the newline, so (1, 4) covers "Tall", which kDocument sets
    // in \f1, Liberation Serif.
    editor(screen.get())->select(1, 4);
    QCOMPARE(editor(screen.get())->selectionFontName(), QStringLiteral("Liberation Serif"));
    QCOMPARE(control<QPushButton>(screen.get(), "SSCommand1")->text(),
             QStringLiteral("&Save Changes to Text"));
    QCOMPARE(control<QPushButton>(screen.get(), "Command2")->text(), QStringLiteral("E&xit"));
    QCOMPARE(control<QPushButton>(screen.get(), "cmdEdit")->text(), QStringLiteral("&Help"));
    QCOMPARE(control<QMenu>(screen.get(), "mnuFont")->title(), QStringLiteral("Fo&nt"));
    // The expected object name, caption and shortcut of each Font menu item. An empty QKeySequence
    // means the item has no shortcut.
    const struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    } items[] = {{"mnuBold", "&Bold", QKeySequence("Ctrl+B")},
                 {"mnuItalic", "&Italic", QKeySequence("Ctrl+I")},
                 {"mnuUnderline", "&Underline", QKeySequence("Ctrl+U")},
                 {"mnuStrikethrough", "&Strikethrough", QKeySequence()},
                 {"mnuFontDialog", "&Font ...", QKeySequence()}};
    for (const auto& item : items) {
        QCOMPARE(control<QAction>(screen.get(), item.name)->text(),
                 QString::fromLatin1(item.caption));
        QCOMPARE(control<QAction>(screen.get(), item.name)->shortcut(), item.shortcut);
    }
    // Timer1 ticks every 500 ms and drives the flashing tested in
    // theSaveButtonFlashesAfterMoreThanThreeChanges.
    auto* timer = control<QTimer>(screen.get(), "Timer1");
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 500);
    // Filling the editor counted as a change, yet the body is as loaded.
    QVERIFY(screen->textModified());
    // bodyChanged compares content with what was loaded, while textModified only records that an
    // edit event happened.
    QVERIFY(!screen->bodyChanged());
    QVERIFY(fixture.dialogs.records().empty());
}

void FreeTextScreenTest::aSameLengthCorrectionIsSavedAndTheRestKept() {
    FreeTextFixture fixture;
    const auto alportBefore = fixture.block("Alport");
    auto screen = openScreen(fixture);
    // "thin" becomes "thik": the same length.
    RichTextBox* box = editor(screen.get());
    // Index 13 of "\nTall and thin" is the final "n" (newline 0, "Tall" 1–4, space 5, "and" 6–8,
    // space 9, "thin" 10–13). Typing over it keeps the length at 14 characters, yet the body still
    // counts as changed.
    box->select(13, 1);
    QTest::keyClicks(box, QStringLiteral("k"));
    QCOMPARE(box->plainText(), QStringLiteral("\nTall and thik"));
    QVERIFY(screen->bodyChanged());
    clickSave(screen.get());
    // A save reports one message with an empty title.
    QCOMPARE(messageTexts(fixture.dialogs), QStringList{"Changes Saved to File."});
    QCOMPARE(fixture.dialogs.messages()[0].title, QString());
    QCOMPARE(fixture.block("Marfan").second, QStringLiteral("\nTall and thik"));
    // The neighbouring Alport block must come back identical in both its RTF and its plain text,
    // so the save rewrote only Marfan's block.
    QCOMPARE(fixture.block("Alport"), alportBefore);
    QVERIFY(!screen->bodyChanged());
    QVERIFY(!screen->textModified());
    // After saving, focus returns to the editor.
    QCOMPARE(screen->focusWidget(), box);
    // Saved, leaving asks nothing.
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
    QVERIFY(!screen->isVisible());
    // Still one message: a saved body makes Exit close without the save question.
    QCOMPARE(fixture.dialogs.messages().size(), std::size_t(1));
}

void FreeTextScreenTest::leavingWithAChangedBody_data() {
    // The route out of the screen. The answer column is the MessageAnswer given to the one save
    // question, and closed and written are the expected outcomes.
    QTest::addColumn<QString>("how"); // exit, esc-editor, esc-help, close
    QTest::addColumn<int>("answer");  // MessageAnswer
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("written");
    // Yes saves and closes, No closes and leaves the file as it was, and Cancel keeps both the
    // screen and the file.
    QTest::newRow("Exit, Yes") << "exit" << int(MessageAnswer::Yes) << true << true;
    QTest::newRow("Exit, No") << "exit" << int(MessageAnswer::No) << true << false;
    QTest::newRow("Exit, Cancel") << "exit" << int(MessageAnswer::Cancel) << false << false;
    QTest::newRow("Esc in the editor, Yes")
        << "esc-editor" << int(MessageAnswer::Yes) << true << true;
    QTest::newRow("Esc on Help, Cancel")
        << "esc-help" << int(MessageAnswer::Cancel) << false << false;
    QTest::newRow("closing the window, No") << "close" << int(MessageAnswer::No) << true << false;
}

void FreeTextScreenTest::leavingWithAChangedBody() {
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, written);
    FreeTextFixture fixture;
    const std::string before = fixture.bytes();
    auto screen = openScreen(fixture);
    // A change of formatting only: bold over "and".
    editor(screen.get())->select(6, 3);
    editor(screen.get())->setSelectionBold(true);
    // The answer is queued before leaving, because the question is asked during the click, key
    // press or close.
    fixture.dialogs.queueAnswer(static_cast<MessageAnswer>(answer));
    if (how == "exit") {
        QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
    } else if (how == "esc-editor") {
        QTest::keyClick(editor(screen.get()), Qt::Key_Escape);
    } else if (how == "esc-help") {
        // Esc with focus on the Help button leaves as well, not only Esc in the editor.
        QTest::keyClick(control<QPushButton>(screen.get(), "cmdEdit"), Qt::Key_Escape);
    } else {
        screen->close();
    }
    const auto messages = fixture.dialogs.messages();
    // Whichever route is taken, exactly one question is asked, with YesNoCancel buttons and the
    // title VELM.
    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(messages[0].text,
             QStringLiteral("The data has been modified. Do you want to save the changes?"));
    QCOMPARE(messages[0].title, QStringLiteral("VELM"));
    QCOMPARE(messages[0].buttons, MessageButtons::YesNoCancel);
    QCOMPARE(screen->isVisible(), !closed);
    // The file differs from its snapshot exactly when the row expects a write.
    QCOMPARE(fixture.bytes() != before, written);
    // The saved RTF is loaded into a separate RichTextBox, so the bold on "and" is checked as
    // written rather than as the screen still shows it.
    if (written) {
        FreeTextDocument saved;
        saved.loadFile(fixture.file(), fixture.context.freeTextKey);
        QCOMPARE(saved.openBlock("Marfan"), FreeTextDocument::Opened::Found);
        RichTextBox body;
        body.replaceRtf(saved.bodyRtf());
        body.select(6, 3);
        QVERIFY(body.selectionBold());
    }
}

void FreeTextScreenTest::anUnchangedBodyIsNotSavedNorAskedAbout() {
    FreeTextFixture fixture;
    const std::string before = fixture.bytes();
    auto screen = openScreen(fixture);
    // Edited and edited back: the content is as loaded.
    editor(screen.get())->select(1, 4);
    QTest::keyClicks(editor(screen.get()), QStringLiteral("Tall"));
    editor(screen.get())->replaceRtf(fixture.block("Marfan").first);
    // Saving an unchanged body is refused with a message and no write.
    clickSave(screen.get());
    QCOMPARE(messageTexts(fixture.dialogs),
             QStringList{"No changes to the free text have been introduced. Please add text/amend "
                         "text first."});
    // Exit then asks nothing, since the body equals what was loaded; the single message is the
    // refusal.
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
    QVERIFY(!screen->isVisible());
    QCOMPARE(fixture.dialogs.messages().size(), std::size_t(1));
    QCOMPARE(fixture.bytes(), before);
}

void FreeTextScreenTest::aBodyWithAClosingMarkerIsRefused() {
    FreeTextFixture fixture;
    const std::string before = fixture.bytes();
    auto screen = openScreen(fixture);
    // Position 5 is just after "Tall", so the typed "!Z!" lands there, giving the text checked
    // below.
    editor(screen.get())->setSelectionStart(5);
    QTest::keyClicks(editor(screen.get()), QStringLiteral("!Z!"));
    clickSave(screen.get());
    // A body holding !Z! would end its block early in the file, so the save is refused and the
    // editor keeps the text as typed.
    QCOMPARE(messageTexts(fixture.dialogs),
             QStringList{"The free text cannot contain !Z!, which marks the end of a syndrome's "
                         "text; please change it before saving."});
    QCOMPARE(fixture.bytes(), before);
    QVERIFY(screen->isVisible());
    QCOMPARE(editor(screen.get())->plainText(), QStringLiteral("\nTall!Z! and thin"));
    // Offered on leaving, Yes is refused the same way and the screen stays.
    fixture.dialogs.queueAnswer(MessageAnswer::Yes);
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
    QVERIFY(screen->isVisible());
    QCOMPARE(fixture.bytes(), before);
}

void FreeTextScreenTest::aMissingBlockIsAddedOnlyWhenSaved() {
    FreeTextFixture fixture;
    // Usher has no block in kDocument.
    fixture.makeCurrent(3, "Usher");
    const std::string before = fixture.bytes();
    {
        auto screen = openScreen(fixture);
        // A missing block opens as an empty editor.
        QCOMPARE(editor(screen.get())->plainText(), QString());
        QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
        QVERIFY(!screen->isVisible());
    }
    // Leaving untouched creates no block and shows no dialog at all.
    QCOMPARE(fixture.bytes(), before);
    QVERIFY(fixture.dialogs.records().empty());

    auto screen = openScreen(fixture);
    QTest::keyClicks(editor(screen.get()), QStringLiteral("Deaf and blind"));
    clickSave(screen.get());
    QCOMPARE(messageTexts(fixture.dialogs), QStringList{"Changes Saved to File."});
    FreeTextDocument saved;
    saved.loadFile(fixture.file(), fixture.context.freeTextKey);
    // The new block is appended after the last existing !Z! as !Usher!, the body and !Z!. Marfan's
    // block is unchanged.
    QVERIFY(saved.plainText().endsWith("!Z!!Usher!Deaf and blind!Z!"));
    QCOMPARE(fixture.block("Marfan").second, QStringLiteral("\nTall and thin"));
}

void FreeTextScreenTest::aCorruptedFileClosesWithoutWriting_data() {
    // An empty row means that no file exists at all.
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::newRow("no file") << QByteArray();
    // The other two rows are raw bytes written without sealEnvelope, as the row names say.
    QTest::newRow("not enciphered") << QByteArray("{\\rtf1 !Alport!a!Z!}");
    QTest::newRow("no closing marker") << QByteArray("[VELM@!]");
}

void FreeTextScreenTest::aCorruptedFileClosesWithoutWriting() {
    QFETCH(QByteArray, content);
    FreeTextFixture fixture;
    fixture.makeCurrent(3, "Usher");
    // The file is removed first so that the no-file row really has none. The other rows then write
    // their bytes unsealed.
    std::filesystem::remove(fixture.file());
    if (!content.isEmpty()) {
        std::ofstream(fixture.file(), std::ios::binary) << content.toStdString();
    }
    // For the no-file row this is "<missing>", so the final comparison also checks that no file
    // was created.
    const std::string before = fixture.bytes();
    auto screen = openScreen(fixture);
    QCOMPARE(messageTexts(fixture.dialogs),
             QStringList{"Free text File appears to be corrupted. Please replace and restart "
                         "program"});
    // QTRY_VERIFY processes events while it waits, so a close that arrives through the event loop
    // after the message still counts.
    QTRY_VERIFY(!screen->isVisible());
    // Exactly one message: the screen does not also ask the save question on the way out.
    QCOMPARE(fixture.dialogs.messages().size(), std::size_t(1));
    QCOMPARE(fixture.bytes(), before);
}

// A VELM.rtf cut short (it ends inside a group) would be written back with only the
// blocks that could be read: the screen says so and closes; the file stays.
void FreeTextScreenTest::aFileNotReadCompletelyClosesWithoutWriting() {
    FreeTextFixture fixture;
    fixture.makeCurrent(1, "Alport");
    // Cutting just before "Marfan" leaves "{\b !" open along with the outer {\rtf1 group. The
    // Alport block stays complete but the document ends inside a group.
    fixture.writeDocument(kDocument.left(kDocument.indexOf("Marfan")));
    const std::string before = fixture.bytes();
    auto screen = openScreen(fixture);
    QCOMPARE(messageTexts(fixture.dialogs),
             QStringList{"The free text file VELM.rtf was not read completely (it ends inside a "
                         "group), so it is not saved: saving would drop the text that could not "
                         "be read."});
    QTRY_VERIFY(!screen->isVisible());
    QCOMPARE(fixture.bytes(), before);
}

// Text between blocks with a "!" on the marker's line pairs with the marker's first "!":
// the block is found by its first marker, shown, and saved in place, never added twice.
void FreeTextScreenTest::aBlockAfterAStrayBangIsOpenedNotAddedAgain() {
    FreeTextFixture fixture;
    // "Wow!" sits between two blocks on the same line as the !Marfan! marker.
    fixture.writeDocument("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}"
                          "\\pard\\f0\\fs24 !Alport!a!Z!\\par Wow! !Marfan!Tall!Z!\\par}");
    fixture.makeCurrent(2, "Marfan");
    auto screen = openScreen(fixture);
    // QTRY_COMPARE waits until the editor has been filled. The body is "Tall" with no leading
    // newline, because no \par follows the marker here.
    QTRY_COMPARE(editor(screen.get())->plainText(), QStringLiteral("Tall"));
    QTest::keyClicks(editor(screen.get()), QStringLiteral("Very "));
    clickSave(screen.get());
    FreeTextDocument saved;
    saved.loadFile(fixture.file(), fixture.context.freeTextKey);
    // The whole document's plain text shows "Very Tall" in the original place and only one Marfan
    // block. The newline before "Wow!" comes from the \par after Alport's !Z!.
    QCOMPARE(saved.plainText(), QStringLiteral("!Alport!a!Z!\nWow! !Marfan!Very Tall!Z!"));
}

void FreeTextScreenTest::aFailedWriteKeepsTheScreenTheEditsAndTheOldFile() {
    FreeTextFixture fixture;
    const std::string before = fixture.bytes();
    auto screen = openScreen(fixture);
    // The cursor starts at 0, so the text is prepended, giving "Very \nTall and thin".
    QTest::keyClicks(editor(screen.get()), QStringLiteral("Very "));
    // The disk takes no more while the store is written.
    auto fullDisk = std::make_unique<test::FileSizeLimit>(16);
    clickSave(screen.get());
    QStringList texts = messageTexts(fixture.dialogs);
    QCOMPARE(texts.size(), 1);
    // The message has a fixed prefix and ends with a single period. The count of ". " being zero
    // keeps the whole text one sentence, with the reason for the failure in the middle.
    QVERIFY2(texts[0].startsWith("The free text could not be saved to VELM.rtf: ") &&
                 texts[0].endsWith(".") && texts[0].count(". ") == 0,
             qPrintable(texts[0]));
    QVERIFY(screen->isVisible());
    QCOMPARE(editor(screen.get())->plainText(), QStringLiteral("Very \nTall and thin"));
    // The edits stay pending after the failure, so leaving still asks the save question.
    QVERIFY(screen->bodyChanged());
    QCOMPARE(fixture.bytes(), before);
    // Leaving still offers the save; Yes fails again and keeps the screen.
    fixture.dialogs.queueAnswer(MessageAnswer::Yes);
    QTest::mouseClick(control<QPushButton>(screen.get(), "Command2"), Qt::LeftButton);
    QVERIFY(screen->isVisible());
    QCOMPARE(fixture.bytes(), before);
    // Once the store takes files again the same edits are saved.
    fullDisk.reset();
    clickSave(screen.get());
    QCOMPARE(messageTexts(fixture.dialogs).last(), QStringLiteral("Changes Saved to File."));
    QCOMPARE(fixture.block("Marfan").second, QStringLiteral("Very \nTall and thin"));
}

void FreeTextScreenTest::messageBoxesDoNotCutTheBlockAgain() {
    FreeTextFixture fixture;
    auto screen = openScreen(fixture);
    // The text is prepended to the body, so it reads "New \nTall and thin" if nothing reloads the
    // block.
    QTest::keyClicks(editor(screen.get()), QStringLiteral("New "));
    QTest::mouseClick(control<QPushButton>(screen.get(), "cmdEdit"), Qt::LeftButton);
    // Help opens a message box, a WindowActivate event is then sent by hand, and the form is
    // hidden and shown again. None of these may reload Marfan's block over the typed text.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(screen.get(), &activate);
    screen->hide();
    screen->show();
    QCOMPARE(editor(screen.get())->plainText(), QStringLiteral("New \nTall and thin"));
}

void FreeTextScreenTest::fontMenuActsOnTheMarksOfItsLastOpening() {
    FreeTextFixture fixture;
    auto screen = openScreen(fixture);
    RichTextBox* box = editor(screen.get());
    // "Tall and": partly in its own font, nothing bold.
    box->select(1, 8);
    openFontMenu(screen.get());
    QVERIFY(!control<QAction>(screen.get(), "mnuBold")->isChecked());
    // The menu was opened with bold off, so triggering applies bold.
    trigger(screen.get(), "mnuBold");
    QVERIFY(box->selectionBold());
    // Without reopening the menu the mark is still off: bold again, not off.
    trigger(screen.get(), "mnuBold");
    QVERIFY(box->selectionBold());
    // Reopening reads the selection as bold, so the next trigger removes it.
    openFontMenu(screen.get());
    QVERIFY(control<QAction>(screen.get(), "mnuBold")->isChecked());
    trigger(screen.get(), "mnuBold");
    QVERIFY(!box->selectionBold());

    // A mixed attribute reads as off.
    box->select(1, 4);
    box->setSelectionItalic(true);
    box->select(1, 8);
    openFontMenu(screen.get());
    QVERIFY(!control<QAction>(screen.get(), "mnuItalic")->isChecked());
    // Each of the three marks reads as off, so each trigger turns its attribute on across the
    // whole selection.
    for (const char* item : {"mnuItalic", "mnuUnderline", "mnuStrikethrough"}) {
        trigger(screen.get(), item);
    }
    QVERIFY(box->selectionItalic());
    QVERIFY(box->selectionUnderline());
    QVERIFY(box->selectionStrikeOut());
    // Formatting through the menu counts as a change of the body.
    QVERIFY(screen->bodyChanged());
}

void FreeTextScreenTest::fontDialogAppliesItsChoice() {
    FreeTextFixture fixture;
    auto screen = openScreen(fixture);
    RichTextBox* box = editor(screen.get());
    // Indices 10–13 are "thin".
    box->select(10, 4); // "thin"
    // A nullopt font stands for a cancelled dialog: nothing is applied and the body is unchanged.
    fixture.dialogs.queueFont(std::nullopt);
    trigger(screen.get(), "mnuFontDialog");
    QVERIFY(!screen->bodyChanged());
    // The chosen font sets family, size 20, bold and underline. Italic is not set, so it stays off
    // on the selection.
    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPointSizeF(20);
    chosen.setBold(true);
    chosen.setUnderline(true);
    fixture.dialogs.queueFont(chosen);
    trigger(screen.get(), "mnuFontDialog");
    QCOMPARE(box->selectionFontName(), QStringLiteral("Liberation Serif"));
    QCOMPARE(box->selectionFontSize(), 20.0);
    QVERIFY(box->selectionBold());
    QVERIFY(box->selectionUnderline());
    QVERIFY(!box->selectionItalic());
    QVERIFY(screen->bodyChanged());
}

void FreeTextScreenTest::theSaveButtonFlashesAfterMoreThanThreeChanges() {
    FreeTextFixture fixture;
    auto screen = openScreen(fixture);
    auto* save = control<QPushButton>(screen.get(), "SSCommand1");
    // The save button's ButtonText palette colour shows which phase of the flash it is in.
    const auto caption = [&] { return save->palette().color(QPalette::ButtonText); };
    QTest::keyClicks(editor(screen.get()), QStringLiteral("ab")); // 3 changes with the fill
    // 1200 ms covers two 500 ms ticks, so a flash would have shown red by now if three changes
    // were enough.
    QTest::qWait(1200);
    QVERIFY(caption() != QColor(255, 0, 0));
    // The fourth change (fill, "a", "b", "c") starts the flash, which turns red and then back to
    // black, each within 2 s.
    QTest::keyClicks(editor(screen.get()), QStringLiteral("c"));
    QTRY_COMPARE_WITH_TIMEOUT(caption(), QColor(255, 0, 0), 2000);
    QTRY_COMPARE_WITH_TIMEOUT(caption(), QColor(Qt::black), 2000);
    // Saving stops the flash on black, and it stays black through two more ticks.
    clickSave(screen.get());
    QCOMPARE(caption(), QColor(Qt::black));
    QTest::qWait(1200);
    QCOMPARE(caption(), QColor(Qt::black));
    // The next change starts it again.
    QTest::keyClicks(editor(screen.get()), QStringLiteral("d"));
    QTRY_COMPARE_WITH_TIMEOUT(caption(), QColor(255, 0, 0), 2000);
    // Five changes: the fill plus "a", "b", "c" and "d". Saving stopped the flash without
    // resetting the count, so one more change restarts it.
    QCOMPARE(screen->changeCount(), 5);
}

void FreeTextScreenTest::resizingPlacesTheEditorAndKeepsItsFormatting() {
    FreeTextFixture fixture;
    auto screen = openScreen(fixture);
    RichTextBox* box = editor(screen.get());
    box->select(6, 3);
    box->setSelectionBold(true);
    // The RTF and change count are taken after the bold edit, so the resize must leave both
    // untouched.
    const QByteArray rtf = box->rtf();
    const int changes = screen->changeCount();
    screen->resize(900, 640);
    // At 900×640 the editor sits at (33, 80) and is 833×540, so it keeps 34 px to the right and 20
    // px below.
    QCOMPARE(box->geometry(), QRect(33, 80, 900 - 67, 640 - 100));
    // The inner margins are 50 on each side after the resize.
    QCOMPARE(box->leftInnerMargin(), 50);
    QCOMPARE(box->rightInnerMargin(), 50);
    QCOMPARE(box->rtf(), rtf);
    QCOMPARE(box->selectionStart(), 6);
    QCOMPARE(box->selectionLength(), 3);
    // Relaying out the editor is not counted as an edit.
    QCOMPARE(screen->changeCount(), changes);
}

void FreeTextScreenTest::helpTextIsExact() {
    FreeTextFixture fixture;
    auto screen = openScreen(fixture);
    QTest::mouseClick(control<QPushButton>(screen.get(), "cmdEdit"), Qt::LeftButton);
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(messages[0].title, QStringLiteral("Expert System (VELM)"));
    QCOMPARE(messages[0].icon, MessageIcon::Information);
    // The text is compared verbatim, including its \r pairs and doubled spaces, so any change in
    // wording fails this test.
    QCOMPARE(messages[0].text,
             QStringLiteral(
                 "In this screen you can view the selected syndrome comments/free text. You can "
                 "add/edit free text for the selcted syndrome as needed. You can also use "
                 "different fonts and text styles. Just select the text and select your font "
                 "option from under the font menu. \r\rIf you are entring a large piece of text "
                 "it is best if you type your entry in a word processor in the format you wish. "
                 "Select the text you have typed and press the copy button in your word "
                 "processor. Now turn to the VELM Free Text Box. Position the cursor at the place "
                 "you want to put your text and press Ctrl-V key to paste your entry.\r\rPlease "
                 "do not insert pictures or tables in this box.\r\rYou have to save the text "
                 "changes to the VELM database when asked. Otherwise  the added/amended text for "
                 "the selected syndrome will be lost.\r\rPress F1 for additional help.\r\r"));
}

void FreeTextScreenTest::theOpenerUsesTheEditingState() {
    FreeTextFixture fixture;
    fixture.makeCurrent(1, "Alport");
    QString shown;
    QString caption;
    // The zero-delay callback is queued before openFreeText. It runs inside the form's modal loop,
    // records the visible RichEditForm's text and title, then rejects it so that openFreeText
    // returns.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "RichEditForm" && w->isVisible()) {
                shown = editor(static_cast<RichEditForm*>(w))->plainText();
                caption = w->windowTitle();
                // The form is rejected through QDialog, so leaving this way shows no save
                // question, as the empty records confirm.
                static_cast<QDialog*>(w)->reject();
            }
        }
    });
    openFreeText(fixture.context, nullptr);
    // Alport's body turns \tab into a tab character and starts with the newline of the \par after
    // its marker.
    QCOMPARE(shown, QStringLiteral("\nAlport text\there"));
    QCOMPARE(caption, QStringLiteral("VELM - Alport:  Free Text"));
    QVERIFY(fixture.dialogs.records().empty());
}

void FreeTextScreenTest::fitsTheDisplay() {
    FreeTextFixture fixture;
    // A longer Marfan body mixing bold, italic, underline, two sizes and both fonts fills the
    // editor for the layout check.
    fixture.writeDocument(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation Serif;}}"
        "\\pard\\f0\\fs24 {\\b !Marfan!}\\par"
        "{\\b\\fs28 Marfan syndrome}\\par"
        "\\pard Ocular: {\\i ectopia lentis} (usually upwards and temporal), axial myopia, "
        "flat cornea, retinal detachment.\\par "
        "Systemic: tall stature, arachnodactyly, {\\ul aortic root dilatation}, mitral valve "
        "prolapse.\\par"
        "{\\f1 Inheritance autosomal dominant; about a quarter of cases are new "
        "mutations.}!Z!\\par}");
    auto screen = openScreen(fixture);
    checkGeometry(screen.get(), QStringLiteral("free-text.png"));
}

VELM_QTEST_MAIN(FreeTextScreenTest)
#include "free_text_screen_test.moc"
