#include "attachments/picture_rename.h"

#include "attachments/picture_entries.h"
#include "attachments/picture_names.h"

namespace velm {

int renamePictureEntries(KnowledgeBaseStore& store, int k, std::string_view oldName,
                         const std::string& newName) {
    std::vector<int> rows;
    const Column& column = store.kb().syndrome(k).pictureColumn;
    const int end = store.kb().syndrome(k).effectivePictureEnd();
    for (int row = 2; row < end && static_cast<std::size_t>(row) <= column.size(); ++row) {
        if (samePictureName(splitPictureEntry(column[static_cast<std::size_t>(row - 1)]).fileName,
                            oldName)) {
            rows.push_back(row);
        }
    }
    if (rows.empty()) {
        return 0;
    }
    store.edit([&](KnowledgeBase& kb) {
        Column& entries = kb.syndrome(k).pictureColumn;
        for (const int row : rows) {
            std::string& entry = entries[static_cast<std::size_t>(row - 1)];
            const PictureEntry old = splitPictureEntry(entry);
            entry = old.hasLegend ? pictureEntryText(newName, old.legend) : newName;
        }
    });
    return static_cast<int>(rows.size());
}

std::string pictureRenamedMessage() {
    return "File renamed\r\nThe VELM database has been saved with the new name, as the "
           "picture file is renamed at once.";
}

std::string pictureRenameUndoneMessage(std::string_view oldName, std::string_view newName,
                                       bool fileRestored) {
    if (fileRestored) {
        return "The VELM database could not be saved, so the picture file keeps its old name [ " +
               std::string(oldName) + " ].";
    }
    return "The VELM database could not be saved, and the picture file [ " + std::string(newName) +
           " ] could not get its old name [ " + std::string(oldName) + " ] back.";
}

PictureRenameOutcome renameSyndromePicture(KnowledgeBaseStore& store, int k,
                                           const PicturesDirectory& dir, std::string_view oldName,
                                           const std::string& newName,
                                           const std::function<bool()>& saveDatabase) {
    PictureRenameOutcome outcome;
    if (const PictureFileResult renamed = dir.rename(oldName, newName); !renamed.ok) {
        outcome.message = renamed.error;
        return outcome;
    }
    const Column before = store.kb().syndrome(k).pictureColumn;
    const std::int16_t beforeEnd = store.kb().syndrome(k).pictureEnd;
    renamePictureEntries(store, k, oldName, newName);
    if (saveDatabase && saveDatabase()) {
        outcome.renamed = true;
        outcome.message = pictureRenamedMessage();
        return outcome;
    }
    store.edit([&](KnowledgeBase& kb) {
        kb.syndrome(k).pictureColumn = before;
        kb.syndrome(k).pictureEnd = beforeEnd;
    });
    const bool restored = dir.rename(newName, oldName).ok;
    if (!restored) {
        // The file keeps the new name: the entries follow it, unsaved.
        renamePictureEntries(store, k, oldName, newName);
    }
    outcome.message = pictureRenameUndoneMessage(oldName, newName, restored);
    return outcome;
}

} // namespace velm
