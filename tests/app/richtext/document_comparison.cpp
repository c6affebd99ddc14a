/*
 * Compares two rich-text documents in tests and describes the first difference found.
 * documentDifference checks in a fixed order: first the plain-text views must match, then the
 * character attributes at each position, then the alignment, margins and indent of each pair of
 * paragraphs. It returns an empty string when all three agree. attributesByPosition supplies the
 * per-position attributes that both the comparison and describeDocument print through
 * describeAttributes. PrintTo lets gtest print CharAttributes readably in failed expectations.
 */
#include "document_comparison.h"

#include "richtext/char_attributes.h"
#include "richtext/plain_text_view.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>
#include <sstream>
#include <vector>

namespace velm::test {
namespace {

// Only the paragraph properties the comparison checks; the defaulted equality compares all four
// fields.
struct ParagraphFormat {
    int alignment = 0; // 0 left, 1 centre, 2 right, 3 justified
    long leftTwips = 0;
    long rightTwips = 0;
    long indentTwips = 0;
    bool operator==(const ParagraphFormat&) const = default;
};

ParagraphFormat paragraphFormat(const QTextBlockFormat& format) {
    const Qt::Alignment a = format.alignment() & Qt::AlignHorizontal_Mask;
    ParagraphFormat p;
    // Centre is tested before justify and right, so a mask holding several horizontal bits takes
    // the first match in that order; no bit at all gives 0.
    p.alignment = (a & Qt::AlignHCenter)   ? 1
                  : (a & Qt::AlignJustify) ? 3
                  : (a & Qt::AlignRight)   ? 2
                                           : 0;
    // Margins and indent are scaled by 15 and rounded to whole twips, so a margin of 20.0 becomes
    // 300 and differences smaller than the rounding are ignored.
    p.leftTwips = std::lround(format.leftMargin() * 15);
    p.rightTwips = std::lround(format.rightMargin() * 15);
    p.indentTwips = std::lround(format.textIndent() * 15);
    return p;
}

// Attributes of every character position that holds text (separators get none).
std::vector<std::optional<CharAttributes>> attributesByPosition(const QTextDocument& document) {
    // characterCount includes the document's final paragraph separator, which gets no slot; the
    // count is clamped at zero before the cast. For "ab" and "cd" in two paragraphs,
    // characterCount is 6 and the vector has 5 slots; slot 2, the separator between them, stays
    // empty because no fragment covers it.
    std::vector<std::optional<CharAttributes>> result(
        static_cast<std::size_t>(std::max(0, document.characterCount() - 1)));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const CharAttributes a = charAttributes(fragment.charFormat(), document.defaultFont());
            for (int i = 0; i < fragment.length(); ++i) {
                const auto position = static_cast<std::size_t>(fragment.position() + i);
                // Keeps a fragment that reaches the last position from writing past the vector.
                if (position < result.size()) {
                    result[position] = a;
                }
            }
        }
    }
    return result;
}

} // namespace

std::string describeAttributes(const std::optional<CharAttributes>& a) {
    if (!a) {
        return "(no text)";
    }
    // Gives for example "Liberation Sans 12pt bold italic", with a colour appended by name, such
    // as #c00000.
    std::ostringstream out;
    out << toStd(a->family) << ' ' << a->pointSize << "pt" << (a->bold ? " bold" : "")
        << (a->italic ? " italic" : "") << (a->underline ? " underline" : "")
        << (a->strikeOut ? " strike" : "");
    if (a->colour) {
        out << " " << toStd(a->colour->name());
    }
    return out.str();
}

namespace {
// The same function under a shorter name, used by the two loops below.
const auto describe = describeAttributes;
} // namespace

std::string toStd(const QString& text) {
    return text.toStdString();
}

std::string documentDifference(const QTextDocument& expected, const QTextDocument& actual) {
    const QString expectedText = plainTextView(expected);
    const QString actualText = plainTextView(actual);
    // Text comes first so that, once the views agree, each position i can be quoted from
    // expectedText in the attribute message.
    if (expectedText != actualText) {
        return "text differs: expected \"" + toStd(expectedText) + "\", got \"" +
               toStd(actualText) + "\"";
    }
    const auto expectedAttributes = attributesByPosition(expected);
    const auto actualAttributes = attributesByPosition(actual);
    for (std::size_t i = 0; i < expectedAttributes.size(); ++i) {
        if (expectedAttributes[i] != actualAttributes[i]) {
            return "attributes differ at position " + std::to_string(i) + " ('" +
                   toStd(QString(expectedText.at(static_cast<qsizetype>(i)))) + "'): expected " +
                   describe(expectedAttributes[i]) + ", got " + describe(actualAttributes[i]);
        }
    }
    QTextBlock e = expected.begin();
    QTextBlock a = actual.begin();
    // Walks both block chains together and stops at the end of the shorter one; only the four
    // fields of ParagraphFormat are compared.
    for (int index = 0; e.isValid() && a.isValid(); e = e.next(), a = a.next(), ++index) {
        if (!(paragraphFormat(e.blockFormat()) == paragraphFormat(a.blockFormat()))) {
            return "paragraph " + std::to_string(index) + " has another format";
        }
    }
    return {};
}

std::string describeDocument(const QTextDocument& document) {
    const QString text = plainTextView(document);
    const auto attributes = attributesByPosition(document);
    std::ostringstream out;
    // Prints one line per position, for example "3 'x' Liberation Sans 12pt"; separator positions
    // print "(no text)".
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        out << i << " '" << toStd(QString(text.at(static_cast<qsizetype>(i)))) << "' "
            << describe(attributes[i]) << '\n';
    }
    return out.str();
}

} // namespace velm::test

namespace velm {
// gtest finds this overload through the namespace of CharAttributes; the attributes become an
// optional for describeAttributes.
void PrintTo(const CharAttributes& attributes, std::ostream* os) {
    *os << test::describeAttributes(attributes);
}
} // namespace velm
