#pragma once
// A syndrome's rename as one action: the syndromes list (with the first line of its
// pictures' and references' lists, which repeats the name), the save that follows at
// once, and, once the database holds the new name, the free text. The outcome tells the
// screen (or velm-kb) everything it shows, in the order it shows it.

#include "editing/edit_outcome.h"
#include "editing/editing_save.h"
#include "editing/editing_state.h"
#include "kb/free_text_renamer.h"
#include "kb/knowledge_base_store.h"

#include <functional>
#include <optional>
#include <string>

namespace velm {

struct SyndromeRenameOutcome {
    // The rename in the tables. Not applied: nothing else was done, and its message (with
    // its beep) is all there is to show.
    EditOutcome renamed;
    // The save that follows an applied rename; its message is shown next.
    std::optional<EditingSaveOutcome> saved;
    // What the free text answered; asked only once the save succeeded, when there is a
    // free text to ask.
    std::optional<FreeTextRenameResult> freeText;
    // The box shown last, when the free text could not follow the new name.
    std::optional<Message> freeTextMessage;
};

// "The syndrome was renamed, but its name could not be changed in the free text: " + why.
Message freeTextRenameFailedMessage(const std::string& why);

// Renames syndrome `oldRow` to `newName` (checked by commitSyndromeEntry; see
// renameSyndrome), saves through `save` at once, and, when that saved, carries the name
// into the free text through `freeText` (none: the free text stays as it is). A failed
// save leaves the free text alone: it follows only the name the database holds.
SyndromeRenameOutcome renameSyndromeEverywhere(KnowledgeBaseStore& store, EditingState& editing,
                                               int oldRow, const std::string& newName,
                                               bool databaseLoaded,
                                               const std::function<EditingSaveOutcome()>& save,
                                               FreeTextRenamer* freeText);

} // namespace velm
