#pragma once
// The question put when the program is about to end while the knowledge base in memory
// holds changes that expert.txt does not: whatever way out the user takes, the work is
// asked about before it is dropped.

#include "editing/edit_outcome.h"
#include "kb/knowledge_base_store.h"

#include <optional>

namespace velm {

inline constexpr const char* kUnsavedWorkAtExitText =
    "The changes you made to the VELM database have not been saved.\r\r"
    "Press YES to save them, NO to discard them, CANCEL to return to the program.";

// Nothing when the store holds no unsaved change; otherwise a Yes/No/Cancel question:
// Yes saves and ends the program (a failed save keeps it running), No ends it without
// saving, Cancel keeps it running.
std::optional<Message> programExitQuestion(const KnowledgeBaseStore& store);

} // namespace velm
