#include "richtext/rtf_writer.h"

#include "richtext/char_attributes.h"
#include "richtext/code_page.h"

#include <QList>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace velm {
namespace {

constexpr double kTwipsPerPixel = 15.0;

struct Run {
    QString text;
    CharAttributes attributes;
};

struct Paragraph {
    QTextBlockFormat format;
    std::vector<Run> runs;
};

void appendEscaped(QByteArray& out, QChar ch) {
    const char16_t u = ch.unicode();
    switch (u) {
    case '\\':
        out += "\\\\";
        return;
    case '{':
        out += "\\{";
        return;
    case '}':
        out += "\\}";
        return;
    case '\t':
        out += "\\tab ";
        return;
    case 0x2028:
        out += "\\line ";
        return;
    case 0x00A0:
        out += "\\~";
        return;
    case 0x00AD:
        out += "\\-";
        return;
    case 0x2011:
        out += "\\_";
        return;
    default:
        break;
    }
    if (u >= 0x20 && u < 0x7F) {
        out += static_cast<char>(u);
        return;
    }
    if (u >= 0x80) {
        if (const auto byte = windows1252Byte(ch)) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\'";
            out += kHex[*byte >> 4];
            out += kHex[*byte & 0xF];
            return;
        }
    }
    // RTF numbers are signed 16-bit; the fallback is one "?".
    out += "\\u" + QByteArray::number(static_cast<int>(static_cast<qint16>(u))) + '?';
}

std::vector<Paragraph> collectParagraphs(const QTextDocument& document, int from, int to) {
    std::vector<Paragraph> paragraphs;
    const QFont defaultFont = document.defaultFont();
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        Paragraph paragraph{block.blockFormat(), {}};
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.charFormat().isImageFormat()) {
                continue;
            }
            const int start = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (start >= end) {
                continue;
            }
            const QString text = fragment.text().mid(start - fragment.position(), end - start);
            const CharAttributes attributes = charAttributes(fragment.charFormat(), defaultFont);
            if (!paragraph.runs.empty() && paragraph.runs.back().attributes == attributes) {
                paragraph.runs.back().text += text;
            } else {
                paragraph.runs.push_back(Run{text, attributes});
            }
        }
        paragraphs.push_back(std::move(paragraph));
    }
    return paragraphs;
}

class Tables {
  public:
    explicit Tables(const QString& defaultFamily) { fontIndex(defaultFamily); }

    int fontIndex(const QString& family) {
        const auto index = m_fonts.indexOf(family);
        if (index >= 0) {
            return static_cast<int>(index);
        }
        m_fonts.append(family);
        return static_cast<int>(m_fonts.size() - 1);
    }

    // 0 is the automatic colour.
    int colourIndex(const std::optional<QColor>& colour) {
        if (!colour) {
            return 0;
        }
        const QRgb rgb = colour->rgb();
        const auto index = m_colours.indexOf(rgb);
        if (index >= 0) {
            return static_cast<int>(index) + 1;
        }
        m_colours.append(rgb);
        return static_cast<int>(m_colours.size());
    }

    QByteArray header() const {
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
            for (const QChar ch : m_fonts[i]) {
                if (ch == QLatin1Char(';')) {
                    out += "\\'3b"; // a bare ";" would end the name
                } else if (ch.unicode() < 0x20) {
                    continue; // no control characters in a font name
                } else {
                    appendEscaped(out, ch);
                }
            }
            out += ";}";
        }
        out += "}\n{\\colortbl ;";
        for (const QRgb rgb : m_colours) {
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" +
                   QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) +
                   ';';
        }
        out += "}\n";
        return out;
    }

  private:
    QStringList m_fonts;
    QList<QRgb> m_colours;
};

QByteArray paragraphControls(const QTextBlockFormat& format) {
    QByteArray out = "\\pard";
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter) {
        out += "\\qc";
    } else if (alignment & Qt::AlignJustify) {
        out += "\\qj";
    } else if (alignment & (Qt::AlignRight | Qt::AlignTrailing)) {
        out += "\\qr";
    }
    const auto twips = [](double pixels) {
        return QByteArray::number(static_cast<long long>(std::lround(pixels * kTwipsPerPixel)));
    };
    if (format.leftMargin() != 0) {
        out += "\\li" + twips(format.leftMargin());
    }
    if (format.rightMargin() != 0) {
        out += "\\ri" + twips(format.rightMargin());
    }
    if (format.textIndent() != 0) {
        out += "\\fi" + twips(format.textIndent());
    }
    return out;
}

// The control words that turn the character state `from` into `to`; everything when
// there is no state yet.
QByteArray characterControls(const std::optional<CharAttributes>& from, const CharAttributes& to,
                             Tables& tables) {
    QByteArray out;
    const auto changed = [&](auto member) { return !from || (*from).*member != to.*member; };
    if (changed(&CharAttributes::family)) {
        out += "\\f" + QByteArray::number(tables.fontIndex(to.family));
    }
    if (changed(&CharAttributes::pointSize)) {
        const long halfPoints = std::max(1L, std::lround(to.pointSize * 2));
        out += "\\fs" + QByteArray::number(static_cast<long long>(halfPoints));
    }
    if (changed(&CharAttributes::bold)) {
        out += to.bold ? "\\b" : "\\b0";
    }
    if (changed(&CharAttributes::italic)) {
        out += to.italic ? "\\i" : "\\i0";
    }
    if (changed(&CharAttributes::underline)) {
        out += to.underline ? "\\ul" : "\\ulnone";
    }
    if (changed(&CharAttributes::strikeOut)) {
        out += to.strikeOut ? "\\strike" : "\\strike0";
    }
    if (changed(&CharAttributes::colour)) {
        out += "\\cf" + QByteArray::number(tables.colourIndex(to.colour));
    }
    return out;
}

} // namespace

QByteArray rtfEscapedText(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        appendEscaped(out, ch);
    }
    return out;
}

QByteArray writeRtf(const QTextDocument& document) {
    return writeRtf(document, 0, std::max(0, document.characterCount() - 1));
}

QByteArray writeRtf(const QTextDocument& document, int from, int to) {
    const int last = std::max(0, document.characterCount() - 1);
    from = std::clamp(from, 0, last);
    to = std::clamp(to, from, last);

    const QFont defaultFont = document.defaultFont();
    Tables tables(charAttributes(QTextCharFormat(), defaultFont).family);
    QByteArray body;
    std::optional<CharAttributes> current;
    for (const Paragraph& paragraph : collectParagraphs(document, from, to)) {
        body += paragraphControls(paragraph.format);
        for (const Run& run : paragraph.runs) {
            body += characterControls(current, run.attributes, tables);
            current = run.attributes;
            body += ' ';
            body += rtfEscapedText(run.text);
        }
        body += "\\par\n";
    }
    return tables.header() + body + "}";
}

} // namespace velm
