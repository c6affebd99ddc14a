#pragma once
// How a syndrome's new name is carried into the free-text store (VELM.rtf). The store is
// rich text, which the core does not read: the rich-text library implements this
// (richtext/free_text_rename.h), tests put a fake in its place, and whatever has no store
// passes none.

#include <string>
#include <vector>

namespace velm {

struct FreeTextRenameResult {
    bool written = false; // the store was rewritten
    int replacements = 0;
    bool skipped = false; // no store, or not one this program wrote: left alone
    std::string error;    // why the rewrite failed; empty otherwise
};

class FreeTextRenamer {
  public:
    virtual ~FreeTextRenamer() = default;
    // Every whole-word occurrence of `oldName` becomes `newName`, keeping its formatting;
    // `otherNames`, the names of every other syndrome, stay exactly as they are. Names
    // are Windows-1252, as stored.
    virtual FreeTextRenameResult renameSyndrome(const std::string& oldName,
                                                const std::string& newName,
                                                const std::vector<std::string>& otherNames) = 0;
};

} // namespace velm
