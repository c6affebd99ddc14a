#pragma once
// Knowledge-base texts are Windows-1252 bytes; the screens show them as
// QStrings and hand typed text back in the same single-byte form.

#include "kb/text_encoding.h"

#include <QString>

#include <string>

namespace velm {

inline QString displayText(const std::string& kbText) {
    return QString::fromStdString(windows1252ToUtf8(kbText));
}

// A text of several lines for a label or a box: CR LF and a lone CR (as stored) are
// line breaks on the screen; the stored text keeps them.
inline QString displayLines(const std::string& kbText) {
    QString shown = displayText(kbText);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

inline std::string kbText(const QString& display) {
    return utf8ToWindows1252(display.toStdString());
}

} // namespace velm
