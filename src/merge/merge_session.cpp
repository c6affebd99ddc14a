#include "merge/merge_session.h"

#include "kb/text_encoding.h"
#include "merge/merge_messages.h"
#include "merge/second_database.h"

namespace velm {

namespace {
Message box(std::string_view text) {
    return Message{std::string(text), {}, MessageButtons::Ok, MessageIcon::None};
}
} // namespace

std::optional<Message> MergeSession::memoryRefusal() const {
    if (!memoryLoaded_) {
        return box(kMemoryNotLoadedMessage);
    }
    if (memory_.codeScale == CodeScale::FiveDigit) {
        return box(kMemoryOldVersionMessage);
    }
    return std::nullopt;
}

Message MergeSession::loadChosenFile(const std::filesystem::path& file, std::string_view key) {
    loaded_ = false;
    return afterLoad(loadSecondDatabase(file, key));
}

Message MergeSession::loadChosenBytes(std::string_view fileBytes, std::string_view key) {
    loaded_ = false;
    return afterLoad(readSecondDatabase(fileBytes, key));
}

Message MergeSession::afterLoad(SecondDatabase loaded) {
    if (!loaded.ok()) {
        return box(secondDatabaseMessage(loaded.status));
    }
    second_ = std::move(loaded.kb);
    loaded_ = true;
    return Message{std::string(kMergeQuestion), std::string(kMergeQuestionTitle),
                   MessageButtons::YesNo, MessageIcon::None};
}

Message MergeSession::mergeLoaded() {
    if (!loaded_) {
        return box(kMergeFirstMessage);
    }
    MergeOutcome outcome = mergeDatabases(memory_, second_);
    if (!outcome.ok()) {
        return box(outcome.refusal);
    }
    result_ = std::move(outcome.merged);
    return box(kDatabasesMergedMessage);
}

std::vector<Message> MergeSession::save(const std::filesystem::path& programDir,
                                        std::string_view key, MergedDatabaseState& state) {
    if (!result_) {
        return {box(kMergeFirstMessage)};
    }
    const MergedSaveResult saved = saveMergedDatabase(result_->kb, programDir, key);
    // Boxes hold the texts of the database's character set; paths and system messages
    // come in the system's.
    if (!saved.ok) {
        return {box(utf8ToWindows1252(saved.message))};
    }
    state.awaitingBackup = true;
    state.lastBackup = saved.backup;
    return {box(kMergedDatabaseSavedMessage),
            box(std::string(kMergedSavedAsPrefix) + utf8ToWindows1252(saved.backup.string()))};
}

std::vector<Message> MergeSession::saveAndAdopt(const std::filesystem::path& programDir,
                                                std::string_view key, MergedDatabaseState& state,
                                                KnowledgeBaseStore& store,
                                                LoadStatus& databaseStatus) {
    // The state notes a merged file this save writes; only then is there one to adopt.
    state.awaitingBackup = false;
    std::vector<Message> boxes = save(programDir, key, state);
    if (!state.awaitingBackup) {
        return boxes;
    }
    LoadOutcome saved = loadDatabaseFile(programDir / "expert.txt", key);
    if (!saved.ok()) {
        boxes.push_back(Message{std::string(kMergedDatabaseNotAdopted),
                                {},
                                MessageButtons::Ok,
                                MessageIcon::Exclamation});
        return boxes;
    }
    store.replace(std::move(saved.kb));
    databaseStatus = LoadStatus::Loaded;
    state.awaitingBackup = false;
    return boxes;
}

} // namespace velm
