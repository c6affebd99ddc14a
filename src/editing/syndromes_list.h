#pragma once
// The rules of the syndromes list: the lines of its two columns, the entry box's
// commit (add or rename), the MIM prompt, the rename in place or by a move, the change
// of a MIM number, the selection of a line, and the texts of its boxes.

#include "editing/edit_outcome.h"
#include "editing/editing_state.h"
#include "kb/knowledge_base_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velm {

// Line k - 1 of each column shows syndrome k.
std::vector<std::string> syndromeNameLines(const KnowledgeBase& kb);
std::vector<std::string> syndromeMimLines(const KnowledgeBase& kb);
std::string syndromeCountText(const KnowledgeBase& kb); // " 1534"

// A click on list line `line` (0-based) makes its syndrome current for the attachment
// screens.
void selectSyndromeLine(EditingState& editing, const KnowledgeBase& kb, int line);

// What Enter in the entry box leads to.
enum class EntryStep {
    Close,         // empty entry: close the box
    Refused,       // show the message; `closeBox` tells whether the box closes
    Unchanged,     // a rename to the same name: nothing happens
    AskMim,        // a new syndrome: ask for its MIM number next
    ConfirmRename, // a rename: ask for confirmation next
};

struct EntryCommit {
    EntryStep step = EntryStep::Close;
    std::optional<Message> message;
    bool closeBox = false; // the entry box closes
    bool emptyBox = false; // the entry box is emptied and stays open
    bool renameModeOff = false;
    std::string name; // the entry with its blanks trimmed
};

// `selectedName`: the selected names line (untrimmed), used in rename mode.
// `databaseLoaded`: whether the tables are a whole loaded file (renames save at once).
EntryCommit commitSyndromeEntry(const KnowledgeBaseStore& store, const std::string& entryText,
                                bool renameMode, const std::string& selectedName,
                                bool databaseLoaded);

// The MIM prompts.
std::string newSyndromeMimPrompt();
std::string changeMimPrompt(const std::string& selectedName);

enum class MimReading { Cancel, AskAgain, Accept };
struct MimAnswer {
    MimReading reading = MimReading::Cancel;
    std::int32_t mim = 0;
};
// Nothing or an empty answer cancels; only "0" or six characters whose leading number
// fits 32 bits are accepted; anything else is asked again.
MimAnswer readMimAnswer(const std::optional<std::string>& answer);

// Adds the syndrome `name` (checked by commitSyndromeEntry) at its sorted row, unsaved
// until the next save. The outcome's row is the new row, its message the information box.
EditOutcome addSyndrome(KnowledgeBaseStore& store, EditingState& editing, const std::string& name,
                        std::int32_t mim);

std::string renameConfirmText(const std::string& oldName, const std::string& entryText);

// Renames the syndrome of `oldRow` to `newName`: in place when the name keeps the row's
// place in the order, otherwise by moving the syndrome with everything it owns. A move
// makes the old name the current syndrome name. The outcome's row is the syndrome's row afterwards.
// The caller saves next.
EditOutcome renameSyndrome(KnowledgeBaseStore& store, EditingState& editing, int oldRow,
                           const std::string& newName, bool databaseLoaded);

// Whether a rename to `newName` keeps the syndrome in `oldRow`.
bool renameStaysInPlace(const KnowledgeBase& kb, int oldRow, const std::string& newName);

// Sets the MIM number of `row`, unsaved until the next save.
EditOutcome changeSyndromeMim(KnowledgeBaseStore& store, EditingState& editing, int row,
                              std::int32_t mim);

// Boxes of the screen.
inline constexpr const char* kSelectSyndromeToView = "Select syndrome to view its findings";
inline constexpr const char* kSelectSyndromeToEdit = "Select syndome to edit";
inline constexpr const char* kListHeading = "Syndromes Listing";
inline constexpr const char* kAddHeading = "Enter Syndrome Name:";
inline constexpr const char* kRenameHeading = "Edit Syndrome Name:";
inline constexpr const char* kSyndromesListCaption = "Exper System (VELM) - Syndromes List";
inline constexpr const char* kSyndromeLimitTooltip = "Can have a maximum of 2000 syndromes";
std::string syndromesListHelpText();
// The question asked when the list closes while the store holds unsaved changes;
// nothing otherwise.
std::optional<Message> syndromesListExitQuestion(const KnowledgeBaseStore& store);

// Refusals that the file format or the load status call for.
inline constexpr const char* kSyndromeNameNotStorable =
    "This name cannot be stored in the VELM database, please choose another name";
inline constexpr const char* kSyndromesListFull =
    "The VELM database holds the greatest number of syndromes it can store (1999); "
    "no syndrome can be added";
inline constexpr const char* kRenameRefusedAfterFailedLoad =
    "The VELM database was not read completely at start-up, so a syndrome cannot be "
    "renamed: the rename would save it at once. Nothing was changed.";

} // namespace velm
