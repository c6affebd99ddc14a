#include "app/richtext/free_text_boxes.h"

#include "app/richtext/rich_text_box.h"

namespace velm {

namespace {
const QString kClosingMarker = QStringLiteral("!Z!");
constexpr int kClosingLength = 3;
} // namespace

bool splitIntoBoxes(RichTextBox& original, const QString& name, const FreeTextBoxes& boxes) {
    const QString marker = QLatin1Char('!') + name + QLatin1Char('!');
    const QString view = original.plainText();
    const qsizetype n = view.indexOf(marker) + 1; // one-based
    if (n == 0) {
        return false;
    }
    const qsizetype length = marker.size();
    const qsizetype b = n + length;
    const qsizetype z = view.indexOf(kClosingMarker, b - 1) + 1;
    if (z == 0) {
        return false;
    }
    const auto copy = [&](qsizetype offset, qsizetype count, RichTextBox* into) {
        original.select(static_cast<int>(offset), static_cast<int>(count));
        into->replaceRtf(original.selectedRtf());
    };
    copy(n - 1, length, boxes.name);
    copy(z - 1, kClosingLength, boxes.closing);
    copy(b - 1, z - b, boxes.body);
    copy(0, n - 1, boxes.first);
    copy(z + 2, view.size() - (z + 2), boxes.last);
    return true;
}

void combineBoxes(const FreeTextBoxes& boxes, RichTextBox& combined) {
    combined.replaceRtf("");
    for (RichTextBox* piece : {boxes.first, boxes.name, boxes.body, boxes.closing, boxes.last}) {
        combined.setSelectionStart(static_cast<int>(combined.plainText().size()));
        combined.replaceSelectedRtf(piece->rtf());
    }
}

} // namespace velm
