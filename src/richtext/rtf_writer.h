#pragma once
// Writes a QTextDocument, or a range of it, as RTF.
//
// The output is 7-bit ASCII: characters of Windows-1252 beyond ASCII are written as
// \'hh, all others as \uN with "?" as the fallback. It carries a font table, a colour
// table, the character formats (font, size, bold, italic, underline, strikethrough,
// colour) and the paragraph formats (alignment, left, right and first-line indents).
// Every paragraph written, the last one included, ends with \par, which the reader
// takes as the end of that paragraph; a range that ends in a paragraph break therefore
// ends in two. Text of one format is written in one piece, never broken across lines,
// so a word of the text can be found in the RTF as rtfEscapedText() writes it.

#include <QByteArray>
#include <QStringView>

class QTextDocument;

namespace velm {

QByteArray writeRtf(const QTextDocument& document);

// The characters at cursor positions [from, to) with their formatting.
QByteArray writeRtf(const QTextDocument& document, int from, int to);

// `text` as this writer puts it into the body of a document.
QByteArray rtfEscapedText(QStringView text);

} // namespace velm
