// A document written by us reads back with the same text and the same formatting at
// every position, whole or a range of it.

#include "document_comparison.h"
#include "richtext/char_attributes.h"
#include "richtext/plain_text_view.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <functional>

namespace velm {
namespace {

using test::describeDocument;
using test::documentDifference;

// Builds formats through charFormatFor, so the originals hold exactly the attributes that
// charAttributes later compares.
QTextCharFormat format(const QString& family, double size, bool bold = false, bool italic = false,
                       bool underline = false, bool strike = false,
                       std::optional<QColor> colour = std::nullopt) {
    return charFormatFor(CharAttributes{family, size, bold, italic, underline, strike, colour});
}

const QTextCharFormat kPlain = format("Liberation Sans", 12);
const QTextCharFormat kBold = format("Liberation Sans", 12, true);

// Sets all four properties explicitly, so each block format in the cases carries alignment, both
// margins and indent.
QTextBlockFormat paragraph(Qt::Alignment alignment, double left = 0, double right = 0,
                           double indent = 0) {
    QTextBlockFormat f;
    f.setAlignment(alignment);
    f.setLeftMargin(left);
    f.setRightMargin(right);
    f.setTextIndent(indent);
    return f;
}

// build fills an empty document through a cursor, so each test can build a fresh copy of the same
// document.
struct RoundTripCase {
    const char* name;
    std::function<void(QTextCursor&)> build;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

// Cases that stress the writer: 14.5 pt needs an odd half-point count. Explicit black must stay
// distinct from automatic colour. Text that looks like RTF and font names containing ';', braces
// or a backslash must be escaped.
const RoundTripCase kCases[] = {
    {"empty", [](QTextCursor&) {}},
    {"plain", [](QTextCursor& c) { c.insertText("Hello world", kPlain); }},
    {"bold in the middle",
     [](QTextCursor& c) {
         c.insertText("one ", kPlain);
         c.insertText("two", kBold);
         c.insertText(" three", kPlain);
     }},
    {"fonts and sizes",
     [](QTextCursor& c) {
         c.insertText("serif ", format("Liberation Serif", 10));
         c.insertText("sans ", format("Liberation Sans", 14.5));
         c.insertText("mono", format("Liberation Mono", 9));
         c.insertText(" huge", format("Liberation Serif", 72));
     }},
    {"styles combined",
     [](QTextCursor& c) {
         c.insertText("i", format("Liberation Sans", 12, false, true));
         c.insertText("u", format("Liberation Sans", 12, false, false, true));
         c.insertText("s", format("Liberation Sans", 12, false, false, false, true));
         c.insertText("all", format("Liberation Sans", 12, true, true, true, true));
         c.insertText("none", kPlain);
     }},
    {"colours",
     [](QTextCursor& c) {
         c.insertText("red ", format("Liberation Sans", 12, false, false, false, false, Qt::red));
         c.insertText("teal ", format("Liberation Sans", 12, false, false, false, false,
                                      QColor(12, 200, 99)));
         c.insertText("black ",
                      format("Liberation Sans", 12, false, false, false, false, Qt::black));
         c.insertText("auto", kPlain);
         c.insertText(" red again",
                      format("Liberation Sans", 12, true, false, false, false, Qt::red));
     }},
    {"tabs and line breaks",
     [](QTextCursor& c) {
         c.insertText("a\tb\t\tc", kPlain);
         c.insertText(QString(QChar::LineSeparator) + "next line\t", kBold);
     }},
    {"several paragraphs",
     [](QTextCursor& c) {
         c.setBlockFormat(paragraph(Qt::AlignLeft));
         c.insertText("first", kPlain);
         c.insertBlock(paragraph(Qt::AlignHCenter), kPlain);
         c.insertText("centred", kBold);
         c.insertBlock(paragraph(Qt::AlignRight, 0, 20), kPlain);
         c.insertText("right", kPlain);
         c.insertBlock(paragraph(Qt::AlignJustify, 30, 10, -12), kPlain);
         c.insertText("justified and indented", kPlain);
         c.insertBlock(paragraph(Qt::AlignLeft), kPlain);
         c.insertBlock(paragraph(Qt::AlignLeft, 40), kPlain);
         c.insertText("after an empty one", kPlain);
     }},
    {"trailing empty paragraphs",
     [](QTextCursor& c) {
         c.insertText("text", kPlain);
         c.insertBlock();
         c.insertBlock();
     }},
    {"only paragraph breaks",
     [](QTextCursor& c) {
         c.insertBlock();
         c.insertBlock();
     }},
    {"non-ASCII letters",
     [](QTextCursor& c) {
         c.insertText(QString::fromUtf8("Müller – café € ñ ß Œ"), kPlain);
         c.insertText(QString::fromUtf8(" Ωμέγα Ж 中文 😀"), kBold);
     }},
    {"braces, backslashes and semicolons",
     [](QTextCursor& c) {
         c.insertText("{\\rtf1} \\par {x} a;b \\'41 \\u65?", kPlain);
         c.insertText("}{\\", kBold);
     }},
    {"spaces at the edges of runs",
     [](QTextCursor& c) {
         c.insertText("  lead", kPlain);
         c.insertText(" bold ", kBold);
         c.insertText("  ", kPlain);
     }},
    {"special spaces and hyphens",
     [](QTextCursor& c) {
         c.insertText(QString::fromUtf8("non\u00a0breaking soft\u00adhyphen hard\u2011hyphen"),
                      kPlain);
     }},
    {"unusual font names",
     [](QTextCursor& c) {
         c.insertText("a", format("Fancy;Font", 11));
         c.insertText("b", format(QString::fromUtf8("Ünicode Sans"), 11));
         c.insertText("c", format("Brace{Font}\\", 11));
     }},
};

// A position just before a low surrogate would cut a pair in half. Position 0 and positions at or
// past the text's end never count.
bool splitsSurrogatePair(const QTextDocument& document, int position) {
    const QString text = document.toRawText();
    return position > 0 && position < text.size() && text.at(position).isLowSurrogate();
}

class RtfRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The second write checks that the output is stable: reading and writing again gives the same
// bytes.
TEST_P(RtfRoundTrip, WholeDocumentReadsBackWithSameTextAndFormats) {
    QTextDocument original;
    QTextCursor cursor(&original);
    GetParam().build(cursor);

    const QByteArray rtf = writeRtf(original);
    QTextDocument copy;
    loadRtf(copy, rtf);

    EXPECT_EQ(documentDifference(original, copy), "") << rtf.toStdString() << "\n"
                                                      << describeDocument(copy);
    // Written again, the copy gives the same bytes.
    EXPECT_EQ(writeRtf(copy), rtf);
}

// Every byte must be in 0x0A..0x7F. Newline is allowed, but tab, carriage return and any byte with
// the high bit set are not.
TEST_P(RtfRoundTrip, OutputIsSevenBitAscii) {
    QTextDocument original;
    QTextCursor cursor(&original);
    GetParam().build(cursor);
    for (const char byte : writeRtf(original)) {
        ASSERT_GE(static_cast<unsigned char>(byte), 0x0A);
        ASSERT_LT(static_cast<unsigned char>(byte), 0x80);
    }
}

TEST_P(RtfRoundTrip, EveryRangeReadsBackAsThatRange) {
    QTextDocument original;
    QTextCursor cursor(&original);
    GetParam().build(cursor);
    // characterCount() includes the document's final paragraph separator, so end is the last
    // position a cursor can take.
    const int end = original.characterCount() - 1;
    // All ranges of short documents; a sample of longer ones.
    const int step = end > 40 ? 7 : 1;
    for (int from = 0; from <= end; from += step) {
        for (int to = from; to <= end; to += step) {
            if (splitsSurrogatePair(original, from) || splitsSurrogatePair(original, to)) {
                continue; // half a character is not a range worth writing
            }
            // The expected piece is made with Qt's own fragment copy of the same selection, as a
            // reference for what the RTF piece must reproduce.
            QTextDocument expected;
            QTextCursor source(&original);
            source.setPosition(from);
            source.setPosition(to, QTextCursor::KeepAnchor);
            QTextCursor(&expected).insertFragment(source.selection());

            QTextDocument piece;
            QTextCursor target(&piece);
            insertRtf(target, writeRtf(original, from, to));
            ASSERT_EQ(plainTextView(piece), plainTextView(expected))
                << "range " << from << ".." << to;
            // Character formats must survive; paragraph formats of a partial range
            // depend on where it is inserted and are checked by the cut-and-join tests.
            for (int i = 0; i < to - from; ++i) {
                QTextCursor a(&expected);
                a.setPosition(i + 1);
                QTextCursor b(&piece);
                b.setPosition(i + 1);
                // Paragraph breaks are skipped, so only the formats of real characters are
                // compared.
                if (plainTextView(expected).at(i) == QLatin1Char('\n')) {
                    continue;
                }
                ASSERT_EQ(charAttributes(a.charFormat(), expected.defaultFont()),
                          charAttributes(b.charFormat(), piece.defaultFont()))
                    << "range " << from << ".." << to << " position " << i;
            }
        }
    }
}

// Uses the same name cleaning as the reader suites; names must stay unique after punctuation
// becomes '_'.
INSTANTIATE_TEST_SUITE_P(Documents, RtfRoundTrip, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

} // namespace
} // namespace velm
