#pragma once
// The free-text document's cut and join done literally, with one rich-text control per
// piece: the yardstick that FreeTextDocument (richtext/free_text_document.h) is measured
// and checked against. The program itself never reads or writes the store this way.

#include <QString>

namespace velm {

class RichTextBox;

// The five pieces of the literal cut, each in a rich-text control of its own.
struct FreeTextBoxes {
    RichTextBox* first = nullptr;
    RichTextBox* name = nullptr;
    RichTextBox* body = nullptr;
    RichTextBox* closing = nullptr;
    RichTextBox* last = nullptr;
};
// Cuts the block of `name` out of `original` by the name marker's first occurrence in
// the plain-text view; false when the marker or the closing marker behind it is missing.
bool splitIntoBoxes(RichTextBox& original, const QString& name, const FreeTextBoxes& boxes);
// Appends the five pieces' RTF one after another into `combined`.
void combineBoxes(const FreeTextBoxes& boxes, RichTextBox& combined);

} // namespace velm
