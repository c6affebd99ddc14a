#include "editing/dictionary_edit.h"

#include "editing/finding_pickers.h"
#include "editing/format_checks.h"
#include "kb/number_format.h"
#include "kb/topic_lists.h"

#include <algorithm>
#include <array>

namespace velm {

namespace {

struct TopicName {
    int number;
    const char* name;
};

constexpr std::array<TopicName, 17> kOcularTopicNames{{
    {10, "ORBIT"},
    {11, "LACRIMAL System"},
    {12, "EYELIDS"},
    {13, "MOTILITY"},
    {14, "CONJUNCTIVA"},
    {15, "CORNEA & SCLERA"},
    {16, "GLAUCOMA"},
    {17, "IRIS / UVEA  & ANTERIOR CHAMBER"},
    {18, "LENS"},
    {19, "RETINA & VITREOUS"},
    {20, "OPTIC DISC / NERVE"},
    {21, "REFRACTION & VISUAL FUNCTIONS"},
    {22, "PUPIL"},
    {23, "GLOBE"},
    {24, "OCULAR TESTS"},
    {25, "OCULAR HISTOPATHOLOGY"},
    {26, "DISEASE HISTORY"},
}};

constexpr std::array<TopicName, 18> kSystemicTopicNames{{
    {40, "FACIAL FEATURES & SKULL ANOMALIES"},
    {41, "PHYSICAL CHARACTERESTICS / General"},
    {42, "NERVOUS System"},
    {43, "EAR NOSE & THROAT"},
    {44, "SKIN / HAIR & MUCOUS MEMBRANES"},
    {45, "GASTRO-INTESTINAL TRACT"},
    {46, "CARDIOVASCULAR & BLOOD"},
    {47, "RADIOIMAGING"},
    {48, "URINARY System"},
    {49, "SKELETAL System"},
    {50, "MUSCULAR & MOTOR SYSTEM"},
    {51, "PULOMONARY / CONNECTIVE & SOFT TISSUE"},
    {53, "ENDOCRINE & METABOLIC"},
    {54, "GENITAL System"},
    {55, "TESTS & LABORATORY FINDINGS"},
    {56, "systemic HISTOLOGY & HISTOPATHOLOGY"},
    {57, "GENETICS"},
    {58, "ENZYME DEFICIENCY"},
}};

bool isHeadingCode(FindingCode code) {
    const std::string digits = std::to_string(code);
    return digits.size() >= 4 && digits.compare(digits.size() - 4, 4, "0000") == 0;
}

// The first two characters of the code written in decimal, as a number (0 when they
// are not digits).
int leadingTwoDigits(FindingCode code) {
    const std::string digits = std::to_string(code).substr(0, 2);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    return std::stoi(digits);
}

// The dictionary range the duplicate check walks for a side, as [first, last).
std::pair<std::size_t, std::size_t> sideRange(const KnowledgeBase& kb, std::int16_t side) {
    const auto& d = kb.dictionary;
    const FindingCode boundary = CodeScaleInfo::systemicBoundary(kb.codeScale);
    std::size_t firstSystemic = 0;
    while (firstSystemic < d.size() && d[firstSystemic].code < boundary) {
        ++firstSystemic;
    }
    if (side != kSystemicSide) {
        return {0, firstSystemic};
    }
    std::size_t last = firstSystemic;
    while (last < d.size() && d[last].code != kClosingEntryCode) {
        ++last;
    }
    return {firstSystemic, last};
}

bool isTopicName(const KnowledgeBase& kb, const std::string& text) {
    const auto headings = topicHeadings(kb);
    return std::any_of(headings.begin(), headings.end(), [&](const TopicHeading& h) {
        return kb.dictionary[h.position].text == text;
    });
}

bool findingTextAllowed(const KnowledgeBase& kb, const std::string& text) {
    if (text == "END" || (!text.empty() && text.back() == '!') || !findingTextFitsFile(text)) {
        return false;
    }
    return !isTopicName(kb, text);
}

} // namespace

std::optional<std::string> topicNameOfNumber(int number, std::int16_t side) {
    if (side == kSystemicSide) {
        for (const auto& t : kSystemicTopicNames) {
            if (t.number == number) {
                return std::string(t.name);
            }
        }
        return std::nullopt;
    }
    for (const auto& t : kOcularTopicNames) {
        if (t.number == number) {
            return std::string(t.name);
        }
    }
    return std::nullopt;
}

DictionaryCommit commitDictionaryEntry(KnowledgeBaseStore& store, EditingState& editing,
                                       DictionaryEditState& state, std::int16_t side,
                                       const std::string& topic, const std::string& entryText,
                                       DictionaryEntryMode mode,
                                       std::optional<FindingCode> selectedCode) {
    DictionaryCommit commit;
    const KnowledgeBase& kb = store.kb();
    const std::string text = trimBlanks(entryText);
    if (text.empty()) {
        commit.closeEntry = true;
        return commit;
    }
    const auto [first, last] = sideRange(kb, side);
    for (std::size_t i = first; i < last; ++i) {
        const Finding& entry = kb.dictionary[i];
        if (entry.text == "END" || isHeadingCode(entry.code) || entry.text != text) {
            continue;
        }
        state.duplicateCode = entry.code;
        if (auto name = topicNameOfNumber(leadingTwoDigits(entry.code), side)) {
            state.keptTopicName = *name;
        }
        commit.outcome = EditOutcome::refused("'" + text + "' is a duplicate entry\rdatabase No: " +
                                              blankSigned(static_cast<long long>(entry.code)) +
                                              "\rUnder Topic : " + state.keptTopicName);
        commit.emptyEntry = true;
        return commit;
    }
    const bool forbidden = text.find_first_of("\",;") != std::string::npos;
    if (forbidden || !findingTextAllowed(kb, text)) {
        commit.outcome = EditOutcome::refused(
            forbidden ? "You cannot have , or ; or \" in the name of the finding"
                      : kFindingTextNotStorable);
        commit.closeEntry = mode == DictionaryEntryMode::Edit;
        commit.emptyEntry = mode == DictionaryEntryMode::New;
        return commit;
    }

    if (mode == DictionaryEntryMode::Edit) {
        if (!selectedCode || store.index().dictionaryPosition(*selectedCode) == 0) {
            commit.outcome = EditOutcome::refused(kSelectFindingFirst);
            commit.closeEntry = true;
            return commit;
        }
        const FindingCode code = *selectedCode;
        store.editDeclared([&](KnowledgeBase& edited, EditFootprint& footprint) {
            for (std::size_t i = 0; i < edited.dictionary.size(); ++i) {
                if (edited.dictionary[i].code == code) {
                    footprint.willChangeDictionaryEntry(static_cast<int>(i) + 1);
                    edited.dictionary[i].text = text;
                }
            }
        });
        for (int i = 0; i < editing.pickedCount; ++i) {
            PickedFinding& pick = editing.pickedFindings[static_cast<std::size_t>(i)];
            if (pick.code == code) {
                pick.text = text;
            }
        }
        state.changed = true;
        commit.outcome = EditOutcome::appliedAt();
        commit.outcome.code = code;
        commit.closeEntry = true;
        return commit;
    }

    const auto heading = findTopicHeading(kb, side, topic);
    if (!heading) {
        commit.outcome = EditOutcome::missing("no topic of that side is named so");
        commit.closeEntry = true;
        return commit;
    }
    // The next code after the largest one of the topic, hidden findings included,
    // placed after the entry that bears it; an empty topic starts after its heading.
    const auto& d = kb.dictionary;
    const FindingCode headingCode = d[heading->position].code;
    FindingCode largest = headingCode;
    std::size_t after = heading->position;
    for (std::size_t i = heading->position + 1; i < d.size() && d[i].code != kEndMarkerCode; ++i) {
        if (d[i].code >= largest) {
            largest = d[i].code;
            after = i;
        }
    }
    const FindingCode code = largest + 1;
    if (code >= headingCode + CodeScaleInfo::topicDivisor(kb.codeScale) ||
        store.index().dictionaryPosition(code) != 0) {
        commit.outcome = EditOutcome::refused(kTopicFull);
        commit.emptyEntry = true;
        return commit;
    }
    store.editDeclared([&](KnowledgeBase& edited, EditFootprint& footprint) {
        edited.dictionary.insert(edited.dictionary.begin() + static_cast<std::ptrdiff_t>(after + 1),
                                 Finding{code, text});
        footprint.insertedDictionaryEntry(static_cast<int>(after) + 2);
    });
    state.changed = true;
    commit.outcome = EditOutcome::appliedAt();
    commit.outcome.code = code;
    commit.outcome.position = static_cast<int>(after) + 2;
    commit.closeEntry = true;
    return commit;
}

namespace {
// The rows whose blocks hold `code`, ascending.
std::vector<int> rowsHavingFinding(const KnowledgeBaseStore& store, FindingCode code) {
    std::vector<int> rows;
    for (const FindingOccurrence& o : store.occurrences().occurrences(code)) {
        if (rows.empty() || rows.back() != o.row) {
            rows.push_back(o.row);
        }
    }
    return rows;
}
} // namespace

std::vector<std::string> syndromesHavingFinding(const KnowledgeBaseStore& store, FindingCode code) {
    std::vector<std::string> names;
    for (const int row : rowsHavingFinding(store, code)) {
        names.push_back(store.kb().syndrome(row).name);
    }
    return names;
}

DeletionView dictionaryDeletionView(const KnowledgeBaseStore& store, FindingCode code,
                                    const std::string& findingText) {
    DeletionView view;
    view.syndromes = sortedLikeListBox(syndromesHavingFinding(store, code));
    const bool none = view.syndromes.empty();
    if (none) {
        view.syndromes.push_back("None");
    }
    const std::string first =
        none ? "This finding is not among any syndrome findings; it can be safely deleted"
             : "Warning: Removing a finding will remove any "
               "refrence to it from ALL the syndromes listed below.";
    view.warning = first + "\rTo delete the finding: \r" + findingText +
                   "\rPress OK to proceed or CANCEL to abort. Please proceed with caution\r";
    return view;
}

EditOutcome deleteDictionaryFinding(KnowledgeBaseStore& store, EditingState& editing,
                                    DictionaryEditState& state, FindingCode code) {
    const int position = store.index().dictionaryPosition(code);
    if (position == 0) {
        return EditOutcome::missing("no finding has that code");
    }
    const KnowledgeBase& kb = store.kb();
    for (const FindingOccurrence& o : store.occurrences().occurrences(code)) {
        const double total = kb.syndrome(o.row).weightTotal - double(o.percent) * double(o.value);
        if (!weightTotalFitsFile(total, kb.codeScale)) {
            return EditOutcome::refused(
                "Removing this finding would give a syndrome a weight total that the VELM "
                "database cannot store. Nothing was changed.",
                "", false, MessageIcon::Exclamation);
        }
    }
    // Only the syndromes whose blocks hold the code change.
    const std::vector<int> rows = rowsHavingFinding(store, code);
    store.editDeclared([&](KnowledgeBase& edited, EditFootprint& footprint) {
        footprint.willRemoveDictionaryEntry(position);
        edited.dictionary.erase(edited.dictionary.begin() + (position - 1));
        for (const int row : rows) {
            footprint.willChangeSyndrome(row);
            Syndrome& s = edited.syndrome(row);
            for (auto it = s.findings.begin(); it != s.findings.end();) {
                if (it->code == code) {
                    s.weightTotal -= double(it->percent) * double(it->value);
                    it = s.findings.erase(it);
                } else {
                    ++it;
                }
            }
        }
    });
    // A pick of the deleted finding goes with it.
    auto& picks = editing.pickedFindings;
    const auto end =
        picks.begin() + std::clamp<int>(editing.pickedCount, 0, static_cast<int>(picks.size()));
    const auto kept = std::stable_partition(picks.begin(), end,
                                            [&](const PickedFinding& p) { return p.code != code; });
    editing.pickedCount = static_cast<std::int16_t>(kept - picks.begin());
    std::fill(kept, end, PickedFinding{});
    state.changed = true;
    return EditOutcome::appliedAt();
}

} // namespace velm
