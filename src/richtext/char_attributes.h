#pragma once
// The character attributes this layer keeps, read from a QTextCharFormat with the
// document's default font filling in whatever the format leaves unset.

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextCharFormat>

#include <optional>

namespace velm {

struct CharAttributes {
    QString family;
    double pointSize = 12.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // No colour means the automatic (default) text colour.
    std::optional<QColor> colour;

    bool operator==(const CharAttributes&) const = default;
};

CharAttributes charAttributes(const QTextCharFormat& format, const QFont& defaultFont);

// A character format carrying exactly `attributes`, every property set explicitly.
QTextCharFormat charFormatFor(const CharAttributes& attributes);

} // namespace velm
