#include "editing/editing_save.h"

#include "kb/database_writer.h"

namespace velm {

EditingSaveOutcome saveEditedDatabase(KnowledgeBaseStore& store, EditingState& editing,
                                      LoadStatus loadStatus, const EditingSaveTarget& target) {
    EditingSaveOutcome outcome;
    if (loadStatus != LoadStatus::Loaded) {
        outcome.refused = true;
        outcome.message = {kSaveRefusedAfterFailedLoad, "", MessageButtons::Ok,
                           MessageIcon::Exclamation};
        return outcome;
    }
    SaveContext context;
    context.userName = target.userName;
    context.computerName = target.computerName;
    context.currentSyndromeName = editing.currentSyndromeName;
    context.date = target.date;
    const SaveResult result = store.edit(
        [&](KnowledgeBase& kb) { return saveDatabase(kb, target.file, target.key, context); });
    if (!result.ok) {
        outcome.error = result.error;
        outcome.message = {result.error, "", MessageButtons::Ok, MessageIcon::Exclamation};
        return outcome;
    }
    store.markSaved();
    outcome.saved = true;
    outcome.message = {kChangesSavedText, "", MessageButtons::Ok, MessageIcon::None};
    return outcome;
}

} // namespace velm
