#include "editing/finding_pickers.h"

#include "kb/number_format.h"
#include "kb/topic_lists.h"

#include <algorithm>

namespace velm {

std::vector<TopicHeading> topicHeadings(const KnowledgeBase& kb) {
    std::vector<TopicHeading> headings;
    const auto& d = kb.dictionary;
    if (d.empty()) {
        return headings;
    }
    std::int16_t side = kOcularSide;
    if (d[0].code != kSystemicPartCode && d[0].code != kClosingEntryCode) {
        headings.push_back({0, side});
    }
    for (std::size_t i = 0; i + 1 < d.size(); ++i) {
        if (d[i].code == kSystemicPartCode) {
            side = kSystemicSide;
            headings.push_back({i + 1, side});
        } else if (d[i].code == kEndMarkerCode && d[i + 1].code != kSystemicPartCode &&
                   d[i + 1].code != kClosingEntryCode) {
            headings.push_back({i + 1, side});
        }
    }
    return headings;
}

std::optional<TopicHeading> findTopicHeading(const KnowledgeBase& kb, std::int16_t side,
                                             const std::string& topic) {
    for (const TopicHeading& h : topicHeadings(kb)) {
        if (h.side == side && kb.dictionary[h.position].text == topic) {
            return h;
        }
    }
    return std::nullopt;
}

std::optional<TopicHeading> headingOfPosition(const KnowledgeBase& kb, std::size_t position) {
    std::optional<TopicHeading> found;
    for (const TopicHeading& h : topicHeadings(kb)) {
        if (h.position > position) {
            break;
        }
        found = h;
    }
    if (!found) {
        return std::nullopt;
    }
    // The position must lie before the topic's end entry.
    for (std::size_t i = found->position + 1; i < position; ++i) {
        if (kb.dictionary[i].code == kEndMarkerCode) {
            return std::nullopt;
        }
    }
    return found;
}

std::string topicPickerCaption(std::int16_t side) {
    return side == kSystemicSide ? "Systemic Topic Selection (VELM)"
                                 : " Ocular Topic Selection (VELM)";
}

std::vector<std::string> pickerTopicLines(const KnowledgeBase& kb, std::int16_t side) {
    return sortedLikeListBox(topicsOfSide(kb, side));
}

PickerFindings pickerFindings(const KnowledgeBase& kb, std::int16_t side,
                              const std::string& topic) {
    PickerFindings list;
    const auto heading = findTopicHeading(kb, side, topic);
    if (!heading) {
        return list;
    }
    const auto& d = kb.dictionary;
    list.listCaption = d[heading->position].code < CodeScaleInfo::systemicBoundary(kb.codeScale)
                           ? "Ocular Findings List"
                           : "Systemic Findings List";
    for (std::size_t i = heading->position + 1; i < d.size() && d[i].text != "END"; ++i) {
        const std::string& text = d[i].text;
        if (!text.empty() && text.back() == '!') {
            continue;
        }
        list.lines.push_back({text, d[i].code});
        list.highestListedCode = std::max(list.highestListedCode, d[i].code);
    }
    sortLikeListBox(list.lines);
    return list;
}

std::string findingPickerCaption(std::int16_t side, const std::string& syndromeName) {
    return std::string("Add ") +
           (side == kSystemicSide ? "Systemic Findings: " : "ocular Findings: ") + syndromeName +
           " Syndrome";
}

std::string pickedCountText(const EditingState& editing) {
    return "No. of selected items: " + blankSigned(static_cast<long long>(editing.pickedCount)) +
           "  ";
}

std::vector<std::string> pickedTexts(const EditingState& editing) {
    std::vector<std::string> texts;
    const int count =
        std::clamp<int>(editing.pickedCount, 0, static_cast<int>(editing.pickedFindings.size()));
    for (int i = 0; i < count; ++i) {
        texts.push_back(editing.pickedFindings[static_cast<std::size_t>(i)].text);
    }
    return texts;
}

EditOutcome pickFinding(const KnowledgeBaseStore& store, EditingState& editing,
                        const std::optional<FindingLine>& selected, int row) {
    if (editing.pickerTopic.empty()) {
        return EditOutcome::refused("You Cann't Add Items Now, Select Topic First!", "", true);
    }
    if (!selected) {
        return EditOutcome::refused("Select a Finding First", "", true);
    }
    if (editing.pickedCount >= kMaxPicks) {
        return EditOutcome::refused("You can add up to 99 findings at one time. Exit this screen,"
                                    "save your changes and start again to add more findings",
                                    "", true);
    }
    if (row >= 1 && row <= store.kb().syndromeCount() &&
        store.index().findingPosition(row, selected->code) >= 0) {
        return EditOutcome::refused("The selected finding is already among the features of the "
                                    "syndrome");
    }
    const int count = editing.pickedCount;
    for (int i = 0; i < count; ++i) {
        const PickedFinding& pick = editing.pickedFindings[static_cast<std::size_t>(i)];
        if (pick.text == selected->text || pick.code == selected->code) {
            return EditOutcome::refused("You Have Already Selected this Item!", "", true);
        }
    }
    if (editing.pickedFindings.size() < static_cast<std::size_t>(kPickedFindingSlots)) {
        editing.pickedFindings.resize(kPickedFindingSlots);
    }
    editing.pickedFindings[static_cast<std::size_t>(count)] = {selected->text, selected->code};
    ++editing.pickedCount;
    return EditOutcome::appliedAt(row);
}

EditOutcome unpickFinding(EditingState& editing, const std::string& comboText) {
    if (editing.pickedCount <= 0) {
        return EditOutcome::refused("No Selected Items To Delete");
    }
    if (comboText.empty() || comboText == kSelectedFindingsBoxCaption) {
        return EditOutcome::refused("First Select Item to Delete!");
    }
    const std::string text = trimBlanks(comboText);
    auto& picks = editing.pickedFindings;
    const auto end = picks.begin() + editing.pickedCount;
    const auto found =
        std::find_if(picks.begin(), end, [&](const PickedFinding& p) { return p.text == text; });
    if (found == end) {
        // Nothing of that text was picked: every pick stays.
        return EditOutcome::unchanged();
    }
    std::move(found + 1, end, found);
    --editing.pickedCount;
    picks[static_cast<std::size_t>(editing.pickedCount)] = PickedFinding{};
    EditOutcome outcome = EditOutcome::appliedAt();
    if (editing.pickedCount == 0) {
        outcome.message = Message{"No More Selected Items Left", ""};
    }
    return outcome;
}

std::optional<Message> leavePickersQuestion(const EditingState& editing) {
    if (editing.pickedCount < 1) {
        return std::nullopt;
    }
    const std::string ask =
        editing.pickedCount == 1 ? " Add finding to syndrome?" : " Add findings to syndrome?";
    return Message{ask + "\r\rPress Yes to add, No to discard.\r"
                         "Press Cancel to return to selection screen\r\r",
                   kVelmTitle, MessageButtons::YesNoCancel, MessageIcon::Question};
}

bool answerLeavePickers(EditingState& editing, std::optional<MessageAnswer> answer) {
    if (answer == MessageAnswer::Cancel) {
        return false;
    }
    if (answer == MessageAnswer::No) {
        editing.picksConfirmed = false;
        editing.pickedFindings.assign(kPickedFindingSlots, PickedFinding{});
        editing.pickedCount = 0;
    } else if (answer == MessageAnswer::Yes) {
        editing.picksConfirmed = true;
    }
    editing.pickerTopic.clear();
    return true;
}

std::string findingPickerHelpText() {
    const std::string end = "\r\r";
    return "To add finding to syndrome: double click the highlighted finding, press Enter, or "
           "click "
           "Add Finding to Syndrome. The selected finding will appear in the Selected Findings "
           "Box." +
           end + "The number of selected items will be shown." + end +
           "To add findings from another topic click the button 'Return To Topics'." + end +
           "To remove a finding from the Selected Findings Box, click Delete Selected Finding." +
           end +
           "To add new finding to the findings list, click Add New Finding; type the finding and "
           "press Enter." +
           end +
           "To edit a finding, select the finding required then click Edit Finding; type "
           "correction and "
           "press Enter. Be careful when you edit a finding since this might affect other "
           "syndromes." +
           end +
           "To delete a finding from the database select the finding and click Delete Finding. "
           "A list of syndromes in which this finding is present, is displayed. "
           "Please don't delete findings unless it is absolutely necessary." +
           end +
           "When exiting the findings selection screen you will be asked whether you want to add "
           "the selected findings to the syndrome." +
           end;
}

} // namespace velm
