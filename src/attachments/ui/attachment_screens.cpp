#include "attachments/ui/attachment_screens.h"

#include "app/app_context.h"
#include "attachments/ui/DisplayRef2.h"
#include "attachments/ui/RichEditForm.h"

namespace velm {

namespace {
bool hasCurrentSyndrome(const AppContext& context) {
    const int k = context.editing.currentSyndromeIndex;
    return k >= 1 && k <= context.store.kb().syndromeCount() &&
           !context.editing.currentSyndromeName.empty();
}
} // namespace

void openReferences(AppContext& context, QWidget* parent) {
    if (!hasCurrentSyndrome(context)) {
        return;
    }
    DisplayRef2 screen(context, parent);
    screen.exec();
}

void openFreeText(AppContext& context, QWidget* parent) {
    if (context.editing.currentSyndromeName.empty()) {
        return;
    }
    RichEditForm screen(context, parent);
    screen.exec();
}

} // namespace velm
