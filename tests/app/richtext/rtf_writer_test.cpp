// What the writer puts out: 7-bit escapes, tables, and text kept in one piece.

#include "richtext/char_attributes.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace velm {
namespace {

// text is UTF-8 input; rtf is the exact escaped output expected.
struct EscapeCase {
    const char* text; // UTF-8
    const char* rtf;
};

TEST(RtfEscapedText, EscapesEverythingBeyondPrintableAscii) {
    const EscapeCase cases[] = {
        {"plain text 123", "plain text 123"},
        {"{brace} back\\slash", "\\{brace\\} back\\\\slash"},
        {"tab\there", "tab\\tab here"},
        {"caf\u00e9 \u20ac", "caf\\'e9 \\'80"},
        {"\u00a0\u00ad\u2011", "\\~\\-\\_"},
        {"\u03a9", "\\u937?"},
        {"\u4e2d", "\\u20013?"},
        {"\uffe0", "\\u-32?"},
        {"\U0001F600", "\\u-10179?\\u-8704?"},
        {"\u2028", "\\line "},
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(rtfEscapedText(QString::fromUtf8(c.text)).toStdString(), c.rtf) << c.text;
    }
}

TEST(RtfWriter, TextOfOneFormatIsWrittenInOnePiece) {
    // A word of the text is found in the RTF as rtfEscapedText() writes it, even when the
    // document was built in many small insertions.
    QTextDocument document;
    // The bold word is inserted one character at a time, to check that adjacent runs of equal
    // format are merged before writing.
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("intro\n");
    for (const QChar ch : QString::fromUtf8("!Müller {syndrome}!")) {
        cursor.insertText(QString(ch), bold);
    }
    cursor.insertText("body!Z!");
    const QByteArray rtf = writeRtf(document);
    EXPECT_TRUE(rtf.contains(rtfEscapedText(QString::fromUtf8("!Müller {syndrome}!"))))
        << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("body!Z!")) << rtf.toStdString();
}

TEST(RtfWriter, WritesFontAndColourTables) {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("a",
                      charFormatFor({"Liberation Serif", 10, false, false, false, false, Qt::red}));
    cursor.insertText(
        "b", charFormatFor({"Liberation Mono", 11, true, false, false, false, QColor(1, 2, 3)}));
    const QByteArray rtf = writeRtf(document);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(" Liberation Serif;}")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(" Liberation Mono;}")) << rtf.toStdString();
    // The table's first entry is empty, which stands for automatic colour, so red and (1,2,3) are
    // written as entries 1 and 2.
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;\\red1\\green2\\blue3;}"))
        << rtf.toStdString();
    EXPECT_TRUE(rtf.endsWith("\\par\n}")) << rtf.toStdString();
}

// The image's object character must not reach the reader as text.
TEST(RtfWriter, ImagesAreLeftOutAndTheTextAroundThemKept) {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("before");
    QTextImageFormat image;
    image.setName("picture.png");
    cursor.insertImage(image);
    cursor.insertText("after");
    QTextDocument copy;
    loadRtf(copy, writeRtf(document));
    EXPECT_EQ(copy.toPlainText().toStdString(), "beforeafter");
}

// -5..99 is clamped to the whole text, and a reversed range such as 2..1 yields no text.
TEST(RtfWriter, RangesOutsideTheDocumentAreClamped) {
    QTextDocument document;
    QTextCursor(&document).insertText("abc");
    QTextDocument copy;
    loadRtf(copy, writeRtf(document, -5, 99));
    EXPECT_EQ(copy.toPlainText().toStdString(), "abc");
    loadRtf(copy, writeRtf(document, 2, 1));
    EXPECT_EQ(copy.toPlainText().toStdString(), "");
}

} // namespace
} // namespace velm
