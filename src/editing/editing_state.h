#pragma once
// The process-wide values of the editing path: which syndrome is current and the
// findings the pickers hand back to the syndrome findings editor. Owned by AppContext.
// Whether anything is unsaved is never kept here: KnowledgeBaseStore::hasUnsavedChanges()
// answers it from the tables' revisions.

#include "kb/knowledge_base.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velm {

enum class FindingsFilter { Both, Ocular, Systemic };

inline constexpr int kPickedFindingSlots = 100;

struct PickedFinding {
    std::string text;
    FindingCode code = 0;
    bool operator==(const PickedFinding&) const = default;
};

struct EditingState {
    // Set by the syndromes list.
    std::int16_t currentSyndromeIndex = 0; // 1-based list index of the clicked line; 0 none
    std::string currentSyndromeName;       // empty when no syndrome is open

    // Set by the syndrome findings editor and the screens it opens.
    // Noted by the attachment screens when they change the syndrome's lists. Nothing
    // decides on it: whether to ask about unsaved work is the store's to say.
    bool syndromeDataModified = false;
    // The pickers were left with Yes: the findings editor adds the picks when it shows.
    bool picksConfirmed = false;
    FindingsFilter findingsFilter = FindingsFilter::Both;
    // Slots 1..pickedCount are used (pickedFindings[0] is slot 1); the findings editor
    // sizes the vector to kPickedFindingSlots before it opens a picker.
    std::vector<PickedFinding> pickedFindings;
    std::int16_t pickedCount = 0;
    std::int16_t currentPictureEnd = 0;
    // Set before the picture viewer opens: the syndrome has pictures (the viewer browses
    // them) or not (it opens on the file dialog).
    bool picturesPresent = false;
    std::int16_t currentReferenceEnd = 0;

    // The finding pickers: the side they show (0 ocular, 1 systemic) and the heading
    // text of the chosen topic (empty when none is chosen).
    std::int16_t pickerSide = 0;
    std::string pickerTopic;
};

} // namespace velm
