#pragma once
// The rules of the finding pickers: the topics of a side, the findings of the chosen
// topic (each line with its own entry's code), picking and unpicking, and the question
// on the way back to the findings editor.

#include "editing/edit_outcome.h"
#include "editing/editing_state.h"
#include "editing/findings_editor.h"
#include "kb/knowledge_base_store.h"

#include <optional>
#include <string>
#include <vector>

namespace velm {

inline constexpr int kMaxPicks = 99;
inline constexpr const char* kSelectedFindingsBoxCaption = "Selected Findings Box";

// A topic heading of the dictionary: its 0-based position and its side.
struct TopicHeading {
    std::size_t position = 0;
    std::int16_t side = 0;
};
// Every heading, in dictionary order, as the topic lists name them.
std::vector<TopicHeading> topicHeadings(const KnowledgeBase& kb);
// The heading of `side` whose text is `topic`; nothing when the side has none.
std::optional<TopicHeading> findTopicHeading(const KnowledgeBase& kb, std::int16_t side,
                                             const std::string& topic);
// The heading of the topic whose entries hold dictionary position `position` (0-based).
std::optional<TopicHeading> headingOfPosition(const KnowledgeBase& kb, std::size_t position);

std::string topicPickerCaption(std::int16_t side);
// The topic names of the side, in the order of a list that sorts itself.
std::vector<std::string> pickerTopicLines(const KnowledgeBase& kb, std::int16_t side);

struct PickerFindings {
    std::string listCaption;        // "Ocular Findings List" or "Systemic Findings List"
    std::vector<FindingLine> lines; // sorted like the list box
    FindingCode highestListedCode = 0;
};
PickerFindings pickerFindings(const KnowledgeBase& kb, std::int16_t side, const std::string& topic);

std::string findingPickerCaption(std::int16_t side, const std::string& syndromeName);
std::string pickedCountText(const EditingState& editing);
std::vector<std::string> pickedTexts(const EditingState& editing);

// `selected`: the highlighted finding line, nothing when none; `row`: the syndrome being
// edited.
EditOutcome pickFinding(const KnowledgeBaseStore& store, EditingState& editing,
                        const std::optional<FindingLine>& selected, int row);
// `comboText`: the edit line of the selected findings box.
EditOutcome unpickFinding(EditingState& editing, const std::string& comboText);

// The question on leaving the pickers; nothing when there are no picks.
std::optional<Message> leavePickersQuestion(const EditingState& editing);
// Applies the answer (nothing when no question was asked); false: stay on the screen.
// Yes confirms the picks; No empties them. Dictionary edits made on the way need no
// note here: they are unsaved changes of the store, which every exit question reads.
bool answerLeavePickers(EditingState& editing, std::optional<MessageAnswer> answer);

std::string findingPickerHelpText();

} // namespace velm
