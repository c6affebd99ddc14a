#pragma once
// Renaming a picture of a syndrome: the file in the pictures directory, every entry of
// the syndrome that names it, and the database, which is saved at once. A file rename
// takes effect on disk immediately, so a table change that could still be discarded
// would leave an entry naming a file that is gone (and the next presence check would
// drop it with its legend). When the save fails, the file and the entries get their old
// name back: the directory and the table never tell different stories.

#include "attachments/picture_directory.h"
#include "kb/knowledge_base_store.h"

#include <functional>
#include <string>
#include <string_view>

namespace velm {

// Rewrites every entry of syndrome `k` whose file is `oldName` (any letter case, as the
// directory is searched) to name `newName`, each keeping its legend. Returns how many.
int renamePictureEntries(KnowledgeBaseStore& store, int k, std::string_view oldName,
                         const std::string& newName);

struct PictureRenameOutcome {
    bool renamed = false; // the file, the entries and the saved database carry the new name
    std::string message;  // what the screen says (Windows-1252); never empty
};

// "File renamed", and that the database was saved with it.
std::string pictureRenamedMessage();
// Why the rename was taken back: the database could not be saved.
std::string pictureRenameUndoneMessage(std::string_view oldName, std::string_view newName,
                                       bool fileRestored);

// Renames the file, rewrites the entries and runs `saveDatabase` (true when saved; it
// says itself why not). Without a saver, or when it fails, everything is put back.
PictureRenameOutcome renameSyndromePicture(KnowledgeBaseStore& store, int k,
                                           const PicturesDirectory& dir, std::string_view oldName,
                                           const std::string& newName,
                                           const std::function<bool()>& saveDatabase);

} // namespace velm
