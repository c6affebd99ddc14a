// One opening of the merge screen without the screen: every box it shows, word for
// word with its line breaks, and the state that the loads, merges and saves leave.

#include "kb/database_cipher.h"
#include "kb/database_loader.h"
#include "kb/keys.h"
#include "merge/merge_fixtures.h"
#include "merge/merge_session.h"
#include "support/kb_test_support.h"

#include <gtest/gtest.h>

namespace velm {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string sealed(const std::string& plain) {
    return sealEnvelope(plain, databaseKey());
}

Message plainBox(const std::string& text) {
    return Message{text, "", MessageButtons::Ok, MessageIcon::None};
}

const Message kQuestion{
    "Merge the database you have just loaded with the one in memory?\r\rPress YES to merge, NO "
    "to exit.\r\r",
    "VELM - Merge Databases", MessageButtons::YesNo, MessageIcon::None};

TEST(MergeSession, LoadMergeAndSaveShowTheirBoxes) {
    TempDir dir;
    test::writeFile(dir / "expert.txt", sealed(test::mergeBaseText()));
    test::writeFile(dir / "other.txt", sealed(test::mergeOtherText()));
    const KnowledgeBase memory = parseDatabase(test::mergeBaseText()).kb;
    MergeSession session(memory, true);
    MergedDatabaseState state;

    EXPECT_EQ(session.memoryRefusal(), std::nullopt);
    EXPECT_EQ(session.save(dir.path(), databaseKey(), state),
              std::vector<Message>{plainBox("Please load and merge a second database first")});
    EXPECT_EQ(session.loadChosenFile(dir / "other.txt", databaseKey()), kQuestion);
    EXPECT_TRUE(session.loaded());
    EXPECT_FALSE(session.merged());
    // Loaded but not merged (the question answered No): still nothing to save.
    EXPECT_EQ(session.save(dir.path(), databaseKey(), state).at(0).text,
              "Please load and merge a second database first");
    EXPECT_EQ(session.mergeLoaded(), plainBox("The 2 databases are merged..."));
    EXPECT_TRUE(session.merged());

    const std::vector<Message> saved = session.save(dir.path(), databaseKey(), state);
    const std::string backup = fs::absolute(dir / "expert.bk1").string();
    EXPECT_EQ(saved,
              (std::vector<Message>{plainBox("Merged Database Saved..."),
                                    plainBox("The merged database is saved as default database "
                                             "'expert.txt'\rThe old database is saved as: " +
                                             backup)}));
    EXPECT_TRUE(state.awaitingBackup);
    EXPECT_EQ(state.lastBackup, fs::path(backup));
    EXPECT_EQ(openEnvelope(test::readFile(dir / "expert.txt"), databaseKey()),
              test::mergeExpectedText());
    // Memory is not changed by any of it.
    EXPECT_EQ(memory, parseDatabase(test::mergeBaseText()).kb);
}

TEST(MergeSession, RefusedFilesShowTheirMessagesAndKeepTheLastMerge) {
    TempDir dir;
    test::writeFile(dir / "expert.txt", sealed(test::mergeBaseText()));
    const KnowledgeBase memory = parseDatabase(test::mergeBaseText()).kb;
    MergeSession session(memory, true);
    ASSERT_EQ(session.loadChosenBytes(sealed(test::mergeOtherText()), databaseKey()), kQuestion);
    ASSERT_EQ(session.mergeLoaded().text, "The 2 databases are merged...");

    std::string oldVersion = test::mergeOtherText();
    oldVersion.replace(oldVersion.find("Lagophthalmos"), 13, "Lagophthalmos!");
    std::string longPictureLine = "\"Alport\"";
    for (int i = 0; i < 49; ++i) {
        longPictureLine += ",\"p" + std::to_string(i) + ".jpg\"";
    }
    std::string corrupted = test::mergeOtherText();
    corrupted.replace(corrupted.find(R"("Alport","alport1.jpg*Anterior lenticonus","END")"),
                      std::string(R"("Alport","alport1.jpg*Anterior lenticonus","END")").size(),
                      longPictureLine + ",\"END\"");
    std::string readFault = test::mergeOtherText();
    readFault.replace(readFault.find("216550"), 6, "\"MIM\"");
    std::string cut = test::mergeOtherText();
    cut.resize(cut.find("\"SYMPTOMS\"") + 4);

    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"no header", "SYNDROMES plain text", "This is not a valid VELM Databse file"},
        {"empty file", "", "This is not a valid VELM Databse file"},
        {"a dictionary text ending in !", sealed(oldVersion),
         "This is an old version database and could not be merged with the existing databse"},
        {"49 pictures", sealed(corrupted), "VELM Database file is correupted, please replace."},
        {"a text where a number must stand", sealed(readFault),
         "VELM Database file is correupted, please replace."},
        {"cut short", sealed(cut), "VELM Database file is correupted, please replace."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(session.loadChosenBytes(c.bytes, databaseKey()), plainBox(c.message));
        EXPECT_FALSE(session.loaded());
        EXPECT_TRUE(session.merged());
    }
    EXPECT_EQ(session.loadChosenFile(dir / "missing.txt", databaseKey()),
              plainBox("VELM Database file not found."));
    EXPECT_EQ(session.loadChosenFile(dir.path(), databaseKey()),
              plainBox("VELM Database file not found."));

    // The earlier merge is what gets saved.
    MergedDatabaseState state;
    ASSERT_EQ(session.save(dir.path(), databaseKey(), state).size(), 2u);
    EXPECT_EQ(openEnvelope(test::readFile(dir / "expert.txt"), databaseKey()),
              test::mergeExpectedText());
}

TEST(MergeSession, FiveDigitFilesAreOldVersions) {
    const std::string fiveDigit =
        test::plainLines({R"("SYNDROMES")", R"("A",0,0)", "10001,50,5,351", R"("SYMPTOMS")",
                          R"(10000,"T")", R"(10001,"F1")", R"(-9,"END")", R"(-3,"E")",
                          R"("A","END")", R"("-4","END")", R"("A","END")", R"("-5","END")"});
    ASSERT_EQ(parseDatabase(fiveDigit).kb.codeScale, CodeScale::FiveDigit);

    const KnowledgeBase memory = parseDatabase(test::mergeBaseText()).kb;
    MergeSession session(memory, true);
    EXPECT_EQ(session.loadChosenBytes(sealed(fiveDigit), databaseKey()),
              plainBox("This is an old version database and could not be merged with the "
                       "existing databse"));

    const KnowledgeBase oldMemory = parseDatabase(fiveDigit).kb;
    MergeSession withOldMemory(oldMemory, true);
    EXPECT_EQ(withOldMemory.memoryRefusal(),
              plainBox("The database in memory is an old version database (five-digit codes), "
                       "so no database can be merged with it."));
}

TEST(MergeSession, NoMergeIntoADatabaseThatDidNotLoad) {
    const KnowledgeBase partial = parseDatabase(test::mergeBaseText()).kb;
    MergeSession session(partial, false);
    EXPECT_EQ(session.memoryRefusal(),
              plainBox("The database in memory did not load completely, so no database can be "
                       "merged with it."));
}

TEST(MergeSession, ARefusedMergeKeepsTheLastOne) {
    const KnowledgeBase memory = parseDatabase(test::mergeBaseText()).kb;
    MergeSession session(memory, true);
    ASSERT_EQ(session.loadChosenBytes(sealed(test::mergeOtherText()), databaseKey()), kQuestion);
    ASSERT_EQ(session.mergeLoaded().text, "The 2 databases are merged...");
    const KnowledgeBase first = session.result()->kb;

    std::string noTopic = test::mergeOtherText();
    noTopic.replace(noTopic.find(R"(-1,"SYSTEMIC")"), 13, "-1,\"SYSTEMIC\"\r\n300001,\"Aniridia\"");
    ASSERT_EQ(session.loadChosenBytes(sealed(noTopic), databaseKey()), kQuestion);
    EXPECT_EQ(session.mergeLoaded(),
              plainBox("The finding 'Aniridia' (code 300001) of the second database has no topic "
                       "group in the database in memory to be placed in; nothing was merged."));
    ASSERT_TRUE(session.merged());
    EXPECT_EQ(session.result()->kb, first);
}

// After the save the program works on the merged file: the store holds what was saved,
// nothing is unsaved, and the merged file needs no keeping before the next save. Without
// a merge nothing is saved or adopted.
TEST(MergeSession, SavingAdoptsTheMergedDatabase) {
    TempDir dir;
    test::writeFile(dir / "expert.txt", sealed(test::mergeBaseText()));
    KnowledgeBaseStore store(parseDatabase(test::mergeBaseText()).kb);
    LoadStatus status = LoadStatus::Loaded;
    MergedDatabaseState state;
    MergeSession session(store.kb(), true);

    EXPECT_EQ(session.saveAndAdopt(dir.path(), databaseKey(), state, store, status),
              std::vector<Message>{plainBox("Please load and merge a second database first")});
    EXPECT_EQ(store.kb(), parseDatabase(test::mergeBaseText()).kb);
    EXPECT_FALSE(fs::exists(dir / "expert.bk1"));

    ASSERT_EQ(session.loadChosenBytes(sealed(test::mergeOtherText()), databaseKey()), kQuestion);
    ASSERT_EQ(session.mergeLoaded().text, "The 2 databases are merged...");
    status = LoadStatus::Corrupted; // as if the start-up load had stopped short
    const std::vector<Message> boxes =
        session.saveAndAdopt(dir.path(), databaseKey(), state, store, status);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], plainBox("Merged Database Saved..."));
    EXPECT_EQ(store.kb(), parseDatabase(test::mergeExpectedText()).kb);
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(status, LoadStatus::Loaded);
    EXPECT_FALSE(state.awaitingBackup);
    EXPECT_EQ(state.lastBackup, fs::absolute(dir / "expert.bk1"));
}

} // namespace
} // namespace velm
