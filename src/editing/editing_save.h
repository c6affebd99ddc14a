#pragma once
// The one saver of the editing screens: the change-log entry and the proven write of
// expert.txt, refused outright when the tables in memory are not a whole loaded file.
// On success the store counts as saved; on failure its changes stay unsaved, so the user
// is asked again on leaving.

#include "editing/edit_outcome.h"
#include "editing/editing_state.h"
#include "kb/database_loader.h"
#include "kb/knowledge_base_store.h"

#include <filesystem>
#include <string>

namespace velm {

struct EditingSaveTarget {
    std::filesystem::path file; // expert.txt
    std::string key;
    std::string userName;
    std::string computerName;
    std::string date; // "dd - mmm - yyyy"
};

struct EditingSaveOutcome {
    bool saved = false;
    Message message;      // "Changes Saved", or why nothing was written
    bool refused = false; // nothing was attempted (the load had failed)
    std::string error;    // the writer's sentence when the write failed
};

inline constexpr const char* kChangesSavedText = "Changes Saved";
inline constexpr const char* kSaveRefusedAfterFailedLoad =
    "The VELM database was not read completely at start-up, so it cannot be saved: "
    "saving would replace the file with less than it holds. Nothing was written.";

EditingSaveOutcome saveEditedDatabase(KnowledgeBaseStore& store, EditingState& editing,
                                      LoadStatus loadStatus, const EditingSaveTarget& target);

} // namespace velm
