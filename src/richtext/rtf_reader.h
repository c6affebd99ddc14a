#pragma once
// Reads RTF into a QTextDocument.
//
// Understood: the font and colour tables (\deff, \ansicpg, \ansi, \mac, \pc, \pca, and
// \fcharset for single-byte character sets);
// character formatting \b \i \ul \ulnone \strike \f \fs \cf \plain; paragraph
// formatting \pard \ql \qc \qr \qj \li \ri \fi; \par \line \tab; \'hh in the document's
// code page; \uN with its fallback characters (\ucN); \~ \- \_ and escaped braces and
// backslashes. Ignorable (\*) destinations, pictures, objects, headers, footers and the
// other destinations that hold no body text are skipped; table cells are kept as text,
// a tab between cells and a paragraph break after each row.
//
// A \par with no text after it ends the last paragraph instead of opening an empty one,
// as word processors write it; our writer ends every piece it writes with such a \par.
//
// Input that does not start with "{\rtf" is taken as plain Windows-1252 text. Malformed
// RTF (unbalanced braces, truncated escapes, absurd numbers, deep nesting) never fails:
// whatever could be read is kept.

#include <QByteArrayView>

class QTextCursor;
class QTextDocument;

namespace velm {

// Replaces the whole content of `document` with the RTF document; the document keeps
// its own settings (default font, root frame margins, text options).
void loadRtf(QTextDocument& document, QByteArrayView rtf);

// Puts the RTF in place of the cursor's selection and leaves the cursor behind the
// inserted text. Paragraphs of the RTF that end in a \par take its paragraph format;
// text after the last \par joins the paragraph it is inserted into.
void insertRtf(QTextCursor& cursor, QByteArrayView rtf);

} // namespace velm
