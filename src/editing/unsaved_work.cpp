#include "editing/unsaved_work.h"

namespace velm {

std::optional<EditMessage> programExitQuestion(const KnowledgeBaseStore& store) {
    if (!store.hasUnsavedChanges()) {
        return std::nullopt;
    }
    return EditMessage{kUnsavedWorkAtExitText, kVelmTitle, EditButtons::YesNoCancel,
                       EditIcon::Question};
}

} // namespace velm
