/*
 * Checks the typed name, puts the picture file in the pictures directory, and only then appends
 * the syndrome's list entry, so a refusal leaves the list as it was. Every refusal returns with
 * `added` false and a message.
 */
#include "attachments/picture_add.h"

#include "attachments/picture_entries.h"
#include "attachments/picture_list.h"
#include "attachments/picture_names.h"

namespace velm {

PictureAddOutcome addSyndromePicture(KnowledgeBaseStore& store, int k, const PicturesDirectory& dir,
                                     const std::filesystem::path& source,
                                     std::string_view shownName, std::string_view typedUtf8,
                                     std::string_view key) {
    PictureAddOutcome outcome;
    // A typed name with any character outside Windows-1252 gives nothing here and is refused in
    // the same words as an unsafe one.
    const std::optional<std::string> typed = exactWindows1252(typedUtf8);
    const std::string name = typed ? addedPictureName(shownName, *typed) : std::string();
    if (!typed || isUnsafePictureName(name) || !isStorablePictureEntry(name)) {
        outcome.message = unsafeNameRefusal(typedUtf8);
        return outcome;
    }
    // Any result of find other than 0 means the syndrome already lists this name, so nothing is
    // copied.
    if (allocateFiles(store.kb().syndrome(k)).find(name) != 0) {
        outcome.message = "This picture file alreday exists in this syndrome pictures list";
        return outcome;
    }
    const PictureCopyResult copied = dir.copyAndSeal(source, name, key);
    switch (copied.outcome) {
    case PictureCopyOutcome::Failed:
        outcome.message = copied.error;
        return outcome;
    // The directory's own name check may refuse too; the user sees the same refusal as for the
    // checks above.
    case PictureCopyOutcome::Unsafe:
        outcome.message = unsafeNameRefusal(typedUtf8);
        return outcome;
    // A file of that name already in the directory still falls through to the listing below, as a
    // fresh copy does.
    case PictureCopyOutcome::AlreadyPresent:
        outcome.message = "This file already exits in the VELM pictures directory\r"
                          "but will be added to this syndrome pictures list.";
        break;
    case PictureCopyOutcome::Copied:
        outcome.message = "File copied to the VELM pictures directory\r"
                          "and added to this syndrome pictures list.";
        break;
    }
    outcome.added = true;
    outcome.name = name;
    outcome.pictureEnd = appendPictureEntry(store, k, name);
    return outcome;
}

} // namespace velm
