#pragma once
// Compares two documents character by character: the same text, and at every position
// the same character attributes and paragraph format.

#include "richtext/char_attributes.h"

#include <QString>

#include <ostream>
#include <string>

class QTextDocument;

namespace velm::test {

// Empty when the documents agree; otherwise a description of the first difference.
std::string documentDifference(const QTextDocument& expected, const QTextDocument& actual);

// The document's text with every character's attributes, for failure messages.
std::string describeDocument(const QTextDocument& document);

std::string toStd(const QString& text);

std::string describeAttributes(const std::optional<CharAttributes>& attributes);

} // namespace velm::test

namespace velm {
// Readable attributes in failure messages.
void PrintTo(const CharAttributes& attributes, std::ostream* os);
} // namespace velm
