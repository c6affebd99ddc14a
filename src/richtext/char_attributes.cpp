#include "richtext/char_attributes.h"

#include <QBrush>
#include <QStringList>

namespace velm {
namespace {

constexpr double kPointsPerPixel = 0.75; // at the 96 dpi of document units
constexpr double kFallbackPointSize = 12.0;

QString familyOf(const QTextCharFormat& format, const QFont& defaultFont) {
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) {
        return families.first();
    }
    const QString single = format.stringProperty(QTextFormat::FontFamily);
    if (!single.isEmpty()) {
        return single;
    }
    if (!defaultFont.families().isEmpty()) {
        return defaultFont.families().first();
    }
    return defaultFont.family();
}

double pointSizeOf(const QTextCharFormat& format, const QFont& defaultFont) {
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0) {
        return format.fontPointSize();
    }
    if (format.hasProperty(QTextFormat::FontPixelSize) &&
        format.intProperty(QTextFormat::FontPixelSize) > 0) {
        return format.intProperty(QTextFormat::FontPixelSize) * kPointsPerPixel;
    }
    if (defaultFont.pointSizeF() > 0) {
        return defaultFont.pointSizeF();
    }
    if (defaultFont.pixelSize() > 0) {
        return defaultFont.pixelSize() * kPointsPerPixel;
    }
    return kFallbackPointSize;
}

bool underlineOf(const QTextCharFormat& format, const QFont& defaultFont) {
    if (format.hasProperty(QTextFormat::TextUnderlineStyle)) {
        const auto style = format.underlineStyle();
        return style != QTextCharFormat::NoUnderline &&
               style != QTextCharFormat::SpellCheckUnderline;
    }
    if (format.hasProperty(QTextFormat::FontUnderline)) {
        return format.boolProperty(QTextFormat::FontUnderline);
    }
    return defaultFont.underline();
}

} // namespace

CharAttributes charAttributes(const QTextCharFormat& format, const QFont& defaultFont) {
    CharAttributes a;
    a.family = familyOf(format, defaultFont);
    a.pointSize = pointSizeOf(format, defaultFont);
    a.bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold
                                                         : defaultFont.weight() >= QFont::DemiBold;
    a.italic =
        format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : defaultFont.italic();
    a.underline = underlineOf(format, defaultFont);
    a.strikeOut = format.hasProperty(QTextFormat::FontStrikeOut) ? format.fontStrikeOut()
                                                                 : defaultFont.strikeOut();
    if (format.hasProperty(QTextFormat::ForegroundBrush) &&
        format.foreground().style() != Qt::NoBrush) {
        a.colour = format.foreground().color();
    }
    return a;
}

QTextCharFormat charFormatFor(const CharAttributes& attributes) {
    QTextCharFormat format;
    if (!attributes.family.isEmpty()) {
        format.setFontFamilies(QStringList{attributes.family});
    }
    format.setFontPointSize(attributes.pointSize);
    format.setFontWeight(attributes.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(attributes.italic);
    format.setFontUnderline(attributes.underline);
    format.setFontStrikeOut(attributes.strikeOut);
    if (attributes.colour) {
        format.setForeground(*attributes.colour);
    }
    return format;
}

} // namespace velm
