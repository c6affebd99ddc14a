#pragma once
// Carries a syndrome's new name into the free-text store VELM.rtf: the store is read
// into a document and every whole-word occurrence of the old name in its plain-text
// view, in any letter case, becomes the new name with the formatting it had. Other
// syndromes' names (their markers, and their full names in body text) are left exactly
// as they are. The store is written back atomically, only when something was replaced,
// and never when it was not read completely. Needs a QGuiApplication, not widgets.

#include "kb/free_text_renamer.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

namespace velm {

// `otherNames`: the names of every other syndrome, which must not change.
FreeTextRenameResult renameInFreeText(const std::filesystem::path& store, const std::string& key,
                                      const QString& oldName, const QString& newName,
                                      const QStringList& otherNames);

// The same on a plain-text view: the (start, length) ranges to replace, in order.
QList<QPair<int, int>> freeTextRenameRanges(const QString& plain, const QString& oldName,
                                            const QStringList& otherNames);

// The core's FreeTextRenamer over the store `file`, enciphered with `key`.
class FreeTextStoreRenamer : public FreeTextRenamer {
  public:
    FreeTextStoreRenamer(std::filesystem::path file, std::string key);
    FreeTextRenameResult renameSyndrome(const std::string& oldName, const std::string& newName,
                                        const std::vector<std::string>& otherNames) override;

  private:
    std::filesystem::path file_;
    std::string key_;
};

} // namespace velm
