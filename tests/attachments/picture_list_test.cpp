// A syndrome's picture list: the lists and texts the viewer shows, the changes of the
// picture column through the store, and the presence check.

#include "attachments/picture_add.h"
#include "attachments/picture_list.h"
#include "attachments/picture_names.h"
#include "kb/keys.h"

#include "support/kb_test_support.h"

#include <gtest/gtest.h>

namespace velm {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::writeFile;

KnowledgeBase kbWithPictures(std::vector<std::string> entries) {
    KnowledgeBase kb;
    kb.syndromes.push_back(test::makeSyndrome("Alport", {}));
    kb.syndromes.push_back(test::makeSyndrome("Usher", {}));
    Syndrome& s = kb.syndromes[0];
    s.pictureColumn = {"Alport"};
    for (auto& e : entries) {
        s.pictureColumn.push_back(e);
    }
    s.pictureColumn.push_back("END");
    s.pictureEnd = static_cast<std::int16_t>(s.pictureColumn.size());
    kb.syndromes[1].pictureColumn = {"Usher", "END"};
    return kb;
}

TEST(PictureListTexts, CounterSizeAndCaption) {
    EXPECT_EQ(pictureCounter(2, 5), " No of pictures in this syndrome  2/ 5");
    EXPECT_EQ(pictureCounter(12, 48), " No of pictures in this syndrome  12/ 48");
    EXPECT_EQ(pictureSizeLabel(640, 480), "Width:640    Height:480");
    EXPECT_EQ(syndromePictureCaption("Alport", "fundus.jpg"),
              "Picture Viewer: Alport [fundus.jpg]");
    EXPECT_EQ(missingPictureMessage("a.jpg"),
              "The picture file: [ a.jpg ] is not present in the VELM pictures directory. It will "
              "be removed from this syndrome pictures list. You have to add this picture to the "
              "syndrome again, so it can be copied to the VELM picture directory.\r");
}

TEST(PictureList, ListsNamesAndLegendsInOrder) {
    const KnowledgeBase kb = kbWithPictures({"fundus.jpg*Optic disc pallor", "b.gif", "c*d.jpg*x"});
    const PictureListing l = allocateFiles(kb.syndrome(1));
    EXPECT_EQ(l.names, (std::vector<std::string>{"fundus.jpg", "b.gif", "c*d.jpg"}));
    EXPECT_EQ(l.legends, (std::vector<std::string>{"Optic disc pallor", "", "x"}));
    EXPECT_EQ(l.find("b.gif"), 2);
    EXPECT_EQ(l.find("B.GIF"), 0);
    EXPECT_EQ(allocateFiles(kb.syndrome(2)).count(), 0);
}

TEST(PictureList, ChangesGoThroughTheStoreAndKeepEndInPlace) {
    KnowledgeBaseStore store(kbWithPictures({"a.jpg", "b.jpg*B", "c.jpg"}));
    EXPECT_EQ(removePictureEntry(store, 1, 2), 4);
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(store.kb().syndrome(1).pictureEntries(),
              (std::vector<std::string>{"a.jpg", "c.jpg"}));
    EXPECT_EQ(store.kb().syndrome(1).pictureColumn[3], "END");

    EXPECT_EQ(appendPictureEntry(store, 1, "d.jpg"), 5);
    replacePictureEntry(store, 1, 1, "z.jpg*legend");
    EXPECT_EQ(store.kb().syndrome(1).pictureEntries(),
              (std::vector<std::string>{"z.jpg*legend", "c.jpg", "d.jpg"}));
    EXPECT_EQ(store.kb().syndrome(1).pictureColumn[4], "END");
    // Out-of-range positions change nothing.
    EXPECT_EQ(removePictureEntry(store, 1, 9), 5);
    EXPECT_EQ(store.kb().syndrome(1).pictureEnd, 5);

    // A syndrome whose column was never filled (end index 0) gets one.
    KnowledgeBase bare;
    bare.syndromes.push_back(test::makeSyndrome("Bare", {}));
    bare.syndromes[0].pictureEnd = 0;
    KnowledgeBaseStore bareStore(bare);
    EXPECT_EQ(appendPictureEntry(bareStore, 1, "a.jpg"), 3);
    EXPECT_EQ(bareStore.kb().syndrome(1).pictureColumn, (Column{"Bare", "a.jpg", "END"}));
}

TEST(PictureList, FortySevenPicturesTakeOneMoreUpToTheBound) {
    std::vector<std::string> entries;
    for (int i = 0; i < 47; ++i) {
        entries.push_back("p" + std::to_string(i) + ".jpg");
    }
    KnowledgeBaseStore store(kbWithPictures(entries));
    EXPECT_EQ(store.kb().syndrome(1).pictureEnd, 49);
    EXPECT_EQ(appendPictureEntry(store, 1, "last.jpg"), kMaxPictureEnd);
    EXPECT_EQ(allocateFiles(store.kb().syndrome(1)).count(), 48);
}

TEST(PresenceCheck, RemovesExactlyTheMissingFiles) {
    TempDir program;
    fs::create_directory(program / "Pictures");
    writeFile(program / "Pictures" / "C.JPG", "c");
    KnowledgeBaseStore store(kbWithPictures({"A.jpg*first", "B.jpg", "c.jpg*kept legend"}));
    const PresenceCheck check = checkIfPresent(store, 1, PicturesDirectory::find(program.path()));
    EXPECT_EQ(check.removed, 2);
    EXPECT_EQ(check.remaining, 1);
    EXPECT_EQ(check.messages, (std::vector<std::string>{missingPictureMessage("A.jpg"),
                                                        missingPictureMessage("B.jpg")}));
    EXPECT_EQ(store.kb().syndrome(1).pictureEntries(),
              std::vector<std::string>{"c.jpg*kept legend"});
    EXPECT_EQ(store.kb().syndrome(1).pictureEnd, 3);
}

TEST(PresenceCheck, RemovesNothingWithoutADirectoryAndKeepsUnsafeNames) {
    TempDir program;
    KnowledgeBaseStore store(kbWithPictures({"A.jpg", "B.jpg"}));
    const PresenceCheck none = checkIfPresent(store, 1, PicturesDirectory::find(program.path()));
    EXPECT_EQ(none.removed, 0);
    EXPECT_EQ(none.remaining, 2);
    EXPECT_FALSE(store.hasUnsavedChanges());

    fs::create_directory(program / "Pictures");
    writeFile(program / "x.jpg", "outside");
    KnowledgeBaseStore unsafe(kbWithPictures({"../x.jpg*escape", "gone.jpg"}));
    const PresenceCheck check = checkIfPresent(unsafe, 1, PicturesDirectory::find(program.path()));
    EXPECT_EQ(check.removed, 1);
    EXPECT_EQ(unsafe.kb().syndrome(1).pictureEntries(),
              std::vector<std::string>{"../x.jpg*escape"});
}

TEST(PictureList, TellsWhichOtherSyndromeShowsAFile) {
    KnowledgeBase kb = kbWithPictures({"shared.jpg"});
    kb.syndromes[1].pictureColumn = {"Usher", "SHARED.JPG*their legend", "END"};
    kb.syndromes[1].pictureEnd = 3;
    EXPECT_EQ(otherSyndromeShowing(kb, 1, "shared.jpg"), 2);
    EXPECT_EQ(otherSyndromeShowing(kb, 2, "shared.jpg"), 1);
    EXPECT_EQ(otherSyndromeShowing(kb, 1, "own.jpg"), 0);
}

// Adding the shown picture: what is refused changes nothing (no file, no entry); a copy
// and a file already in the directory both end the list with the typed name, the shown
// file's extension kept when the typed name has none.
TEST(PictureAdd, CopiesOrListsAndRefusesWhatCannotBeAdded) {
    TempDir program;
    fs::create_directory(program / "Pictures");
    writeFile(program / "source.jpg", std::string(100, 'p'));
    writeFile(program / "Pictures" / "there.jpg", "already");
    const PicturesDirectory dir = PicturesDirectory::find(program.path());
    const struct {
        const char* typed;
        bool added;
        const char* entry;
        std::string message;
    } cases[] = {
        {"../escape.jpg", false, "", unsafeNameRefusal("../escape.jpg")},
        {"listed.jpg", false, "",
         "This picture file alreday exists in this syndrome pictures list"},
        {"fundus", true, "fundus.jpg",
         "File copied to the VELM pictures directory\rand added to this syndrome pictures list."},
        {"there.jpg", true, "there.jpg",
         "This file already exits in the VELM pictures directory\rbut will be added to this "
         "syndrome pictures list."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        KnowledgeBaseStore store(kbWithPictures({"listed.jpg*legend"}));
        const PictureAddOutcome outcome = addSyndromePicture(store, 1, dir, program / "source.jpg",
                                                             "source.jpg", c.typed, pictureKey());
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.added, c.added);
        EXPECT_EQ(store.hasUnsavedChanges(), c.added);
        std::vector<std::string> entries{"listed.jpg*legend"};
        if (c.added) {
            entries.emplace_back(c.entry);
            EXPECT_EQ(outcome.name, c.entry);
            EXPECT_EQ(outcome.pictureEnd, 4);
            EXPECT_EQ(dir.lookup(c.entry).status, PictureFileStatus::Present);
        }
        EXPECT_EQ(store.kb().syndrome(1).pictureEntries(), entries);
    }
    EXPECT_FALSE(fs::exists(program / "escape.jpg"));
    EXPECT_EQ(test::readFile(program / "Pictures" / "there.jpg"), "already");
}

} // namespace
} // namespace velm
