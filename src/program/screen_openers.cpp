#include "program/screen_openers.h"

#include "app/app_context.h"
#include "attachments/ui/attachment_screens.h"
#include "attachments/ui/picture_screens.h"
#include "editing/ui/editing_dialogs.h"
#include "editing/ui/editing_screens.h"
#include "merge/ui/merge_screens.h"
#include "richtext/free_text_rename.h"

namespace velm {

void openSyndromesList(AppContext& context, QWidget* parent) {
    // The findings editor opens a syndrome's attachment screens; they live in another
    // screen library, so the program hands them in.
    EditingScreenOpeners attachments;
    attachments.references = [&context](QWidget* over) { openReferences(context, over); };
    // A picture rename is on disk at once, so the viewer saves the database with it.
    attachments.pictures = [&context](QWidget* over) {
        openPictures(context, over, [&context](QWidget* parent) {
            return saveEditsFromScreen(context, parent).saved;
        });
    };
    attachments.freeText = [&context](QWidget* over) { openFreeText(context, over); };
    // A saved rename is carried into the free-text store.
    FreeTextStoreRenamer freeText(context.programDir.freeTextFile(), context.freeTextKey);
    attachments.freeTextRenamer = &freeText;
    openSyndromesListScreens(context, parent, attachments);
}

void openMergeDatabase(AppContext& context, QWidget* parent) {
    openGetFile(context, parent);
}

} // namespace velm
