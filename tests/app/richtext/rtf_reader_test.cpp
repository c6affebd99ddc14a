// Reading RTF: text, escapes, skipped destinations, formatting, and malformed input.

#include "document_comparison.h"
#include "richtext/char_attributes.h"
#include "richtext/plain_text_view.h"
#include "richtext/rtf_reader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <gtest/gtest.h>

namespace velm {
namespace {

QString readText(const QByteArray& rtf) {
    QTextDocument document;
    loadRtf(document, rtf);
    return plainTextView(document);
}

// Attributes of the character at `position` (zero-based).
CharAttributes attributesAt(const QTextDocument& document, int position) {
    // QTextCursor only takes a non-const document pointer; the cursor is only read from here, so
    // the document is not changed.
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    // A cursor's charFormat() is the format of the character just before it, so the cursor goes
    // one past the wanted character. Example: position 0 puts the cursor at 1, which reads the
    // first character.
    cursor.setPosition(position + 1);
    // The document's default font is passed along with the character format.
    return charAttributes(cursor.charFormat(), document.defaultFont());
}

// One parsing case: name labels the test, rtf is the raw input bytes and text is the expected
// plain-text view of the loaded document.
struct TextCase {
    const char* name;
    QByteArray rtf;
    QString text;
};

// gtest calls this to print a parameter in failure output, so only the case name is shown instead
// of a dump of its bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class RtfReaderText : public ::testing::TestWithParam<TextCase> {};

// Each case loads into a fresh document inside readText, so no font table, code page or group
// state carries over between cases.
TEST_P(RtfReaderText, ReadsTheExpectedText) {
    EXPECT_EQ(test::toStd(readText(GetParam().rtf)), test::toStd(GetParam().text));
}

const TextCase kTextCases[] = {
    {"plain", "{\\rtf1\\ansi Hello world}", "Hello world"},
    {"paragraphs", "{\\rtf1 a\\par b\\par c}", "a\nb\nc"},
    {"final par ends the last paragraph", "{\\rtf1 a\\par b\\par }", "a\nb"},
    {"two final pars leave one empty paragraph", "{\\rtf1 a\\par\\par}", "a\n"},
    {"only a par", "{\\rtf1 \\par}", ""},
    {"backslash newline is a par", "{\\rtf1 a\\\nb}", "a\nb"},
    {"line and tab", "{\\rtf1 a\\line b\\tab c}", "a\nb\tc"},
    {"raw line ends are ignored", "{\\rtf1 ab\r\ncd\nef}", "abcdef"},
    {"escaped specials", "{\\rtf1 \\{\\}\\\\}", "{}\\"},
    {"delimiter space belongs to the word", "{\\rtf1 \\b  two}", " two"},
    {"hex escape in Windows-1252", "{\\rtf1 caf\\'e9 \\'80\\'93}", QString::fromUtf8("café €“")},
    {"hex escape in another code page", "{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}",
     QString::fromUtf8("Аб")},
    {"hex escape in the code page of the font's character set",
     "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset161 Arial Greek;}"
     "{\\f2\\fcharset204 Arial Cyr;}}\\f1 \\'e1\\f0 \\'e1{\\f2 \\'c0}\\'c0}",
     QString::fromUtf8("αáАÀ")},
    {"unicode with fallback", "{\\rtf1 \\u233?t\\u8364\\'80.}", QString::fromUtf8("ét€.")},
    {"unicode negative number", "{\\rtf1 \\u-3913?}", QString(QChar(char16_t(61623)))},
    {"uc2 skips two fallback characters", "{\\rtf1 \\uc2\\u20013\\'d6\\'d0x}",
     QString::fromUtf8("中x")},
    {"uc0 skips nothing", "{\\rtf1 \\uc0\\u233 x}", QString::fromUtf8("éx")},
    {"uc is scoped to its group", "{\\rtf1 {\\uc2 \\u233 ab}\\u233 cd}", QString::fromUtf8("ééd")},
    {"fallback skipping stops at a group end", "{\\rtf1 \\uc3\\u233{x}yz}",
     QString::fromUtf8("éxyz")},
    {"surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", QString::fromUtf8("😀")},
    {"lone surrogate is replaced", "{\\rtf1 \\u-10179?x}", QString::fromUtf8("\uFFFDx")},
    {"non-breaking space, soft and hard hyphen", "{\\rtf1 a\\~b\\-c\\_d}",
     QString::fromUtf8("a\u00a0b\u00adc\u2011d")},
    {"named punctuation", "{\\rtf1 \\lquote\\rquote\\ldblquote\\rdblquote\\emdash\\endash\\bullet}",
     QString::fromUtf8("‘’“”—–•")},
    {"font and colour tables are not text",
     "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}x}", "x"},
    {"ignorable destination", "{\\rtf1 a{\\*\\unknown hidden {nested}}b}", "ab"},
    {"info and stylesheet", "{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}x}",
     "x"},
    {"picture skipped", "{\\rtf1 before{\\pict\\wmetafile8\\picw10 0102030405ff}after}",
     "beforeafter"},
    {"binary data skipped", "{\\rtf1 a{\\pict\\bin6 {{}}\\}}b}", "ab"},
    {"shape and object skipped", "{\\rtf1 a{\\shp{\\*\\shpinst x}{\\shprslt y}}{\\object z}b}",
     "ab"},
    {"header and footer skipped", "{\\rtf1{\\header head}{\\footer foot}body}", "body"},
    {"field result kept, instruction dropped",
     "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}} here}",
     "see link here"},
    {"table cells become tabs and rows paragraphs",
     "{\\rtf1 \\trowd\\cellx100\\cellx200\\intbl a\\cell b\\cell\\row\\pard after}", "a\tb\nafter"},
    {"empty table cells are kept", "{\\rtf1 \\trowd a\\cell\\cell c\\cell\\row}", "a\t\tc"},
    {"text behind the document is ignored", "{\\rtf1 a}b{c}", "a"},
    {"not RTF is read as plain text", "Hello\r\nW\xf6rld\rend",
     QString::fromUtf8("Hello\nWörld\nend")},
    {"leading blanks before the header", "  \r\n{\\rtf1 x}", "x"},
};

// gtest parameter names may hold only letters, digits and underscores and must be unique, so each
// other character becomes '_'. For example, "only a par" becomes only_a_par. Two case names
// differing only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderText, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name)) {
                                 // The cast to unsigned char keeps isalnum defined for bytes above
                                 // 0x7F.
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// Malformed input never crashes and keeps what could be read.
const TextCase kMalformedCases[] = {
    {"missing closing braces", "{\\rtf1 abc{\\b def", "abcdef"},
    {"stray closing braces", "{\\rtf1 a}}}}b", "a"},
    {"backslash at the end", "{\\rtf1 a\\", "a"},
    {"truncated hex escape", "{\\rtf1 a\\'4", "a"},
    {"hex escape without digits", "{\\rtf1 a\\'zzb}", "azzb"},
    {"huge numbers", "{\\rtf1\\fs99999999999999999999\\li-99999999999999\\cf999999999999 big}",
     "big"},
    {"huge unicode", "{\\rtf1 \\u99999999999 x}", QString(QChar::ReplacementCharacter)},
    {"huge binary length", "{\\rtf1 a\\bin999999999 bcd}", "a"},
    {"negative binary length", "{\\rtf1 a\\bin-5 b}", "ab"},
    {"huge uc", "{\\rtf1 \\uc999999999\\u233 abcdefghijklmnopqrstuvwxyz}",
     QString::fromUtf8("éqrstuvwxyz")},
    {"negative uc", "{\\rtf1 \\uc-4\\u233 ab}", QString::fromUtf8("éab")},
    {"over-long control word", "{\\rtf1 \\averyveryveryverylongcontrolwordthatgoesonandon12 t}",
     "t"},
    {"NUL and control bytes",
     QByteArray("{\\rtf1 a\0b\x01\x7f"
                "c}",
                14),
     "abc"},
    {"frame and object characters refused", "{\\rtf1 a\\u65532?\\u65533?\\u64976?b}",
     QString::fromUtf8("a\uFFFDb")},
    {"unterminated font table", "{\\rtf1{\\fonttbl{\\f0 Arial", ""},
    {"colour table without semicolons", "{\\rtf1{\\colortbl\\red255}\\cf1 x}", "x"},
};

// Uses the same TextCase shape and comparison as the well-formed cases, but the suite is kept
// apart so failures name malformed input.
class RtfReaderMalformed : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfReaderMalformed, KeepsWhatCouldBeRead) {
    EXPECT_EQ(test::toStd(readText(GetParam().rtf)), test::toStd(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderMalformed, ::testing::ValuesIn(kMalformedCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// 100000 opening braces: the expected text drops "deep" but keeps what lies around it. So past
// some depth, the content is discarded without ending the document early.
TEST(RtfReaderLimits, DeepNestingNeitherCrashesNorLosesTheTextAroundIt) {
    QByteArray rtf = "{\\rtf1 before";
    rtf += QByteArray(100000, '{') + "deep" + QByteArray(100000, '}');
    rtf += "after}";
    EXPECT_EQ(test::toStd(readText(rtf)), "beforeafter");
}

// At a depth of 200, text and formatting are still kept. Position 0 is the bold 'i'. Position 6 is
// the 'o' of "outer", after all 200 groups have closed and restored non-bold.
TEST(RtfReaderLimits, ModeratelyNestedGroupsAreRead) {
    QByteArray rtf = "{\\rtf1 ";
    rtf += QByteArray(200, '{') + "\\b inner" + QByteArray(200, '}') + " outer}";
    QTextDocument document;
    loadRtf(document, rtf);
    EXPECT_EQ(test::toStd(plainTextView(document)), "inner outer");
    EXPECT_TRUE(attributesAt(document, 0).bold);
    EXPECT_FALSE(attributesAt(document, 6).bold);
}

// \fs counts half-points. The expectations clamp every size into 0.5 to 1638 points: huge values
// go to the top, and zero and negative values go to the bottom.
TEST(RtfReaderLimits, AbsurdSizesAreClamped) {
    QTextDocument document;
    loadRtf(document, "{\\rtf1\\fs99999999 a\\fs0 b\\fs-4 c}");
    EXPECT_EQ(attributesAt(document, 0).pointSize, 1638.0);
    EXPECT_EQ(attributesAt(document, 1).pointSize, 0.5);
    EXPECT_EQ(attributesAt(document, 2).pointSize, 0.5);
}

// ---- formatting ------------------------------------------------------------------

constexpr const char* kTables =
    "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
    "{\\f1\\fswiss\\fprq2{\\*\\panose 020b0604020202020204}Arial;}{\\f2 Caf\\'e9 Mono;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}";

TEST(RtfReaderFormatting, CharacterFormatsAndTheirScope) {
    QTextDocument document;
    loadRtf(document, QByteArray(kTables) +
                          "d{\\b b{\\i bi}}{\\ul u\\ulnone n\\ul0 n\\ul1 u}{\\strike s\\strike0 n}"
                          "{\\f0\\fs20 t}{\\f2\\fs31 m}{\\cf1 r\\cf2 g\\cf0 a\\cf9 x}"
                          "{\\b\\i\\ul\\f0\\cf1\\plain p}}");
    ASSERT_EQ(test::toStd(plainTextView(document)), "dbbiunnusntmrgaxp");

    // An empty colour means automatic, not black.
    struct Expectation {
        int position;
        QString family;
        double size;
        bool bold, italic, underline, strike;
        std::optional<QColor> colour;
    };
    const Expectation expectations[] = {
        {0, "Arial", 12, false, false, false, false, {}}, // \deff1
        {1, "Arial", 12, true, false, false, false, {}},
        {2, "Arial", 12, true, true, false, false, {}},
        {4, "Arial", 12, false, false, true, false, {}},
        {5, "Arial", 12, false, false, false, false, {}},
        {6, "Arial", 12, false, false, false, false, {}},
        {7, "Arial", 12, false, false, true, false, {}},
        {8, "Arial", 12, false, false, false, true, {}},
        {9, "Arial", 12, false, false, false, false, {}},
        {10, "Times New Roman", 10, false, false, false, false, {}},
        {11, QString::fromUtf8("Café Mono"), 15.5, false, false, false, false, {}},
        {12, "Arial", 12, false, false, false, false, QColor(255, 0, 0)},
        {13, "Arial", 12, false, false, false, false, QColor(0, 128, 255)},
        {14, "Arial", 12, false, false, false, false, {}},
        {15, "Arial", 12, false, false, false, false, {}}, // no such colour: automatic
        {16, "Arial", 12, false, false, false, false, {}}, // \plain
    };
    // On failure the whole document's description is printed, so a wrong run boundary can be seen
    // in context.
    for (const Expectation& e : expectations) {
        const CharAttributes a = attributesAt(document, e.position);
        EXPECT_EQ(a, (CharAttributes{e.family, e.size, e.bold, e.italic, e.underline, e.strike,
                                     e.colour}))
            << "position " << e.position << ": " << test::describeDocument(document);
    }
}

// Here table entries are not in their own groups, so each entry ends at its ';' and the next \f
// starts the next one.
TEST(RtfReaderFormatting, FontTableWithoutEntryGroups) {
    QTextDocument document;
    loadRtf(document,
            "{\\rtf1{\\fonttbl\\f0\\fswiss Helvetica;\\f1\\fmodern Courier;}\\f1 c\\f0 h}");
    EXPECT_EQ(attributesAt(document, 0).family, "Courier");
    EXPECT_EQ(attributesAt(document, 1).family, "Helvetica");
}

// Paragraph properties belong to the paragraph whose \par follows them. \pard resets them, so the
// last paragraph falls back to left. Twips convert at 15 per pixel: \li300 gives 20, \ri150 gives
// 10 and \fi-75 gives -5. The unterminated "last" still makes a fourth block.
TEST(RtfReaderFormatting, ParagraphFormatsApplyAtTheParagraphMark) {
    QTextDocument document;
    loadRtf(document, "{\\rtf1 \\pard\\qc centred\\par\\pard\\qr\\li300\\ri150\\fi-75 right\\par"
                      "\\pard\\qj justified\\par \\pard last}");
    ASSERT_EQ(document.blockCount(), 4);
    const QTextBlock centred = document.findBlockByNumber(0);
    const QTextBlock right = document.findBlockByNumber(1);
    EXPECT_EQ(centred.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(right.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_DOUBLE_EQ(right.blockFormat().leftMargin(), 20.0); // 15 twips a pixel
    EXPECT_DOUBLE_EQ(right.blockFormat().rightMargin(), 10.0);
    EXPECT_DOUBLE_EQ(right.blockFormat().textIndent(), -5.0);
    EXPECT_EQ(document.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignJustify);
    EXPECT_EQ(document.findBlockByNumber(3).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
}

// Without a \par, "b" joins the centred paragraph at position 1. The piece's \qr is not applied,
// and the cursor ends after the inserted text, at 1+1=2.
TEST(RtfReaderInsert, TextWithoutParagraphMarkJoinsTheParagraphItLandsIn) {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    cursor.insertText("ac");
    cursor.setPosition(1);
    insertRtf(cursor, "{\\rtf1 \\pard\\qr b}");
    EXPECT_EQ(test::toStd(plainTextView(document)), "abc");
    EXPECT_EQ(cursor.position(), 2);
    EXPECT_EQ(document.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
}

// The cursor sits after "head|". The first inserted paragraph joins "head|" but takes \qr, because
// its own \par ends it. The cursor ends at 5+3+1+3+1=13, just before "tail".
TEST(RtfReaderInsert, ParagraphsThatEndInParTakeTheirOwnFormat) {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("head|tail");
    cursor.setPosition(5);
    // Two paragraph breaks and the \\par that ends the piece.
    insertRtf(cursor, "{\\rtf1 \\pard\\qr one\\par\\pard\\qc two\\par\\par}");
    EXPECT_EQ(test::toStd(plainTextView(document)), "head|one\ntwo\ntail");
    EXPECT_EQ(cursor.position(), 13);
    EXPECT_EQ(document.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(document.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
}

// Only the break after "one" is added, so "two" runs straight into "tail".
TEST(RtfReaderInsert, TheFinalParOfAPieceAddsNoBreak) {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("head|tail");
    cursor.setPosition(5);
    insertRtf(cursor, "{\\rtf1 one\\par two\\par}");
    EXPECT_EQ(test::toStd(plainTextView(document)), "head|one\ntwotail");
}

// The selection 5..9 covers "DROP", and the inserted text replaces it.
TEST(RtfReaderInsert, ReplacesTheSelection) {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("keep DROP keep");
    cursor.setPosition(5);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    insertRtf(cursor, "{\\rtf1 \\b new}");
    EXPECT_EQ(test::toStd(plainTextView(document)), "keep new keep");
}

// loadRtf replaces the text, but the root frame's 50-pixel left margin must stay as it was.
TEST(RtfReaderLoad, KeepsTheDocumentsOwnSettings) {
    QTextDocument document;
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setLeftMargin(50);
    document.rootFrame()->setFrameFormat(frame);
    QTextCursor(&document).insertText("old");
    loadRtf(document, "{\\rtf1 new}");
    EXPECT_EQ(test::toStd(plainTextView(document)), "new");
    EXPECT_DOUBLE_EQ(document.rootFrame()->frameFormat().leftMargin(), 50.0);
}

} // namespace
} // namespace velm
