#pragma once
// The selection of at most four findings on the findings screen: adding (three
// triggers, each with its own wording of the "maximum" message), removing by the text
// of the selection box's edit line, and the texts of the selection count label.

#include "diagnosis/diagnosis_state.h"

#include <optional>
#include <string>
#include <vector>

namespace velm {

enum class AddTrigger {
    DoubleClick,     // on "&Add Finding to Selection" or in the findings list
    KeyOnAddButton,  // a key press on "&Add Finding to Selection"
    EnterInFindings, // Enter in the findings list
};

enum class RemoveTrigger { DoubleClick, KeyPress };

// What the screen shows after an action: an optional message (with a beep before it
// when `beep` is set). `changed` tells whether the selection changed.
struct SelectionOutcome {
    bool changed = false;
    std::optional<std::string> message;
    bool beep = false;
    // A removal looked the edit line's name up: the selection box is emptied and
    // refilled (its edit line emptied too), whether or not a finding was removed.
    bool redrawSelection = false;
};

// The design-time caption of the selection box's edit line.
inline constexpr const char* kSelectionBoxCaption = "Selected Findings Box";

// Label2 when the screen loads, and after an addition or a removal.
std::string selectionCountOnLoad(const DiagnosisState& state);
std::string selectionCountAfterChange(const DiagnosisState& state);

// The selected texts, slots 1..count, in selection order.
std::vector<std::string> selectedTexts(const DiagnosisState& state);

// `highlighted`: the highlighted line of the findings list, nothing when none is.
SelectionOutcome addFinding(DiagnosisState& state, const std::optional<std::string>& highlighted,
                            AddTrigger trigger);

// `editLine`: the text of the selection box's edit line.
SelectionOutcome removeFinding(DiagnosisState& state, const std::string& editLine,
                               RemoveTrigger trigger);

} // namespace velm
