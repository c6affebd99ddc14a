#pragma once
// The plain-text view of a document: one QChar per QTextCursor position, so an offset
// into the view is a cursor position and the reverse.
//
// A paragraph break shows as a single "\n" (never "\r\n"), and so does a line break
// inside a paragraph. A one-based position found by searching the view, minus 1, is
// therefore the cursor position (selection start) of the same character.

#include <QString>

class QTextDocument;

namespace velm {

QString plainTextView(const QTextDocument& document);

// Text as it is handed to a document: CR LF and lone CR become "\n".
QString normalisedLineBreaks(const QString& text);

} // namespace velm
