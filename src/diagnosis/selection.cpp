#include "diagnosis/selection.h"

#include "kb/number_format.h"
#include "kb/text_trim.h"

#include <algorithm>

namespace velm {

namespace {

std::string maximumMessage(AddTrigger trigger) {
    switch (trigger) {
    case AddTrigger::DoubleClick:
        return "You are allowed only a maximum of 4 selections\r\n"
               "Delete a finding, then add the one you require.";
    case AddTrigger::KeyOnAddButton:
        return "You Are Allowed a Maximum of 4 Selections\r\n"
               "Press OK Then Press Done To Exit";
    case AddTrigger::EnterInFindings:
        break;
    }
    return "You Are Allowed Only a Maximum of 4 Selections\r\n"
           "Press OK Then Press Done To Exit";
}

int usedSlots(const DiagnosisState& state) {
    return std::clamp<int>(state.selectionCount, 0, kSelectionSlots);
}

} // namespace

std::string selectionCountOnLoad(const DiagnosisState& state) {
    return " No. of Selected Findings (Maximum 4): " +
           blankSigned(static_cast<long long>(state.selectionCount)) + "  ";
}

std::string selectionCountAfterChange(const DiagnosisState& state) {
    return " No. of Selected Findings: " +
           blankSigned(static_cast<long long>(state.selectionCount)) + "  ";
}

std::vector<std::string> selectedTexts(const DiagnosisState& state) {
    std::vector<std::string> texts;
    for (int i = 0; i < usedSlots(state); ++i) {
        texts.push_back(state.selected[static_cast<std::size_t>(i)].text);
    }
    return texts;
}

SelectionOutcome addFinding(DiagnosisState& state, const std::optional<std::string>& highlighted,
                            AddTrigger trigger) {
    if (state.selectionCount >= kMaxSelectedFindings) {
        return {false, maximumMessage(trigger), false, false};
    }
    if (state.chosenTopic.empty()) {
        return {false, "You Cann't Add Items Now, Select Topic First!", true, false};
    }
    if (!highlighted) {
        return {false, "Select a Finding First", true, false};
    }
    const auto texts = selectedTexts(state);
    if (std::find(texts.begin(), texts.end(), *highlighted) != texts.end()) {
        return {false, "You Have Already Selected this Item!", true, false};
    }
    auto& slot = state.selected[static_cast<std::size_t>(usedSlots(state))];
    slot.text = *highlighted;
    slot.code = 0;
    ++state.selectionCount;
    return {true, std::nullopt, false, false};
}

SelectionOutcome removeFinding(DiagnosisState& state, const std::string& editLine,
                               RemoveTrigger trigger) {
    if (state.selectionCount <= 0) {
        return {false, "No Selected Items To Delete", false, false};
    }
    if (trigger == RemoveTrigger::DoubleClick &&
        (editLine.empty() || editLine == kSelectionBoxCaption)) {
        return {false, "First Select Item to Delete!", false, false};
    }
    const std::string wanted = trimBlanks(editLine);
    const int count = usedSlots(state);
    SelectionOutcome outcome;
    outcome.redrawSelection = true;
    for (int i = 0; i < count; ++i) {
        if (state.selected[static_cast<std::size_t>(i)].text != wanted) {
            continue;
        }
        for (int j = i; j + 1 < count; ++j) {
            state.selected[static_cast<std::size_t>(j)] =
                state.selected[static_cast<std::size_t>(j + 1)];
        }
        state.selected[static_cast<std::size_t>(count - 1)] = {};
        --state.selectionCount;
        outcome.changed = true;
        break;
    }
    if (state.selectionCount == 0) {
        outcome.message = "No More Selected Items Left";
    }
    return outcome;
}

} // namespace velm
