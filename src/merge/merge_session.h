#pragma once
// What the merge screen does, without the screen: the state of one opening of it (the
// second database loaded, the last merge), and the boxes each step shows. The database
// in memory is only read while merging; every merge starts again from it. Once a merge
// is saved, the program works on the saved file (saveAndAdopt).

#include "kb/database_loader.h"
#include "kb/knowledge_base.h"
#include "kb/knowledge_base_store.h"
#include "kb/message.h"
#include "merge/merge_databases.h"
#include "merge/merged_save.h"
#include "merge/second_database.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

class MergeSession {
  public:
    // `memoryLoaded`: whether expert.txt loaded whole at start-up.
    MergeSession(const KnowledgeBase& memory, bool memoryLoaded)
        : memory_(memory), memoryLoaded_(memoryLoaded) {}

    // Before a file is chosen: the box that refuses when the database in memory cannot
    // take part in a merge (it did not load, or it has the five-digit codes).
    std::optional<Message> memoryRefusal() const;

    // Loads the chosen file. Answers the question to put when it loaded, or the box that
    // says why not (and the last merge stays as it was).
    Message loadChosenFile(const std::filesystem::path& file, std::string_view key);
    Message loadChosenBytes(std::string_view fileBytes, std::string_view key);
    bool loaded() const { return loaded_; }

    // After Yes: merges the loaded database with the one in memory. A refused merge
    // leaves the last merge as it was.
    Message mergeLoaded();
    bool merged() const { return result_.has_value(); }
    const MergedDatabase* result() const { return result_ ? &*result_ : nullptr; }

    // "&Save Merged Database": the boxes to show, in order. A saved merge is recorded
    // in `state`, so that a later save of the run keeps it.
    std::vector<Message> save(const std::filesystem::path& programDir, std::string_view key,
                              MergedDatabaseState& state);

    // The same save; then the program works on the merged database: the saved expert.txt
    // is loaded back into `store` (indexes rebuilt, nothing unsaved, `databaseStatus`
    // Loaded), so that every later save builds on it instead of writing the old tables
    // over it. When it cannot be read back, the old tables stay, the merged file waits to
    // be kept as a backup before the next save, and a last box says so.
    std::vector<Message> saveAndAdopt(const std::filesystem::path& programDir, std::string_view key,
                                      MergedDatabaseState& state, KnowledgeBaseStore& store,
                                      LoadStatus& databaseStatus);

  private:
    Message afterLoad(SecondDatabase loaded);

    const KnowledgeBase& memory_;
    bool memoryLoaded_;
    bool loaded_ = false;
    KnowledgeBase second_;
    std::optional<MergedDatabase> result_;
};

} // namespace velm
