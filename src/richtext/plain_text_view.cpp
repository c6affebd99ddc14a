/*
 * Builds the plain-text view of a document and normalises the line breaks of text handed to one.
 */
#include "richtext/plain_text_view.h"

#include <QTextDocument>

namespace velm {

QString plainTextView(const QTextDocument& document) {
    QString text = document.toRawText();
    for (QChar& ch : text) {
        const char16_t u = ch.unicode();
        // Each separator becomes one '\n' in place, so the view keeps the raw text's length.
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator || u == 0xFDD0 ||
            u == 0xFDD1) {
            ch = QLatin1Char('\n');
        }
    }
    return text;
}

QString normalisedLineBreaks(const QString& text) {
    QString result = text;
    // CR LF is replaced first; turning lone CRs into breaks first would give two breaks for each
    // CR LF pair.
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

} // namespace velm
