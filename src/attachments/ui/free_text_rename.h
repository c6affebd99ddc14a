#pragma once
// Carries a syndrome's new name into the free-text store VELM.rtf: the store is read
// into a rich-text box and every whole-word occurrence of the old name in its
// plain-text view, in any letter case, becomes the new name with the formatting it
// had. Other syndromes' names (their markers, and their full names in body text) are
// left exactly as they are. The store is written back atomically, only when something
// was replaced, and never when it was not read completely.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

namespace velm {

struct FreeTextRenameResult {
    bool written = false; // the store was rewritten
    int replacements = 0;
    bool skipped = false; // no store, or not one this program wrote: left alone
    std::string error;    // why the rewrite failed; empty otherwise
};

// `otherNames`: the names of every other syndrome, which must not change.
FreeTextRenameResult renameInFreeText(const std::filesystem::path& store, const std::string& key,
                                      const QString& oldName, const QString& newName,
                                      const QStringList& otherNames);

// The same on a plain-text view: the (start, length) ranges to replace, in order.
QList<QPair<int, int>> freeTextRenameRanges(const QString& plain, const QString& oldName,
                                            const QStringList& otherNames);

} // namespace velm
