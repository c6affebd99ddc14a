// The text control: offsets that agree with the plain-text view, selection RTF,
// selection attributes, change notification, keys and paste.

#include "app/richtext/rich_text_box.h"
#include "document_comparison.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velm {
namespace {

// Several paragraphs, tabs, a line break, an empty paragraph and mixed formatting.
const QByteArray kSample = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation Serif;}}"
                           "{\\colortbl;\\red200\\green0\\blue0;}"
                           "\\pard\\qc{\\b Title}\\par"
                           "\\pard one\\tab two\\tab\\tab three\\par"
                           "\\par"
                           "{\\f1\\fs32 big \\i serif}\\line next\\tab {\\cf1 red} caf\\'e9\\par "
                           "last {\\ul line}}";

// selectedText marks paragraph breaks with U+2029 and line breaks with U+2028; both become '\n' so
// the result matches the plain-text view.
QString selectedPlain(const RichTextBox& box) {
    QString text = box.textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

TEST(RichTextBoxOffsets, PlainTextViewHasOneCharacterPerPosition) {
    RichTextBox box;
    box.replaceRtf(kSample);
    const QString text = box.plainText();
    EXPECT_EQ(test::toStd(text),
              "Title\none\ttwo\t\tthree\n\nbig serif\nnext\tred caf\u00e9\nlast line");
    // characterCount includes the document's final paragraph separator, so one character per
    // position makes the view one shorter.
    EXPECT_EQ(text.size(), box.document()->characterCount() - 1);
}

TEST(RichTextBoxOffsets, SearchPositionMinusOneSelectsThatText) {
    RichTextBox box;
    box.replaceRtf(kSample);
    const QString text = box.plainText();
    // The needles cross formatting changes, a line break and paragraph breaks; for example, "é\nl"
    // spans the end of one paragraph and the start of the next.
    for (const QString& needle :
         {QString("Title"), QString("one"), QString("three"), QString("\n\nbig"), QString("serif"),
          QString("next\tred"), QString::fromUtf8("caf\u00e9"), QString("line"),
          QString::fromUtf8("\u00e9\nl")}) {
        // indexOf gives -1 for a missing needle, so found becomes 0 and the assertion stops the
        // test.
        const qsizetype found = text.indexOf(needle) + 1; // one-based, as searches report
        ASSERT_GT(found, 0) << test::toStd(needle);
        box.select(static_cast<int>(found - 1), static_cast<int>(needle.size()));
        EXPECT_EQ(box.selectionStart(), found - 1);
        EXPECT_EQ(box.selectionLength(), needle.size());
        EXPECT_EQ(test::toStd(selectedPlain(box)), test::toStd(needle));

        QTextDocument piece;
        QTextCursor cursor(&piece);
        // The selection's RTF, read alone into an empty document, must give back exactly the
        // selected text.
        insertRtf(cursor, box.selectedRtf());
        EXPECT_EQ(test::toStd(piece.toPlainText()), test::toStd(needle));
    }
}

TEST(RichTextBoxOffsets, SelectionIsClampedToTheContent) {
    RichTextBox box;
    box.replacePlainText("abc");
    // On "abc", a start of 2 leaves one character, so the length is clamped from 50 to 1.
    box.select(2, 50);
    EXPECT_EQ(box.selectionStart(), 2);
    EXPECT_EQ(box.selectionLength(), 1);
    // A negative start is clamped to 0 and the length 2 is kept.
    box.select(-4, 2);
    EXPECT_EQ(box.selectionStart(), 0);
    EXPECT_EQ(box.selectionLength(), 2);
    // A start past the end goes to 3, the end, with an empty selection.
    box.setSelectionStart(99);
    EXPECT_EQ(box.selectionStart(), 3);
    EXPECT_EQ(box.selectionLength(), 0);
    box.setSelectionStart(1);
    // The length counts from the start set just before, which gives "b".
    box.setSelectionLength(1);
    EXPECT_EQ(test::toStd(selectedPlain(box)), "b");
}

TEST(RichTextBoxPlainText, ReplacingSetsUnformattedTextWithOneCharacterPerBreak) {
    RichTextBox box;
    box.replaceRtf("{\\rtf1 {\\b bold}}");
    // Each of \r\n, \r and \n becomes one break, and the old bold formatting is gone.
    box.replacePlainText("line 1\r\nline 2\rline 3\nend");
    EXPECT_EQ(test::toStd(box.plainText()), "line 1\nline 2\nline 3\nend");
    box.select(0, 4);
    EXPECT_FALSE(box.selectionBold());
}

TEST(RichTextBoxRtf, WholeContentReadsBackUnchanged) {
    RichTextBox box;
    box.replaceRtf(kSample);
    RichTextBox copy;
    copy.replaceRtf(box.rtf());
    // Reading the written RTF back gives the same text, attributes and paragraph formats, and
    // writing it again gives the same bytes.
    EXPECT_EQ(test::documentDifference(*box.document(), *copy.document()), "");
    EXPECT_EQ(copy.rtf(), box.rtf());
}

TEST(RichTextBoxRtf, AppendingPiecesAtTheEndGivesTheirConcatenation) {
    RichTextBox source;
    source.replaceRtf(kSample);
    const int end = static_cast<int>(source.plainText().size());
    // The cuts fall inside words (3, 19, 30, 35), just before and after paragraph breaks (5, 6,
    // 20), and at 21, the empty paragraph. The piece from 5 to 6 is only the break after "Title".
    const int cuts[] = {0, 3, 5, 6, 19, 20, 21, 30, 35, end};

    // Appended with the caret moved to the end each time, and appended one after
    // another without touching the caret.
    for (const bool moveCaret : {true, false}) {
        RichTextBox combined;
        for (std::size_t i = 0; i + 1 < std::size(cuts); ++i) {
            source.select(cuts[i], cuts[i + 1] - cuts[i]);
            if (moveCaret) {
                combined.setSelectionStart(static_cast<int>(combined.plainText().size()));
            }
            combined.replaceSelectedRtf(source.selectedRtf());
        }
        EXPECT_EQ(test::documentDifference(*source.document(), *combined.document()), "")
            << test::describeDocument(*combined.document());
        EXPECT_EQ(combined.rtf(), source.rtf());
    }
}

TEST(RichTextBoxRtf, ReplacingTheSelectionKeepsTheRest) {
    RichTextBox box;
    box.replaceRtf("{\\rtf1 keep {\\b OLD} keep}");
    box.select(5, 3);
    // The inserted text keeps its own italic formatting and does not take the bold of the replaced
    // "OLD".
    box.replaceSelectedRtf("{\\rtf1 {\\i new}}");
    EXPECT_EQ(test::toStd(box.plainText()), "keep new keep");
    box.select(5, 3);
    EXPECT_TRUE(box.selectionItalic());
    EXPECT_FALSE(box.selectionBold());
}

// ---- selection attributes ---------------------------------------------------------

const QByteArray kMixed =
    "{\\rtf1{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation Serif;}}"
    "\\f0\\fs20 {\\b\\i\\ul\\strike all}{\\b b}{\\f1 s}{\\fs40 L}plain\\par next}";

// One selection and the attributes expected for it. An empty font name or a size of 0 is what a
// selection with mixed values reads as.
struct AttributeCase {
    int start;
    int length;
    bool bold, italic, underline, strike;
    const char* font;
    double size;
};

TEST(RichTextBoxAttributes, MixedAttributesReadAsOffEmptyAndZero) {
    // Text: "allbsLplain\nnext"
    const AttributeCase cases[] = {
        {0, 3, true, true, true, true, "Liberation Sans", 10},      // uniform
        {0, 4, true, false, false, false, "Liberation Sans", 10},   // bold throughout
        {3, 2, false, false, false, false, "", 10},                 // bold mixed, font mixed
        {4, 2, false, false, false, false, "", 0},                  // font and size mixed
        {6, 10, false, false, false, false, "Liberation Sans", 10}, // across a paragraph
        {5, 1, false, false, false, false, "Liberation Sans", 20},
        {0, 16, false, false, false, false, "", 0}, // everything
    };
    RichTextBox box;
    box.replaceRtf(kMixed);
    ASSERT_EQ(test::toStd(box.plainText()), "allbsLplain\nnext");
    // "L" is \fs40, forty half points, hence the 20 in the case at position 5. "bs" mixes bold and
    // fonts, and "sL" mixes font and size.
    for (const AttributeCase& c : cases) {
        box.select(c.start, c.length);
        SCOPED_TRACE(testing::Message() << "selection " << c.start << "+" << c.length);
        EXPECT_EQ(box.selectionBold(), c.bold);
        EXPECT_EQ(box.selectionItalic(), c.italic);
        EXPECT_EQ(box.selectionUnderline(), c.underline);
        EXPECT_EQ(box.selectionStrikeOut(), c.strike);
        EXPECT_EQ(test::toStd(box.selectionFontName()), c.font);
        EXPECT_EQ(box.selectionFontSize(), c.size);
    }
}

TEST(RichTextBoxAttributes, WithNothingSelectedTheCaretsAttributesAreRead) {
    RichTextBox box;
    box.replaceRtf(kMixed);
    box.setSelectionStart(4); // behind the bold "b"
    // With no selection, the attributes are those of the character before the caret, the bold "b"
    // at 3.
    EXPECT_TRUE(box.selectionBold());
    EXPECT_FALSE(box.selectionItalic());
}

TEST(RichTextBoxAttributes, SettingAppliesToTheWholeSelection) {
    RichTextBox box;
    box.replaceRtf(kMixed);
    // Eleven characters cover "allbsLplain" but not the paragraph break or "next".
    box.select(0, 11);
    box.setSelectionBold(true);
    box.setSelectionItalic(true);
    box.setSelectionUnderline(true);
    box.setSelectionStrikeOut(true);
    box.setSelectionFontName("Liberation Mono");
    box.setSelectionFontSize(13.5);
    EXPECT_TRUE(box.selectionBold());
    EXPECT_TRUE(box.selectionItalic());
    EXPECT_TRUE(box.selectionUnderline());
    EXPECT_TRUE(box.selectionStrikeOut());
    EXPECT_EQ(test::toStd(box.selectionFontName()), "Liberation Mono");
    EXPECT_EQ(box.selectionFontSize(), 13.5);

    // Turning two attributes off leaves the others set, so italic stays.
    box.setSelectionBold(false);
    box.setSelectionUnderline(false);
    EXPECT_FALSE(box.selectionBold());
    EXPECT_FALSE(box.selectionUnderline());
    EXPECT_TRUE(box.selectionItalic());
    // The text behind the selection is untouched.
    box.select(12, 4);
    EXPECT_FALSE(box.selectionItalic());
    EXPECT_EQ(test::toStd(box.selectionFontName()), "Liberation Sans");
}

// ---- change notification ----------------------------------------------------------

TEST(RichTextBoxChanges, EveryProgrammaticChangeIsNotifiedOnce) {
    RichTextBox box;
    // The spy counts textChanged; count reads the number and resets it, so each step is checked on
    // its own.
    QSignalSpy changes(&box, &QTextEdit::textChanged);
    const auto count = [&] {
        const auto n = changes.count();
        changes.clear();
        return n;
    };
    box.replaceRtf(kSample);
    EXPECT_EQ(count(), 1);
    box.replacePlainText("a\nb\nc");
    EXPECT_EQ(count(), 1);
    // "a\nb\nc" is five characters, so 5 puts the caret at the end.
    box.setSelectionStart(5);
    box.replaceSelectedRtf("{\\rtf1 {\\b x}\\par y}");
    EXPECT_EQ(count(), 1);
    box.select(0, 3);
    // Selecting alone changes no text and emits nothing.
    EXPECT_EQ(count(), 0);
    box.setSelectionBold(true);
    EXPECT_EQ(count(), 1);
    box.setSelectionFontName("Liberation Serif");
    EXPECT_EQ(count(), 1);
    box.setInnerMargins(50, 50);
    box.setTabStopsInDialogUnits({20, 20});
    // Margins and tab stops concern layout only and must not count as changes.
    EXPECT_EQ(count(), 0);
    box.replaceRtf("");
    // Emptying the content still counts as one change.
    EXPECT_EQ(count(), 1);
}

TEST(RichTextBoxChanges, EachTypedKeyIsOneChange) {
    RichTextBox box;
    QSignalSpy changes(&box, &QTextEdit::textChanged);
    QTest::keyClicks(&box, "abc");
    // Each key click gives its own notification.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(test::toStd(box.plainText()), "abc");
}

// ---- keys -----------------------------------------------------------------------

TEST(RichTextBoxKeys, TheScreenSeesEnterFirstAndMayKeepItFromTheControl) {
    RichTextBox box;
    box.replacePlainText("ab");
    box.setSelectionStart(1);
    QList<int> seen;
    bool swallowEnter = true;
    // The test expects keyDown before the control handles the key; accepting the event keeps the
    // key from the control.
    QObject::connect(&box, &RichTextBox::keyDown, [&](QKeyEvent* event) {
        seen.append(event->key());
        if (swallowEnter && event->key() == Qt::Key_Return) {
            event->accept();
        }
    });
    QTest::keyClick(&box, Qt::Key_Return);
    // With the event accepted, Enter inserts nothing.
    EXPECT_EQ(test::toStd(box.plainText()), "ab");
    swallowEnter = false;
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(test::toStd(box.plainText()), "a\nb");
    // The handler saw both presses, including the one it swallowed.
    EXPECT_EQ(seen, (QList<int>{Qt::Key_Return, Qt::Key_Return}));
}

TEST(RichTextBoxKeys, EscapeReachesTheScreenAndClosesTheDialog) {
    QDialog dialog;
    auto* box = new RichTextBox(&dialog); // owned by the dialog
    QVBoxLayout layout(&dialog);
    layout.addWidget(box);
    int escapesSeen = 0;
    QObject::connect(box, &RichTextBox::keyDown,
                     [&](QKeyEvent* event) { escapesSeen += event->key() == Qt::Key_Escape; });
    dialog.show();
    box->setFocus();
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    // Escape is reported through keyDown and still reaches the dialog, which rejects.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(escapesSeen, 1);
    EXPECT_EQ(rejected.count(), 1);
}

// ---- paste ----------------------------------------------------------------------

TEST(RichTextBoxPaste, CtrlVPastesRtfFromTheClipboardAtTheCaret) {
    RichTextBox box;
    box.replacePlainText("[]");
    box.setSelectionStart(1);
    auto* data = new QMimeData; // the clipboard takes ownership
    data->setText("plain version");
    data->setData("text/rtf", "{\\rtf1 {\\b bold} text}");
    // The clipboard offers both plain text and RTF.
    QApplication::clipboard()->setMimeData(data);
    QSignalSpy changes(&box, &QTextEdit::textChanged);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    // The RTF is pasted, not the plain text.
    EXPECT_EQ(test::toStd(box.plainText()), "[bold text]");
    EXPECT_EQ(changes.count(), 1);
    // The caret sits at 1 plus the nine pasted characters.
    EXPECT_EQ(box.selectionStart(), 10); // the caret is behind the pasted text
    box.select(1, 4);
    EXPECT_TRUE(box.selectionBold());
}

TEST(RichTextBoxPaste, HtmlIsPastedWithoutTablesOrImages) {
    RichTextBox box;
    auto* data = new QMimeData; // the clipboard takes ownership
    data->setHtml("<p>before</p><table><tr><td>a</td><td>b</td></tr></table>"
                  "<img src='x.png'><p><b>after</b></p>");
    QApplication::clipboard()->setMimeData(data);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    const QString text = box.plainText();
    EXPECT_TRUE(text.startsWith("before")) << test::toStd(text);
    EXPECT_TRUE(text.endsWith("after")) << test::toStd(text);
    // The size check keeps the rule of one character per position after the paste.
    EXPECT_EQ(text.size(), box.document()->characterCount() - 1);
    // Tables are frames in a QTextDocument, so having no child frame means the table was dropped.
    EXPECT_EQ(box.document()->rootFrame()->childFrames().size(), 0);
}

TEST(RichTextBoxPaste, CopyOffersRtfOfTheSelection) {
    RichTextBox box;
    box.replaceRtf("{\\rtf1 a{\\b bc}d}");
    box.select(1, 2);
    box.copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // RTF must be on the clipboard; the plain text "bc" is expected alongside it.
    ASSERT_TRUE(data->hasFormat("text/rtf"));
    QTextDocument pasted;
    loadRtf(pasted, data->data("text/rtf"));
    EXPECT_EQ(test::toStd(pasted.toPlainText()), "bc");
    EXPECT_EQ(test::toStd(data->text()), "bc");
}

// ---- margins and tab stops --------------------------------------------------------

TEST(RichTextBoxLayout, MarginsSurviveReplacingTheContent) {
    RichTextBox box;
    // Margins set before loading must survive both ways of replacing the content.
    box.setInnerMargins(50, 50);
    box.replaceRtf(kSample);
    box.replacePlainText("x");
    EXPECT_EQ(box.leftInnerMargin(), 50);
    EXPECT_EQ(box.rightInnerMargin(), 50);
}

TEST(RichTextBoxLayout, TwoTabStopsAtTwentyDialogUnits) {
    RichTextBox box;
    box.setTabStopsInDialogUnits({20, 20});
    const QList<QTextOption::Tab> tabs = box.document()->defaultTextOption().tabs();
    ASSERT_EQ(tabs.size(), 2);
    // Both stops are expected at the pixel value of 20 dialog units, which must be positive.
    const double expected = box.dialogUnitsToPixels(20);
    EXPECT_GT(expected, 0);
    EXPECT_DOUBLE_EQ(tabs[0].position, expected);
    EXPECT_DOUBLE_EQ(tabs[1].position, expected);
    // Twenty dialog units are five average characters.
    EXPECT_DOUBLE_EQ(box.dialogUnitsToPixels(4) * 5, expected);
}

} // namespace
} // namespace velm
