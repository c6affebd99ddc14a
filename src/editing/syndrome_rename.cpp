#include "editing/syndrome_rename.h"

#include "editing/syndromes_list.h"
#include "kb/text_encoding.h"

#include <vector>

namespace velm {

Message freeTextRenameFailedMessage(const std::string& why) {
    // The reason is the writer's (UTF-8) sentence; boxes carry Windows-1252.
    return Message{"The syndrome was renamed, but its name could not be changed in the free "
                   "text: " +
                       utf8ToWindows1252(why),
                   "", MessageButtons::Ok, MessageIcon::Exclamation};
}

SyndromeRenameOutcome renameSyndromeEverywhere(KnowledgeBaseStore& store, EditingState& editing,
                                               int oldRow, const std::string& newName,
                                               bool databaseLoaded,
                                               const std::function<EditingSaveOutcome()>& save,
                                               FreeTextRenamer* freeText) {
    SyndromeRenameOutcome outcome;
    const bool known = oldRow >= 1 && oldRow <= store.kb().syndromeCount();
    const std::string oldName = known ? store.kb().syndrome(oldRow).name : std::string();
    outcome.renamed = renameSyndrome(store, editing, oldRow, newName, databaseLoaded);
    if (!outcome.renamed.applied()) {
        return outcome;
    }
    outcome.saved = save();
    if (!outcome.saved->saved || freeText == nullptr) {
        return outcome;
    }
    // Every other syndrome keeps its name in the free text, even one that holds the old.
    std::vector<std::string> others;
    others.reserve(static_cast<std::size_t>(store.kb().syndromeCount()));
    for (const Syndrome& s : store.kb().syndromes) {
        if (s.name != newName) {
            others.push_back(s.name);
        }
    }
    outcome.freeText = freeText->renameSyndrome(oldName, newName, others);
    if (!outcome.freeText->error.empty()) {
        outcome.freeTextMessage = freeTextRenameFailedMessage(outcome.freeText->error);
    }
    return outcome;
}

} // namespace velm
