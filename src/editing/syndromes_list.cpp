#include "editing/syndromes_list.h"

#include "editing/format_checks.h"
#include "kb/format_limits.h"
#include "kb/number_format.h"
#include "kb/reply_reading.h"
#include "kb/syndrome_table_ops.h"
#include "kb/text_encoding.h"

#include <cmath>
#include <limits>

namespace velm {

std::vector<std::string> syndromeNameLines(const KnowledgeBase& kb) {
    std::vector<std::string> lines;
    lines.reserve(kb.syndromes.size());
    for (const Syndrome& s : kb.syndromes) {
        lines.push_back(s.name);
    }
    return lines;
}

std::vector<std::string> syndromeMimLines(const KnowledgeBase& kb) {
    std::vector<std::string> lines;
    lines.reserve(kb.syndromes.size());
    for (const Syndrome& s : kb.syndromes) {
        lines.push_back(mimText(s.mim));
    }
    return lines;
}

std::string syndromeCountText(const KnowledgeBase& kb) {
    return blankSigned(static_cast<long long>(kb.syndromeCount()));
}

void selectSyndromeLine(EditingState& editing, const KnowledgeBase& kb, int line) {
    const int row = line + 1;
    if (row < 1 || row > kb.syndromeCount()) {
        return;
    }
    editing.currentSyndromeIndex = static_cast<std::int16_t>(row);
    editing.currentPictureEnd = kb.syndrome(row).pictureEnd;
    editing.currentReferenceEnd = kb.syndrome(row).referenceEnd;
}

namespace {
// A "!" breaks the name's free-text marker: the user is told that, not only that the name
// cannot be stored.
std::string nameRefusalText(const std::string& name) {
    if (name.find('!') != std::string::npos) {
        if (auto refusal = refusalForNewSyndromeName(name)) {
            return *refusal;
        }
    }
    return kSyndromeNameNotStorable;
}
} // namespace

EntryCommit commitSyndromeEntry(const KnowledgeBaseStore& store, const std::string& entryText,
                                bool renameMode, const std::string& selectedName,
                                bool databaseLoaded) {
    EntryCommit commit;
    const std::string t = trimBlanks(entryText);
    commit.name = t;
    if (t.empty()) {
        commit.step = EntryStep::Close;
        commit.closeBox = true;
        commit.renameModeOff = true;
        return commit;
    }
    commit.step = EntryStep::Refused;
    if (t.size() < 4) {
        commit.message = Message{"Syndrome name should be a minimum of 4 characters", ""};
        commit.closeBox = true;
        commit.renameModeOff = true;
        return commit;
    }
    if (entryText.find_first_of("\",;") != std::string::npos) {
        commit.message = Message{"You cannot have , or ; or \" in the name of the syndrome", ""};
        commit.renameModeOff = true;
        return commit;
    }
    if (!syndromeNameFitsFile(t)) {
        commit.message = Message{nameRefusalText(t), ""};
        return commit;
    }
    if (renameMode && t == trimBlanks(selectedName)) {
        commit.step = EntryStep::Unchanged;
        return commit;
    }
    // Every stored name is compared, not only the rows the search visits: the search
    // compares by character code over rows ordered without regard to case.
    if (store.index().syndromeRow(t) != 0) {
        commit.message = Message{"This is a dulpicate entery, try again", ""};
        commit.emptyBox = true;
        return commit;
    }
    if (renameMode) {
        if (!databaseLoaded) {
            commit.message = Message{kRenameRefusedAfterFailedLoad, "", MessageButtons::Ok,
                                     MessageIcon::Exclamation};
            commit.closeBox = true;
            commit.renameModeOff = true;
            return commit;
        }
        commit.step = EntryStep::ConfirmRename;
        return commit;
    }
    if (!roomForAnotherSyndrome(store.kb())) {
        commit.message =
            Message{kSyndromesListFull, "", MessageButtons::Ok, MessageIcon::Exclamation};
        commit.closeBox = true;
        commit.renameModeOff = true;
        return commit;
    }
    commit.step = EntryStep::AskMim;
    return commit;
}

std::string newSyndromeMimPrompt() {
    return "Please enter the MIM number for the new syndrome.\r"
           "This is a 6 digit number or enter 0 if not you do not know it";
}

std::string changeMimPrompt(const std::string& selectedName) {
    return "Please enter the new MIM number for the syndrome: \r" + selectedName +
           "\r\rThis is a 6 digit number or enter 0 if not you do not know it";
}

MimAnswer readMimAnswer(const std::optional<std::string>& answer) {
    if (!answer || answer->empty()) {
        return {MimReading::Cancel, 0};
    }
    if (answer->size() != 6 && *answer != "0") {
        return {MimReading::AskAgain, 0};
    }
    const double value = std::nearbyint(leadingNumber(*answer));
    if (!std::isfinite(value) || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return {MimReading::AskAgain, 0};
    }
    return {MimReading::Accept, static_cast<std::int32_t>(value)};
}

EditOutcome addSyndrome(KnowledgeBaseStore& store, EditingState& /*editing*/,
                        const std::string& name, std::int32_t mim) {
    if (!roomForAnotherSyndrome(store.kb())) {
        return EditOutcome::refused(kSyndromesListFull, "", false, MessageIcon::Exclamation);
    }
    if (!syndromeNameFitsFile(name)) {
        return EditOutcome::refused(nameRefusalText(name));
    }
    if (store.index().syndromeRow(name) != 0) {
        return EditOutcome::refused(kSyndromeNameNotStorable);
    }
    const int row = store.editDeclared([&](KnowledgeBase& kb, EditFootprint& footprint) {
        const int added = addNewSyndrome(kb, name, mim);
        footprint.insertedSyndrome(added);
        return added;
    });
    EditOutcome outcome = EditOutcome::appliedAt(row);
    outcome.message = Message{
        "Syndrome added, please select this new syndrome from the list and "
        "add syndrome findings, pictures, references or free text as needed in the next screen.",
        kExpertSystemTitle, MessageButtons::Ok, MessageIcon::Information};
    return outcome;
}

std::string renameConfirmText(const std::string& oldName, const std::string& entryText) {
    return "Confirm change syndrome name\r\rOld Name: " + oldName + "\rNew Name: " + entryText;
}

bool renameStaysInPlace(const KnowledgeBase& kb, int oldRow, const std::string& newName) {
    if (BinarySearch(kb, newName).lowBound != oldRow) {
        return false;
    }
    // The search compares by character code over rows ordered without regard to case,
    // so its bound alone can name a row the new name does not sort into.
    const std::string upper = upperCase1252(newName);
    if (oldRow > 1 && upperCase1252(kb.syndrome(oldRow - 1).name) > upper) {
        return false;
    }
    if (oldRow < kb.syndromeCount() && upper > upperCase1252(kb.syndrome(oldRow + 1).name)) {
        return false;
    }
    return true;
}

EditOutcome renameSyndrome(KnowledgeBaseStore& store, EditingState& editing, int oldRow,
                           const std::string& newName, bool databaseLoaded) {
    if (!databaseLoaded) {
        return EditOutcome::refused(kRenameRefusedAfterFailedLoad, "", false,
                                    MessageIcon::Exclamation);
    }
    if (oldRow < 1 || oldRow > store.kb().syndromeCount()) {
        return EditOutcome::missing("no syndrome is selected");
    }
    if (!syndromeNameFitsFile(newName)) {
        return EditOutcome::refused(nameRefusalText(newName));
    }
    if (store.index().syndromeRow(newName) != 0) {
        return EditOutcome::refused(kSyndromeNameNotStorable);
    }
    int row = oldRow;
    // Row 1 of the picture and reference lists repeats the syndrome's name: it follows
    // the new name, or the file would carry lines that begin with a name no syndrome has.
    const auto renameListHeaders = [&newName](Syndrome& s) {
        for (Column* column : {&s.pictureColumn, &s.referenceColumn}) {
            if (!column->empty()) {
                column->front() = newName;
            }
        }
    };
    if (renameStaysInPlace(store.kb(), oldRow, newName)) {
        store.editSyndrome(oldRow, [&](Syndrome& s) {
            s.name = newName;
            renameListHeaders(s);
        });
    } else {
        const std::string oldName = store.kb().syndrome(oldRow).name;
        row = store.moveSyndrome(oldRow, [&](KnowledgeBase& kb) {
            const int moved = moveRenamedSyndrome(kb, oldRow, newName);
            if (moved >= 1) {
                renameListHeaders(kb.syndrome(moved));
            }
            return moved;
        });
        // The move deletes the old syndrome by its name, which makes it current.
        editing.currentSyndromeName = oldName;
    }
    return EditOutcome::appliedAt(row);
}

EditOutcome changeSyndromeMim(KnowledgeBaseStore& store, EditingState& /*editing*/, int row,
                              std::int32_t mim) {
    if (row < 1 || row > store.kb().syndromeCount()) {
        return EditOutcome::missing("no syndrome is selected");
    }
    store.editSyndrome(row, [&](Syndrome& s) { s.mim = mim; });
    return EditOutcome::appliedAt(row);
}

std::string syndromesListHelpText() {
    const std::string end = "\r\r";
    return "To Add Syndrome click 'Add Syndrome', then type text in the box shown "
           "and press Enter. You will be prompted to enter the MIM number for the new syndrome. "
           "Enter 6 zeros if you do not know this number. Press Cancel to abort this action." +
           end +
           "To edit a syndrome name, select the syndrome you want to edit, click 'Edit "
           "Syndrome Name'. Type the new name replacing the old and press Enter." +
           end +
           "To change a syndrome MIM number, select the syndrome and then click "
           "the button 'Change MIM No'." +
           end +
           "To view syndrome findings, double click the required syndrome or "
           "press Enter or space bar while the required syndrome is highlighted." +
           end +
           "To find a syndrome, first click on the syndromes listing box and just type the "
           "syndrome name. The cursor "
           "will move to it automatically if it is present among the syndromes listing." +
           end + "To return to the Main Menu press exit or Escape." + end +
           "You need to save the changes you have made to the VELM database when "
           "prompted, otherwise the changes you made will be lost." +
           end + "Press F1 for additional help." + end;
}

std::optional<Message> syndromesListExitQuestion(const KnowledgeBaseStore& store) {
    if (!store.hasUnsavedChanges()) {
        return std::nullopt;
    }
    return Message{" Save changes to syndromes list?\rPress YES to add, NO to discharge.\r\r",
                   kVelmTitle, MessageButtons::YesNo, MessageIcon::Question};
}

} // namespace velm
