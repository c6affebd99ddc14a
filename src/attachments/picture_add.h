#pragma once
// Adding the picture on display to a syndrome: a copy in the pictures directory under
// the name the user typed, and an entry at the end of the syndrome's picture list.

#include "attachments/picture_directory.h"
#include "kb/knowledge_base_store.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace velm {

struct PictureAddOutcome {
    bool added = false;  // the file is in the directory and the entry ends the list
    std::string name;    // the entry added (Windows-1252), when added
    int pictureEnd = 0;  // the list's new end index, when added
    std::string message; // what the viewer says (UTF-8: it may quote the typed name or a
                         // path); never empty
};

// Adds the picture `source`, shown as `shownName`, to syndrome `k` under the name typed
// as `typedUtf8` (the shown file's extension is kept when the typed name has none). The
// caller has checked the 48-picture bound and that the typed name has four characters.
// Refused, with nothing changed: a name the file cannot carry or that could leave the
// directory, a name the syndrome already lists, a copy that fails. A file already in the
// directory is not copied again but still listed.
PictureAddOutcome addSyndromePicture(KnowledgeBaseStore& store, int k, const PicturesDirectory& dir,
                                     const std::filesystem::path& source,
                                     std::string_view shownName, std::string_view typedUtf8,
                                     std::string_view key);

} // namespace velm
