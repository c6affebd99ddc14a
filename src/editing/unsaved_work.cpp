/*
 * Builds the exit question only when the store reports unsaved changes; otherwise the caller has
 * nothing to ask.
 */
#include "editing/unsaved_work.h"

namespace velm {

std::optional<Message> programExitQuestion(const KnowledgeBaseStore& store) {
    if (!store.hasUnsavedChanges()) {
        return std::nullopt;
    }
    return Message{kUnsavedWorkAtExitText, kVelmTitle, MessageButtons::YesNoCancel,
                   MessageIcon::Question};
}

} // namespace velm
