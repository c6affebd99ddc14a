/*
 * Reads RTF bytes into a QTextDocument through a cursor. RtfParser walks the input one byte at a
 * time: a brace pushes a copy of the current GroupState or pops it, a backslash leads to a control
 * word or symbol, and any other byte is text decoded through the current code page. The
 * destination of the innermost group decides whether characters go to the body, the font table,
 * the colour table or nowhere. Body characters gather into a run that shares one CharState and is
 * flushed to the cursor when the state changes or a paragraph ends; new paragraphs open only when
 * text follows. Input that does not start as RTF is inserted as Windows-1252 plain text.
 */
#include "richtext/rtf_reader.h"

#include "richtext/char_attributes.h"
#include "richtext/code_page.h"
#include "richtext/plain_text_view.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velm {
namespace {

// Groups deeper than this are not pushed; they are only counted in m_overflowDepth, and everything
// inside them is skipped.
constexpr int kMaxGroupDepth = 256;
// Longer control words are consumed but ignored.
constexpr int kMaxWordLength = 32;
// Only the first ten digits are accumulated into 64 bits, so e.g. "\fs99999999999" gives
// 9999999999, which is clamped to INT32_MAX and then to kMaxHalfPoints.
constexpr int kMaxDigits = 10;
constexpr int kMaxFallbackSkip = 16;
constexpr int kMaxFontNameLength = 256;
// 24 half-points is a 12-point font, since the point size is halfPoints / 2.
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 3276;
constexpr int kMaxIndentTwips = 31680; // 22 inches, the widest page RTF allows
// Indents are divided by this: "\li720" becomes a left margin of 48.
constexpr double kTwipsPerPixel = 15.0;

// Destinations whose text is not part of the body, sorted for binary search.
// clang-format off
constexpr std::array<std::string_view, 62> kSkippedDestinations = {
    "aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atndate", "atnicn", "atnid",
    "atnparent", "atnref", "atntime", "atrfend", "atrfstart", "author", "bkmkend", "bkmkstart",
    "buptim", "colorschememapping", "comment", "creatim", "datastore", "do", "doccomm",
    "docvar", "filetbl", "fldinst", "footer", "footerf", "footerl", "footerr", "footnote",
    "ftncn", "ftnsep", "ftnsepc", "generator", "header", "headerf", "headerl", "headerr",
    "info", "keywords", "latentstyles", "listoverridetable", "listtable", "nonshppict",
    "object", "operator", "pgdsctbl", "pict", "pn", "printim", "private", "revtbl", "revtim",
    "rsidtbl", "shp", "stylesheet", "subject", "themedata", "title", "userprops", "xmlnstbl"};
// clang-format on
static_assert(std::is_sorted(kSkippedDestinations.begin(), kSkippedDestinations.end()));

// The static_assert above keeps the list sorted, as the binary search needs; a word added out of
// order fails to compile.
bool isSkippedDestination(std::string_view word) {
    return std::binary_search(kSkippedDestinations.begin(), kSkippedDestinations.end(), word);
}

// Skip swallows both text and control words until its group closes.
enum class Destination { Body, Skip, FontTable, ColourTable };

// Compared with == to decide whether a character continues the current text run or starts a new
// one.
struct CharState {
    int font = -1; // -1: the default font (\deff)
    int halfPoints = kDefaultHalfPoints;
    int colour = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool operator==(const CharState&) const = default;
};

// Indents are kept in twips and converted only when applied to a block.
struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0;
    int rightTwips = 0;
    int firstLineTwips = 0;
};

// Copied on every '{', so a group inherits its parent's state and the matching '}' restores the
// parent's.
struct GroupState {
    CharState chars;
    ParaState para;
    int fallbackCount = 1; // \uc
    Destination destination = Destination::Body;
};

// `given` stays false for an entry that names no component, such as the empty first entry of a
// colour table, so a \cf pointing at it leaves the colour unset.
struct ColourEntry {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool given = false;
};

// The code page of an RTF character set; 0 for the document's own (ANSI, default,
// symbol and those not decoded here).
int codePageOfCharset(int charset) {
    switch (charset) {
    case 77:
        return 10000;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

bool isAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

int hexValue(unsigned char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Leading blanks and line breaks are skipped before looking for "{\rtf".
bool startsAsRtf(QByteArrayView input) {
    qsizetype i = 0;
    while (i < input.size() &&
           (input[i] == ' ' || input[i] == '\t' || input[i] == '\r' || input[i] == '\n')) {
        ++i;
    }
    return input.sliced(i).startsWith("{\\rtf");
}

// Characters a document must not receive from outside: controls other than the tab, and
// the code points QTextDocument keeps for its own frame and object markers.
bool isRefusedCharacter(char16_t u) {
    return (u < 0x20 && u != '\t') || u == 0x7F || u == 0xFDD0 || u == 0xFDD1 || u == 0xFFFC ||
           u == 0xFFFE || u == 0xFFFF;
}

// Surrogates that do not form a pair are replaced, so the document holds valid text.
void repairSurrogates(QString& text) {
    // A valid high-low pair is stepped over as a whole; any other surrogate, such as a high one at
    // the end of the text, becomes U+FFFD.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (ch.isSurrogate()) {
            text[i] = QChar::ReplacementCharacter;
        }
    }
}

class RtfParser {
  public:
    // The starting block's format is kept for every paragraph the parser opens, and the bottom
    // stack entry stands for "outside the document", so a stack of size 1 means no group is open.
    RtfParser(QByteArrayView input, QTextCursor& cursor, bool wholeDocument)
        : m_input(input), m_cursor(cursor), m_wholeDocument(wholeDocument),
          m_destinationBlockFormat(cursor.blockFormat()) {
        m_stack.push_back(GroupState{});
    }

    // Reading stops once the document's outermost group closes, so bytes behind it are ignored;
    // raw CR and LF are not text in RTF, and only a backslash before one makes a break.
    void run() {
        while (!m_done && m_pos < m_input.size()) {
            const auto c = static_cast<unsigned char>(m_input[m_pos++]);
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                closeGroup();
                break;
            case '\\':
                readControl();
                break;
            case '\r':
            case '\n':
                break;
            default:
                textByte(c);
                break;
            }
        }
        finish();
    }

  private:
    GroupState& state() { return m_stack.back(); }
    bool inOverflow() const { return m_overflowDepth > 0; }
    // Nothing outside the document's own group is read.
    Destination destination() const {
        // Text before the first '{' is at stack size 1 and is skipped.
        return inOverflow() || m_stack.size() < 2 ? Destination::Skip : m_stack.back().destination;
    }

    // ---- groups -------------------------------------------------------------

    void openGroup() {
        // A brace cancels any fallback characters still to be skipped; once overflowing, each
        // further '{' only deepens the count.
        m_fallbackToSkip = 0;
        if (inOverflow() || static_cast<int>(m_stack.size()) > kMaxGroupDepth) {
            ++m_overflowDepth;
            return;
        }
        m_stack.push_back(m_stack.back());
    }

    // Overflow groups close first, without touching the stack; a font-table group that ends
    // without a ';' still commits its last name.
    void closeGroup() {
        m_fallbackToSkip = 0;
        if (m_overflowDepth > 0) {
            --m_overflowDepth;
            return;
        }
        if (m_stack.size() <= 1) {
            return; // a stray closing brace
        }
        if (m_stack.back().destination == Destination::FontTable) {
            commitFontName();
        }
        m_stack.pop_back();
        if (m_stack.size() == 1) {
            m_done = true; // the document's own group has closed
        }
    }

    // ---- lexing -------------------------------------------------------------

    void readControl() {
        // Letters start a control word; \' starts a hex escape; anything else is a one-character
        // control symbol, which counts as a fallback character like the others.
        if (m_pos >= m_input.size()) {
            return; // a backslash at the very end
        }
        const auto c = static_cast<unsigned char>(m_input[m_pos]);
        if (isAsciiLetter(c)) {
            readControlWord();
            return;
        }
        ++m_pos;
        if (c == '\'') {
            readHexEscape();
            return;
        }
        if (consumeFallback()) {
            return;
        }
        controlSymbol(c);
    }

    // A '-' is part of the parameter only when a digit follows it; a single space after the word
    // is its delimiter and is consumed with it.
    void readControlWord() {
        const qsizetype start = m_pos;
        while (m_pos < m_input.size() &&
               isAsciiLetter(static_cast<unsigned char>(m_input[m_pos]))) {
            ++m_pos;
        }
        const qsizetype length = m_pos - start;
        const std::string_view word(m_input.data() + start, static_cast<std::size_t>(length));

        std::optional<int> parameter;
        bool negative = false;
        if (m_pos + 1 < m_input.size() && m_input[m_pos] == '-' &&
            isDigit(static_cast<unsigned char>(m_input[m_pos + 1]))) {
            negative = true;
            ++m_pos;
        }
        if (m_pos < m_input.size() && isDigit(static_cast<unsigned char>(m_input[m_pos]))) {
            std::int64_t value = 0;
            int digits = 0;
            while (m_pos < m_input.size() && isDigit(static_cast<unsigned char>(m_input[m_pos]))) {
                if (digits < kMaxDigits) {
                    value = value * 10 + (m_input[m_pos] - '0');
                }
                ++digits;
                ++m_pos;
            }
            if (negative) {
                value = -value;
            }
            value = std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX);
            parameter = static_cast<int>(value);
        }
        if (m_pos < m_input.size() && m_input[m_pos] == ' ') {
            ++m_pos; // the delimiter belongs to the word
        }

        // Handled before the length and fallback tests, so the binary bytes are skipped in any
        // case, clamped to what is left of the input.
        if (word == "bin") {
            // Binary data follows; it is never text, whatever the destination.
            const qsizetype count = std::max(0, parameter.value_or(0));
            m_pos += std::min(count, m_input.size() - m_pos);
            return;
        }
        if (length > kMaxWordLength || consumeFallback()) {
            return;
        }
        controlWord(word, parameter);
    }

    // Exactly two hex digits; when one is missing or not hex, the escape is dropped and the
    // offending byte is read normally next. Example: "\'e9" gives byte 233, decoded through the
    // text's code page.
    void readHexEscape() {
        int value = 0;
        for (int i = 0; i < 2; ++i) {
            if (m_pos >= m_input.size()) {
                return;
            }
            const int digit = hexValue(static_cast<unsigned char>(m_input[m_pos]));
            if (digit < 0) {
                return; // a malformed escape is dropped
            }
            value = value * 16 + digit;
            ++m_pos;
        }
        if (consumeFallback()) {
            return;
        }
        character(codePageOfText().decode(static_cast<unsigned char>(value)));
    }

    // Characters standing in for a \u character are skipped, each escape, control word
    // or text byte counting as one.
    bool consumeFallback() {
        if (m_fallbackToSkip > 0) {
            --m_fallbackToSkip;
            return true;
        }
        return false;
    }

    // A ';' ends a font-table entry or a colour-table entry. Example:
    // "{\colortbl;\red255\green0\blue0;}" gives entry 0 not given and entry 1 as (255, 0, 0).
    void textByte(unsigned char c) {
        if (consumeFallback()) {
            return;
        }
        const Destination d = destination();
        if (c == ';' && d == Destination::FontTable) {
            commitFontName();
            return;
        }
        if (c == ';' && d == Destination::ColourTable) {
            m_colours.push_back(m_colour);
            m_colour = ColourEntry{};
            return;
        }
        character(codePageOfText().decode(c));
    }

    // ---- control words and symbols ------------------------------------------

    void controlSymbol(unsigned char c) {
        // Inside an overflow the top of the stack is an outer group, so \* there must not mark it,
        // or text after the overflowing groups close would be skipped too.
        switch (c) {
        case '\\':
        case '{':
        case '}':
            character(QChar(char16_t(c)));
            break;
        case '~':
            character(QChar(char16_t(0x00A0)));
            break;
        case '-':
            character(QChar(char16_t(0x00AD)));
            break;
        case '_':
            character(QChar(char16_t(0x2011)));
            break;
        case '*':
            if (!inOverflow()) {
                state().destination = Destination::Skip;
            }
            break;
        // A backslash before a raw line break acts as \par.
        case '\r':
        case '\n':
            if (destination() == Destination::Body) {
                paragraphBreak();
            }
            break;
        default:
            break;
        }
    }

    void controlWord(std::string_view word, std::optional<int> parameter) {
        if (destination() == Destination::Skip) {
            return;
        }
        const int p = parameter.value_or(1);
        const bool on = !parameter || *parameter != 0;

        // Destinations and the document header.
        if (word == "fonttbl") {
            state().destination = Destination::FontTable;
            m_fontName.clear();
            return;
        }
        if (word == "colortbl") {
            state().destination = Destination::ColourTable;
            m_colour = ColourEntry{};
            return;
        }
        if (isSkippedDestination(word)) {
            state().destination = Destination::Skip;
            return;
        }
        if (word == "u") {
            if (parameter) {
                unicodeCharacter(*parameter);
                m_fallbackToSkip = state().fallbackCount;
            }
            return;
        }
        if (word == "uc") {
            state().fallbackCount = std::clamp(parameter.value_or(1), 0, kMaxFallbackSkip);
            return;
        }
        // These header words replace the document's code page, which decodes all bytes outside
        // body text and body bytes whose font names no other page.
        if (word == "ansicpg") {
            m_codePage = CodePage(p);
            return;
        }
        if (word == "ansi") {
            m_codePage = CodePage(1252);
            return;
        }
        if (word == "mac") {
            m_codePage = CodePage(10000);
            return;
        }
        if (word == "pc") {
            m_codePage = CodePage(437);
            return;
        }
        if (word == "pca") {
            m_codePage = CodePage(850);
            return;
        }
        if (word == "deff") {
            m_defaultFont = p;
            return;
        }

        // \f first commits the name gathered for the previous font number; \fcharset records a
        // code page only for the character sets decoded here.
        if (destination() == Destination::FontTable) {
            if (word == "f") {
                commitFontName();
                m_fontNumber = p;
            } else if (word == "fcharset") {
                if (const int number = codePageOfCharset(p); number != 0) {
                    m_fontCodePages.insert(m_fontNumber, number);
                }
            }
            return;
        }
        // Components are clamped to 0..255, and any of them marks the entry as given.
        if (destination() == Destination::ColourTable) {
            const int component = std::clamp(p, 0, 255);
            if (word == "red") {
                m_colour.red = component;
                m_colour.given = true;
            } else if (word == "green") {
                m_colour.green = component;
                m_colour.given = true;
            } else if (word == "blue") {
                m_colour.blue = component;
                m_colour.given = true;
            }
            return;
        }
        bodyControlWord(word, parameter, on);
    }

    // Unlike controlWord, a missing parameter means 0 here, so "\f" selects font 0 and "\cf"
    // colour 0; "\fs" with no number returns to the default size.
    void bodyControlWord(std::string_view word, std::optional<int> parameter, bool on) {
        CharState& chars = state().chars;
        ParaState& para = state().para;
        const int p = parameter.value_or(0);

        if (word == "par" || word == "sect" || word == "page") {
            paragraphBreak();
        } else if (word == "line") {
            character(QChar::LineSeparator);
        } else if (word == "tab") {
            character(QLatin1Char('\t'));
        } else if (word == "cell" || word == "nestcell") {
            // Cells are counted, and a tab per pending cell goes in front of the next text, so a
            // table row becomes one tab-separated paragraph; \row, \pard and paragraph breaks drop
            // the count.
            ++m_pendingCells;
        } else if (word == "row" || word == "nestrow") {
            m_pendingCells = 0;
            paragraphBreak();
        } else if (word == "b") {
            chars.bold = on;
        } else if (word == "i") {
            chars.italic = on;
        } else if (word == "ul" || word == "uld" || word == "uldash" || word == "uldashd" ||
                   word == "uldashdd" || word == "uldb" || word == "ulhwave" || word == "ulth" ||
                   word == "ulw" || word == "ulwave" || word == "ulldash" || word == "ulthd" ||
                   word == "ulthdash") {
            chars.underline = on;
        } else if (word == "ulnone") {
            chars.underline = false;
        } else if (word == "strike" || word == "strikedl") {
            chars.strike = on;
        } else if (word == "f") {
            chars.font = p;
        } else if (word == "fs") {
            chars.halfPoints = parameter ? std::clamp(p, 1, kMaxHalfPoints) : kDefaultHalfPoints;
        } else if (word == "cf") {
            chars.colour = p;
        } else if (word == "plain") {
            chars = CharState{};
        } else if (word == "pard") {
            para = ParaState{};
            m_pendingCells = 0;
        } else if (word == "ql") {
            para.alignment = Qt::AlignLeft;
        } else if (word == "qc") {
            para.alignment = Qt::AlignHCenter;
        } else if (word == "qr") {
            para.alignment = Qt::AlignRight;
        } else if (word == "qj") {
            para.alignment = Qt::AlignJustify;
        } else if (word == "li") {
            para.leftTwips = std::clamp(p, -kMaxIndentTwips, kMaxIndentTwips);
        } else if (word == "ri") {
            para.rightTwips = std::clamp(p, -kMaxIndentTwips, kMaxIndentTwips);
        } else if (word == "fi") {
            para.firstLineTwips = std::clamp(p, -kMaxIndentTwips, kMaxIndentTwips);
        } else if (word == "emdash") {
            character(QChar(char16_t(0x2014)));
        } else if (word == "endash") {
            character(QChar(char16_t(0x2013)));
        } else if (word == "bullet") {
            character(QChar(char16_t(0x2022)));
        } else if (word == "lquote") {
            character(QChar(char16_t(0x2018)));
        } else if (word == "rquote") {
            character(QChar(char16_t(0x2019)));
        } else if (word == "ldblquote") {
            character(QChar(char16_t(0x201C)));
        } else if (word == "rdblquote") {
            character(QChar(char16_t(0x201D)));
        }
    }

    void unicodeCharacter(int value) {
        // Writers give \u a signed 16-bit number; some give the code point itself.
        if (value < 0) {
            value += 65536;
        }
        if (value < 0 || value > 0x10FFFF) {
            character(QChar::ReplacementCharacter);
        } else if (value > 0xFFFF) {
            const char32_t codePoint = static_cast<char32_t>(value);
            character(QChar(QChar::highSurrogate(codePoint)));
            character(QChar(QChar::lowSurrogate(codePoint)));
        } else if (value == QChar::ParagraphSeparator) {
            if (destination() == Destination::Body) {
                paragraphBreak();
            }
        } else {
            character(QChar(char16_t(value)));
        }
    }

    // ---- text ---------------------------------------------------------------

    void character(QChar ch) {
        // Font-table characters build the font name, up to 256 of them; characters in skipped or
        // colour-table groups are dropped.
        switch (destination()) {
        case Destination::FontTable:
            if (m_fontName.size() < kMaxFontNameLength) {
                m_fontName.append(ch);
            }
            return;
        case Destination::Body:
            bodyCharacter(ch);
            return;
        default:
            return;
        }
    }

    // A pending break opens the new block only now, with the starting block's format; a change of
    // character state flushes the run first, so each run is inserted with one format.
    void bodyCharacter(QChar ch) {
        if (isRefusedCharacter(ch.unicode())) {
            return;
        }
        if (m_pendingBreak) {
            flushText();
            m_cursor.insertBlock(m_destinationBlockFormat);
            m_pendingBreak = false;
        }
        const CharState& chars = state().chars;
        if (!m_text.isEmpty() && !(chars == m_textChars)) {
            flushText();
        }
        if (m_text.isEmpty()) {
            m_textChars = chars;
        }
        for (; m_pendingCells > 0; --m_pendingCells) {
            m_text.append(QLatin1Char('\t'));
        }
        m_text.append(ch);
        // The paragraph state of the last text is kept for finish(), which formats a final
        // paragraph that no \par ended.
        m_lastTextPara = state().para;
        m_blockHasText = true;
    }

    void flushText() {
        if (m_text.isEmpty()) {
            return;
        }
        repairSurrogates(m_text);
        m_cursor.insertText(m_text, charFormat(m_textChars));
        m_text.clear();
    }

    // Bytes of the body are in the code page of the current font's character set, if
    // it names one, else in the document's.
    const CodePage& codePageOfText() {
        // Body bytes use the code page of the current font's character set when one is recorded
        // and differs from the document's; each such page is built once and cached by number.
        if (destination() != Destination::Body) {
            return m_codePage;
        }
        const int font = state().chars.font >= 0 ? state().chars.font : m_defaultFont;
        const int number = m_fontCodePages.value(font, 0);
        if (number == 0 || number == m_codePage.number()) {
            return m_codePage;
        }
        auto it = m_codePages.find(number);
        if (it == m_codePages.end()) {
            it = m_codePages.insert(number, CodePage(number));
        }
        return *it;
    }

    // An unknown font number gives an empty family; a colour is set only for an index inside the
    // table whose entry is given.
    QTextCharFormat charFormat(const CharState& chars) const {
        CharAttributes a;
        a.family = m_fonts.value(chars.font >= 0 ? chars.font : m_defaultFont);
        a.pointSize = chars.halfPoints / 2.0;
        a.bold = chars.bold;
        a.italic = chars.italic;
        a.underline = chars.underline;
        a.strikeOut = chars.strike;
        if (chars.colour >= 0 && chars.colour < static_cast<int>(m_colours.size()) &&
            m_colours[static_cast<std::size_t>(chars.colour)].given) {
            const ColourEntry& c = m_colours[static_cast<std::size_t>(chars.colour)];
            a.colour = QColor(c.red, c.green, c.blue);
        }
        return charFormatFor(a);
    }

    // Twips become pixels, e.g. "\fi-360" gives a text indent of -24.
    void applyParagraph(const ParaState& para) {
        QTextBlockFormat format = m_cursor.blockFormat();
        format.setAlignment(para.alignment);
        format.setLeftMargin(para.leftTwips / kTwipsPerPixel);
        format.setRightMargin(para.rightTwips / kTwipsPerPixel);
        format.setTextIndent(para.firstLineTwips / kTwipsPerPixel);
        m_cursor.setBlockFormat(format);
    }

    // A \par ends the current paragraph; the next one opens only when text follows, so a
    // final \par does not leave an empty paragraph behind.
    void paragraphBreak() {
        // Example "a\par\par b": the first \par flushes "a" and formats its block; the second
        // opens an empty block and formats it; "b" opens a third. A final \par only leaves a break
        // pending, so no empty paragraph is added.
        flushText();
        m_pendingCells = 0;
        if (m_pendingBreak) {
            m_cursor.insertBlock(m_destinationBlockFormat);
        }
        applyParagraph(state().para);
        m_pendingBreak = true;
        m_blockHasText = false;
    }

    // Refused characters and tabs are dropped and the name trimmed; an empty name is not stored,
    // and the first name given for a font number is kept.
    void commitFontName() {
        QString name;
        for (const QChar ch : std::as_const(m_fontName)) {
            if (!isRefusedCharacter(ch.unicode()) && ch != QLatin1Char('\t')) {
                name.append(ch);
            }
        }
        name = name.trimmed();
        m_fontName.clear();
        if (!name.isEmpty() && !m_fonts.contains(m_fontNumber)) {
            m_fonts.insert(m_fontNumber, name);
        }
    }

    // Only a whole document formats its last unended paragraph; an insertion leaves that paragraph
    // merged with the text behind the cursor, keeping its format.
    void finish() {
        flushText();
        if (!m_pendingBreak && m_blockHasText && m_wholeDocument) {
            applyParagraph(m_lastTextPara);
        }
    }

    QByteArrayView m_input;
    qsizetype m_pos = 0;
    QTextCursor& m_cursor;
    const bool m_wholeDocument;
    const QTextBlockFormat m_destinationBlockFormat;

    std::vector<GroupState> m_stack;
    int m_overflowDepth = 0;
    bool m_done = false;
    int m_fallbackToSkip = 0;
    CodePage m_codePage;

    QHash<int, QString> m_fonts;
    QHash<int, int> m_fontCodePages; // font number -> code page of its \fcharset
    QHash<int, CodePage> m_codePages;
    int m_defaultFont = 0;
    int m_fontNumber = 0;
    QString m_fontName;
    std::vector<ColourEntry> m_colours;
    ColourEntry m_colour;

    QString m_text;
    CharState m_textChars;
    ParaState m_lastTextPara;
    bool m_blockHasText = false;
    // A paragraph has ended, but its successor opens only when body text arrives or another break
    // comes.
    bool m_pendingBreak = false;
    int m_pendingCells = 0;
};

// Each byte is decoded as Windows-1252; CR and LF are kept although they are control characters
// and are then turned into '\n', while the other refused characters are dropped.
void insertPlainBytes(QTextCursor& cursor, QByteArrayView bytes) {
    const CodePage codePage(1252);
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const QChar ch = codePage.decode(static_cast<unsigned char>(byte));
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') ||
            !isRefusedCharacter(ch.unicode())) {
            text.append(ch);
        }
    }
    cursor.insertText(normalisedLineBreaks(text));
}

// One edit block, so the whole read is a single undo step; any text selected at the cursor is
// replaced.
void read(QTextCursor& cursor, QByteArrayView rtf, bool wholeDocument) {
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    if (startsAsRtf(rtf)) {
        RtfParser parser(rtf, cursor, wholeDocument);
        parser.run();
    } else {
        insertPlainBytes(cursor, rtf);
    }
    cursor.endEditBlock();
}

} // namespace

// Formats are reset after emptying, so the first paragraph of the old content does not pass its
// block or character format to the new text.
void loadRtf(QTextDocument& document, QByteArrayView rtf) {
    // Emptied through a cursor rather than clear(), which would also drop the root
    // frame's format (the margins of the control) and the document's settings.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    read(cursor, rtf, true);
    cursor.endEditBlock();
}

// Reads as a fragment: the final paragraph that no \par ended keeps the format of the block it is
// inserted into.
void insertRtf(QTextCursor& cursor, QByteArrayView rtf) {
    read(cursor, rtf, false);
}

} // namespace velm
