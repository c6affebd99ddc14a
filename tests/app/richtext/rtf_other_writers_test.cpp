// RTF written by LibreOffice Writer (tests/fixtures/rtf, made by scripts/make-rtf-fixtures)
// reads with its text and its character formatting intact.

#include "app/richtext/rich_text_box.h"
#include "document_comparison.h"
#include "richtext/char_attributes.h"
#include "richtext/plain_text_view.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace velm {
namespace {

QByteArray fixture(const char* name) {
    // The directory comes from the VELM_RTF_FIXTURES_DIR macro, a string literal joined with "/".
    QFile file(QStringLiteral(VELM_RTF_FIXTURES_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing fixture fails the test without stopping it and yields empty bytes, so the
        // checks that follow fail with it.
        ADD_FAILURE() << "missing fixture " << name;
        return {};
    }
    return file.readAll();
}

// The attributes shared by every character of the first occurrence of `word`; fails the
// test when the word is missing or its characters differ.
CharAttributes attributesOf(const QTextDocument& document, const QString& word) {
    // Positions in the plain-text view are used as document positions, which works because the
    // view has one character per position.
    const qsizetype start = plainTextView(document).indexOf(word);
    if (start < 0) {
        ADD_FAILURE() << "missing \"" << test::toStd(word) << "\"";
        // Returns default attributes for a missing word; the failure is already recorded.
        return {};
    }
    std::optional<CharAttributes> shared;
    for (qsizetype i = 0; i < word.size(); ++i) {
        QTextCursor cursor(const_cast<QTextDocument*>(&document));
        // charFormat reads the character before the cursor, so start + i + 1 inspects the
        // character at start + i.
        cursor.setPosition(static_cast<int>(start + i + 1));
        const CharAttributes a = charAttributes(cursor.charFormat(), document.defaultFont());
        // Each character is compared with the one before it, so one odd character in the middle of
        // a word reports two failures.
        if (shared && !(a == *shared)) {
            ADD_FAILURE() << "\"" << test::toStd(word) << "\" is not formatted alike";
        }
        shared = a;
    }
    // Returns the attributes of the word's last character.
    return *shared;
}

// One word and the attributes every character of it must have; colour is compared as given, empty
// included.
struct WordExpectation {
    const char* word; // UTF-8
    const char* family;
    double size;
    bool bold, italic, underline, strike;
    std::optional<QColor> colour;
};

void expectWords(const QTextDocument& document, std::initializer_list<WordExpectation> words) {
    for (const WordExpectation& w : words) {
        // The word is printed alongside any mismatch.
        EXPECT_EQ(
            attributesOf(document, QString::fromUtf8(w.word)),
            (CharAttributes{w.family, w.size, w.bold, w.italic, w.underline, w.strike, w.colour}))
            << w.word;
    }
}

TEST(RtfFromLibreOffice, FormatsDocumentKeepsTextAndFormatting) {
    QTextDocument document;
    loadRtf(document, fixture("libreoffice-formats.rtf"));
    // The last line keeps the braces and the backslash as literal text, not as RTF syntax.
    EXPECT_EQ(test::toStd(plainTextView(document)),
              "Plain serif text.\n"
              "Bold italic underlined struck bold italic end.\n"
              "mono nine sans eighteen\n"
              "Letters: caf\u00e9 \u20ac \u03a9\u03bc\u03ad\u03b3\u03b1 \u0416\u0443\u043a "
              "\u4e2d\u6587\n"
              "Centred {braces} and \\backslash");
    const char* serif = "Liberation Serif";
    // The expectation for "café € Ω" checks that letters outside Latin-1 keep the serif family and
    // the default size.
    expectWords(document,
                {
                    {"Plain serif text.", serif, 12, false, false, false, false, {}},
                    {"Bold", serif, 12, true, false, false, false, {}},
                    {"italic", serif, 12, false, true, false, false, {}},
                    {"underlined", serif, 12, false, false, true, false, {}},
                    {"struck", serif, 12, false, false, false, true, {}},
                    {"bold italic", serif, 12, true, true, false, false, {}},
                    {"mono nine", "Liberation Mono", 9, false, false, false, false, {}},
                    {"sans eighteen", "Liberation Sans", 18, false, false, false, false, {}},
                    {"caf\u00e9 \u20ac \u03a9", serif, 12, false, false, false, false, {}},
                });
    // lastBlock is the "Centred" line; only its horizontal alignment is checked.
    const QTextBlock centred = document.lastBlock();
    EXPECT_EQ(centred.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST(RtfFromLibreOffice, FreeTextDocumentKeepsTextAndFormatting) {
    QTextDocument document;
    loadRtf(document, fixture("libreoffice-free-text.rtf"));
    // Tabs, a line break and the closing markers sit inside the paragraphs, so each block's last
    // line ends with "!Z!".
    EXPECT_EQ(
        test::toStd(plainTextView(document)),
        "!Alpha!\n"
        "First\ttabbed\tline with italic and underlined words.\n"
        "Mono nine\nafter a line break in red!Z!\n"
        "!Beta!\n"
        "Sans ten, struck, big bold, M\u00fcller\u2019s \u201cquotes\u201d \u2013 \u20ac5!Z!");
    const char* serif = "Liberation Serif";
    const char* sans = "Liberation Sans";
    // "in red" must carry the colour 192, 0, 0; every other word is expected with no colour.
    expectWords(
        document,
        {
            {"!Alpha!", serif, 12, true, false, false, false, {}},
            {"First\ttabbed", serif, 12, false, false, false, false, {}},
            {"italic", serif, 12, false, true, false, false, {}},
            {"underlined", serif, 12, false, false, true, false, {}},
            {"Mono nine", "Liberation Mono", 9, false, false, false, false, {}},
            {"in red", serif, 12, false, false, false, false, QColor(192, 0, 0)},
            {"!Beta!", serif, 12, true, false, false, false, {}},
            {"Sans ten", sans, 10, false, false, false, false, {}},
            {"struck", sans, 10, false, false, false, true, {}},
            {"big bold", sans, 16, true, false, false, false, {}},
            {"M\u00fcller\u2019s \u201cquotes\u201d", sans, 10, false, false, false, false, {}},
        });
}

TEST(RtfFromLibreOffice, ReadDocumentsWriteAndReadBackUnchanged) {
    for (const char* name : {"libreoffice-formats.rtf", "libreoffice-free-text.rtf"}) {
        QTextDocument document;
        loadRtf(document, fixture(name));
        QTextDocument copy;
        // The document is written out and read again; text, attributes and paragraph formats must
        // all match.
        loadRtf(copy, writeRtf(document));
        EXPECT_EQ(test::documentDifference(document, copy), "") << name;
    }
}

TEST(RtfFromLibreOffice, BlockOfAFreeTextDocumentIsFoundAndCut) {
    RichTextBox box;
    box.replaceRtf(fixture("libreoffice-free-text.rtf"));
    const QString view = box.plainText();
    // n is one-based, as searches report, and "!Beta!" is six characters, so n - 1 + 6 is the
    // index just behind the marker.
    const qsizetype n = view.indexOf("!Beta!") + 1;
    // The closing marker is searched for from the start of the body on; z is one-based too.
    const qsizetype z = view.indexOf("!Z!", n - 1 + 6) + 1;
    ASSERT_GT(n, 0);
    ASSERT_GT(z, n);
    // z - (n + 6) equals (z - 1) - (n - 1 + 6), the number of characters between the marker and
    // "!Z!". With "!Beta!" at index 100 and "!Z!" at 200, the body is positions 106 to 199, which
    // is 94 characters.
    box.select(static_cast<int>(n - 1 + 6), static_cast<int>(z - (n + 6)));
    RichTextBox body;
    body.replaceRtf(box.selectedRtf());
    // The body starts with the paragraph break behind "!Beta!".
    EXPECT_EQ(test::toStd(body.plainText()),
              "\nSans ten, struck, big bold, M\u00fcller\u2019s \u201cquotes\u201d \u2013 \u20ac5");
    body.select(static_cast<int>(body.plainText().indexOf("big bold")), 8);
    EXPECT_TRUE(body.selectionBold());
    // "big bold" keeps its bold and its size of 16 points after the cut.
    EXPECT_EQ(body.selectionFontSize(), 16);
}

} // namespace
} // namespace velm
