/*
 * Implements the findings editor's rules over a KnowledgeBaseStore and the shared EditingState.
 * Each list line is built from the dictionary text of a syndrome entry, and that line carries the
 * entry's code. Edits, deletions and picked additions look the entry up by row and code, then
 * check the new weight total before making one editSyndrome call. A weight total the file cannot
 * carry refuses the change with nothing altered. Opening takes a store checkpoint, and closing
 * either restores it (discard) or drops it. The picks live in EditingState and are emptied on
 * opening, on closing and after every addition.
 */
#include "editing/findings_editor.h"

#include "editing/format_checks.h"
#include "kb/number_format.h"
#include "kb/reply_reading.h"
#include "kb/text_encoding.h"

#include <algorithm>
#include <unordered_set>

namespace velm {

namespace {

// The index gives a 1-based dictionary position, with 0 for a code it lacks. A lacking code yields
// a static empty string, so the returned reference stays valid after the call.
const std::string& dictionaryText(const KnowledgeBaseStore& store, FindingCode code) {
    static const std::string none;
    const int position = store.index().dictionaryPosition(code);
    return position > 0 ? store.kb().dictionary[static_cast<std::size_t>(position - 1)].text : none;
}

// Codes below the scale's editor threshold count as ocular, and codes at or above it count as
// systemic. Both lets every code through.
bool passesFilter(FindingCode code, FindingsFilter filter, CodeScale scale) {
    switch (filter) {
    case FindingsFilter::Ocular:
        return code < CodeScaleInfo::editorThreshold(scale);
    case FindingsFilter::Systemic:
        return code >= CodeScaleInfo::editorThreshold(scale);
    case FindingsFilter::Both:
        break;
    }
    return true;
}

// A text ending in "!" marks a hidden finding. An empty text never counts as hidden.
bool endsInBang(const std::string& text) {
    return !text.empty() && text.back() == '!';
}

// Resets the picks to kPickedFindingSlots default entries rather than clearing them, so later slot
// indexing keeps a fixed size.
void emptyPicks(EditingState& editing) {
    editing.pickedFindings.assign(kPickedFindingSlots, PickedFinding{});
    editing.pickedCount = 0;
}

} // namespace

// trimBlanks only strips the outer blanks. The three-blank gaps inside stay, and beginFindingEdit
// relies on them to split a line back apart.
std::string findingLineText(const std::string& findingText, long long percent, long long value) {
    return trimBlanks(findingText + "   " + blankSigned(percent) + "   " + blankSigned(value));
}

// An empty name gives row 0 without asking the index. Every caller treats row 0 as "no syndrome
// open".
int currentSyndromeRow(const KnowledgeBaseStore& store, const EditingState& editing) {
    if (editing.currentSyndromeName.empty()) {
        return 0;
    }
    return store.index().syndromeRow(editing.currentSyndromeName);
}

// Each upper-cased key is computed once, then the lines are moved into pairs and back. The stable
// sort keeps lines with equal upper-cased text in their block order, so "ptosis" and "Ptosis" stay
// as the syndrome holds them.
void sortLikeListBox(std::vector<FindingLine>& lines) {
    std::vector<std::pair<std::string, FindingLine>> keyed;
    keyed.reserve(lines.size());
    for (auto& line : lines) {
        keyed.emplace_back(upperCase1252(line.text), std::move(line));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    lines.clear();
    for (auto& entry : keyed) {
        lines.push_back(std::move(entry.second));
    }
}

std::vector<FindingLine> findingLines(const KnowledgeBaseStore& store, int row,
                                      FindingsFilter filter, bool withHidden) {
    std::vector<FindingLine> lines;
    // An out-of-range row gives an empty list instead of reaching syndrome(row).
    if (row < 1 || row > store.kb().syndromeCount()) {
        return lines;
    }
    for (const SyndromeFinding& f : store.kb().syndrome(row).findings) {
        const std::string& text = dictionaryText(store, f.code);
        // The hidden test comes first and the side filter second. A code missing from the
        // dictionary has empty text, so it is never hidden and is listed with empty text.
        if (!withHidden && endsInBang(text)) {
            continue;
        }
        if (!passesFilter(f.code, filter, store.kb().codeScale)) {
            continue;
        }
        lines.push_back({findingLineText(text, f.percent, f.value), f.code});
    }
    sortLikeListBox(lines);
    return lines;
}

FindingEditStart beginFindingEdit(const FindingLine& selected) {
    FindingEditStart start;
    // Any "!" in the line refuses the edit, not only a trailing one, because the text, percent and
    // value are all in one string here.
    if (selected.text.find('!') != std::string::npos) {
        start.message = Message{kCannotEditHiddenFinding, ""};
        return start;
    }
    // The first three-blank run ends the finding text. Traced on "Ptosis    50    3": gap is 6, so
    // the finding text is "Ptosis" and substr(10, 3) trims to "50". The value is the last
    // character alone, "3", which holds because values are 1 to 9. A line without such a gap
    // starts no edit and shows no message.
    const auto gap = selected.text.find("   ");
    if (gap == std::string::npos) {
        return start;
    }
    PendingFindingEdit pending;
    pending.line = selected;
    pending.findingText = trimBlanks(selected.text.substr(0, gap + 1));
    pending.percentText = gap + 4 < selected.text.size()
                              ? trimBlanks(selected.text.substr(gap + 4, 3))
                              : std::string();
    pending.valueText = selected.text.substr(selected.text.size() - 1);
    start.pending = std::move(pending);
    return start;
}

EditOutcome applyFindingEdit(KnowledgeBaseStore& store, EditingState& /*editing*/, int row,
                             const PendingFindingEdit& pending, const std::string& percentBox,
                             const std::string& valueBox,
                             const std::vector<FindingLine>& otherLines) {
    const std::string percentText = trimBlanks(percentBox);
    const std::string valueText = trimBlanks(valueBox);
    const double percent = leadingNumber(percentText);
    // Written as a negated range so that a NaN from leadingNumber also fails the check.
    if (!(percent >= 10 && percent <= 99)) {
        return EditOutcome::refused("Percent should be between 10-99", kOperatorErrorTitle, false,
                                    MessageIcon::Exclamation);
    }
    const double value = leadingNumber(valueText);
    if (!(value >= 1 && value <= 9)) {
        return EditOutcome::refused("Value must be between 1-9", kOperatorErrorTitle, false,
                                    MessageIcon::Exclamation);
    }
    const std::int16_t newPercent = roundToInt16(percent);
    const std::int16_t newValue = roundToInt16(value);
    // The duplicate check uses the whole rebuilt line, so a hit means another line in the list
    // already shows the same text with the same numbers.
    const std::string newLine = findingLineText(pending.findingText, newPercent, newValue);
    if (std::any_of(otherLines.begin(), otherLines.end(),
                    [&](const FindingLine& l) { return l.text == newLine; })) {
        EditOutcome outcome;
        outcome.message = Message{"Duplicate Entery", ""};
        return outcome;
    }
    // The unchanged test compares typed text, not numbers. Typing "50.0" where "50" stood counts
    // as a change and rewrites the same numbers.
    if (valueText == pending.valueText.substr(0, 1) && percentText == pending.percentText) {
        return EditOutcome::unchanged();
    }
    if (row < 1 || row > store.kb().syndromeCount()) {
        return EditOutcome::missing("no syndrome is open");
    }
    // The position is a 0-based index into the syndrome's findings, and a negative value means the
    // code is no longer in the block.
    const int position = store.index().findingPosition(row, pending.line.code);
    if (position < 0) {
        return EditOutcome::unchanged();
    }
    const Syndrome& syndrome = store.kb().syndrome(row);
    const SyndromeFinding& old = syndrome.findings[static_cast<std::size_t>(position)];
    // The total is swapped entry by entry. For example, a total of 400 with an old entry of 50 by
    // 3 (150) edited to 60 by 2 (120) gives 370. The check comes before editSyndrome, so a refusal
    // leaves the store untouched.
    const double total = syndrome.weightTotal - double(old.percent) * double(old.value) +
                         double(newPercent) * double(newValue);
    if (!weightTotalFitsFile(total, store.kb().codeScale)) {
        return EditOutcome::refused(kWeightTotalNotStorable, "", false, MessageIcon::Exclamation);
    }
    store.editSyndrome(row, [&](Syndrome& s) {
        SyndromeFinding& entry = s.findings[static_cast<std::size_t>(position)];
        entry.percent = newPercent;
        entry.value = newValue;
        s.weightTotal = total;
    });
    return EditOutcome::appliedAt(row);
}

std::string deleteFindingQuestionText(const FindingLine& selected) {
    const std::string& line = selected.text;
    // Cuts the last seven characters, which drops the numeric tail, and trims the rest. A line of
    // seven characters or fewer gives an empty name in the question.
    const std::string text = line.size() > 7 ? line.substr(0, line.size() - 7) : std::string();
    return "Confirm delete finding: " + trimBlanks(text);
}

EditOutcome noFindingSelectedForDelete() {
    return EditOutcome::refused("Select a Finding to Delete", "Finding List: Operator error", false,
                                MessageIcon::Exclamation);
}

EditOutcome deleteSyndromeFinding(KnowledgeBaseStore& store, EditingState& /*editing*/, int row,
                                  FindingCode code) {
    if (row < 1 || row > store.kb().syndromeCount()) {
        return EditOutcome::missing("no syndrome is open");
    }
    const int position = store.index().findingPosition(row, code);
    if (position < 0) {
        return EditOutcome::unchanged();
    }
    const Syndrome& syndrome = store.kb().syndrome(row);
    const SyndromeFinding& old = syndrome.findings[static_cast<std::size_t>(position)];
    // Removing an entry takes its percent times value off the total. That smaller total still has
    // to fit the file, or the deletion is refused.
    const double total = syndrome.weightTotal - double(old.percent) * double(old.value);
    if (!weightTotalFitsFile(total, store.kb().codeScale)) {
        return EditOutcome::refused(kWeightTotalNotStorable, "", false, MessageIcon::Exclamation);
    }
    store.editSyndrome(row, [&](Syndrome& s) {
        s.findings.erase(s.findings.begin() + position);
        s.weightTotal = total;
    });
    return EditOutcome::appliedAt(row);
}

EditOutcome addPickedFindings(KnowledgeBaseStore& store, EditingState& editing, int row) {
    // The count is clamped to the slots that exist, so a stale or negative pickedCount cannot read
    // past the vector.
    const int count =
        std::clamp<int>(editing.pickedCount, 0, static_cast<int>(editing.pickedFindings.size()));
    std::vector<FindingCode> codes;
    if (row >= 1 && row <= store.kb().syndromeCount()) {
        std::unordered_set<FindingCode> taken;
        for (const SyndromeFinding& f : store.kb().syndrome(row).findings) {
            taken.insert(f.code);
        }
        for (int i = 0; i < count; ++i) {
            const FindingCode code = editing.pickedFindings[static_cast<std::size_t>(i)].code;
            // The taken set starts with the block's own codes, and each pick is inserted as it
            // passes. A code already in the block, one picked earlier, or one absent from the
            // dictionary (position 0) is skipped, and pick order is kept.
            if (store.index().dictionaryPosition(code) == 0 || !taken.insert(code).second) {
                continue;
            }
            codes.push_back(code);
        }
    }
    // The picks are emptied before any return, including for an invalid row. An invalid row always
    // leaves codes empty, so the syndrome(row) below is reached only with a valid row.
    emptyPicks(editing);
    if (codes.empty()) {
        return EditOutcome::unchanged();
    }
    // Each new entry adds 10 times 1 to the total. For example, three new codes on a total of 400
    // give 430.
    const double total = store.kb().syndrome(row).weightTotal + 10.0 * double(codes.size());
    if (!weightTotalFitsFile(total, store.kb().codeScale)) {
        return EditOutcome::refused(kWeightTotalNotStorable, "", false, MessageIcon::Exclamation);
    }
    store.editSyndrome(row, [&](Syndrome& s) {
        for (const FindingCode code : codes) {
            s.findings.push_back({code, 10, 1});
        }
        s.weightTotal = total;
    });
    return EditOutcome::appliedAt(row);
}

void setFindingsFilter(EditingState& editing, FindingsFilter filter) {
    editing.findingsFilter = filter;
}

bool saveButtonEnabled(const KnowledgeBaseStore& store) {
    return store.hasUnsavedChanges();
}

void preparePickers(EditingState& editing, std::int16_t side) {
    emptyPicks(editing);
    editing.picksConfirmed = false;
    editing.pickerSide = side;
    editing.pickerTopic.clear();
}

std::optional<Message> referencesButtonMessage(const KnowledgeBase& kb, EditingState& editing,
                                               int row) {
    if (row < 1 || row > kb.syndromeCount()) {
        return std::nullopt;
    }
    const Syndrome& s = kb.syndrome(row);
    editing.currentReferenceEnd = s.referenceEnd;
    // The syndrome's end index is copied into the state each time. An end of 2 or less counts as
    // having no references and produces the message.
    if (editing.currentReferenceEnd > 2) {
        return std::nullopt;
    }
    return Message{"Currently, there are no references belonging to\r" + s.name +
                       " syndrome.\r\rPlease add references as needed.",
                   ""};
}

std::optional<Message> picturesButtonMessage(const KnowledgeBase& kb, EditingState& editing,
                                             int row) {
    if (row < 1 || row > kb.syndromeCount()) {
        return std::nullopt;
    }
    const Syndrome& s = kb.syndrome(row);
    // The syndrome's picture end is loaded only while the state holds 0. A nonzero value already
    // in the state is kept, and picturesPresent follows whichever value is used.
    if (editing.currentPictureEnd == 0) {
        editing.currentPictureEnd = s.pictureEnd;
    }
    editing.picturesPresent = editing.currentPictureEnd > 2;
    if (editing.picturesPresent) {
        return std::nullopt;
    }
    return Message{"Currently, there are no pictures belonging to\r" + s.name +
                       " syndrome.\r\rPlease browse your computer and add pictures.",
                   ""};
}

std::string findingsEditorCaption(const std::string& syndromeName) {
    return "VELM - " + syndromeName + ": View/Edit Syndrome Findings";
}

std::string findingsEditorHelpText() {
    const std::string end = "\r\r";
    return "Here you can add/edit the syndromes data. You can add pictures, references "
           "or free text. Just click the appropriate button." +
           end +
           "You can also edit the percent or value of a finding. To do that select the "
           "appropriate finding "
           "by double clicking it or pressing Enter or spacebar while the cursor is on "
           "the finding. Alternatively highlight the appropriate finding and click Edit. "
           "Enter the new values in the appropriate boxes and click Add." +
           end +
           "To delete a finding from a syndrome highlight the appropriate finding and "
           "click Delete. The finding, it's percent and value will be removed." +
           end +
           "To add findings to the selected syndrome, click the appropriate button Add/Edit "
           "Ocular or Systemic "
           "Finding then follow the instructions."
           "For more details see the help file from the main menu." +
           end +
           "You need to save your changes to the database by clicking the Save button, which "
           "will be enabled "
           "or answering 'Yes' when prompted to save changes to the VELM database. If you "
           "did not save your changes these will be lost." +
           end + "Press F1 for additional help." + end;
}

void openFindingsEditor(KnowledgeBaseStore& store, EditingState& editing,
                        const std::string& syndromeName) {
    editing.currentSyndromeName = syndromeName;
    editing.findingsFilter = FindingsFilter::Both;
    emptyPicks(editing);
    editing.picksConfirmed = false;
    editing.pickerTopic.clear();
    // The checkpoint is taken after the state reset, on the tables as they stand now, so closing
    // with DiscardChanges returns exactly to this point.
    store.takeCheckpoint();
}

std::optional<Message> findingsEditorExitQuestion(const KnowledgeBaseStore& store) {
    if (!store.hasUnsavedChanges()) {
        return std::nullopt;
    }
    return Message{"Save changes to the VELM database.\r"
                   "If you select NO, then the changes you made will be lost\r\r\r"
                   "Press YES to add, NO to discharge.\r\r",
                   kVelmTitle, MessageButtons::YesNo, MessageIcon::Question};
}

void closeFindingsEditor(KnowledgeBaseStore& store, EditingState& editing,
                         FindingsEditorExit exit) {
    // Only DiscardChanges restores the checkpoint. Every other exit drops it and keeps the current
    // tables, unsaved changes included.
    if (exit == FindingsEditorExit::DiscardChanges) {
        store.restoreCheckpoint();
    } else {
        store.dropCheckpoint();
    }
    emptyPicks(editing);
    editing.picksConfirmed = false;
    editing.syndromeDataModified = false;
    editing.currentSyndromeName.clear();
    editing.pickerTopic.clear();
}

} // namespace velm
