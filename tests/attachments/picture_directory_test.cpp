// The pictures directory: found and searched without regard to case, copies that are
// sealed and never replace a file, renames that never replace one, and names that
// never lead out of the directory.

#include "attachments/picture_directory.h"

#include "support/kb_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velm {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

const std::string kKey = "0123456789ABCDEFG";

std::string jpegLike(int size) {
    std::string bytes = "\xff\xd8\xff\xe0";
    while (static_cast<int>(bytes.size()) < size) {
        bytes += static_cast<char>(bytes.size() * 7);
    }
    return bytes;
}

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PicturesDirectoryFind, AnyLetterCaseOfTheName) {
    for (const char* spelling : {"Pictures", "pictures", "PICTURES"}) {
        TempDir program;
        fs::create_directory(program / spelling);
        const PicturesDirectory dir = PicturesDirectory::find(program.path());
        EXPECT_TRUE(dir.available()) << spelling;
        EXPECT_EQ(dir.path(), program / spelling);
    }
    TempDir none;
    const PicturesDirectory missing = PicturesDirectory::find(none.path());
    EXPECT_FALSE(missing.available());
    EXPECT_EQ(missing.lookup("a.jpg").status, PictureFileStatus::Unavailable);
}

TEST(PicturesDirectoryLookup, FindsFilesWithoutRegardToCaseAndNeverLeavesTheDirectory) {
    TempDir program;
    fs::create_directory(program / "Pictures");
    writeFile(program / "Pictures" / "Fundus.JPG", "x");
    writeFile(program / "x.jpg", "outside");
    fs::create_directory(program / "Pictures" / "folder.jpg");
    const PicturesDirectory dir = PicturesDirectory::find(program.path());

    struct Case {
        std::string name;
        PictureFileStatus status;
    };
    for (const Case& c :
         {Case{"Fundus.JPG", PictureFileStatus::Present},
          Case{"fundus.jpg", PictureFileStatus::Present},
          Case{"other.jpg", PictureFileStatus::Missing},
          Case{"folder.jpg", PictureFileStatus::Missing}, Case{"", PictureFileStatus::Missing},
          Case{"../x.jpg", PictureFileStatus::Unsafe}, Case{"..", PictureFileStatus::Unsafe}}) {
        EXPECT_EQ(dir.lookup(c.name).status, c.status) << c.name;
    }
    EXPECT_EQ(dir.lookup("fundus.jpg").file, program / "Pictures" / "Fundus.JPG");
}

TEST(PicturesDirectoryCopy, WritesASealedCopyThatOpensToTheSource) {
    TempDir program;
    fs::create_directory(program / "Pictures");
    const std::string source = jpegLike(300);
    writeFile(program / "eye.jpg", source);
    const PicturesDirectory dir = PicturesDirectory::find(program.path());

    const PictureCopyResult r = dir.copyAndSeal(program / "eye.jpg", "fundus.jpg", kKey);
    ASSERT_EQ(r.outcome, PictureCopyOutcome::Copied) << r.error;
    EXPECT_EQ(r.kind, SealKind::Sealed);
    const std::string copy = readFile(program / "Pictures" / "fundus.jpg");
    ASSERT_EQ(copy.size(), source.size() + 3);
    EXPECT_EQ(copy.substr(54, 3), "%&*");
    EXPECT_EQ(copy.substr(57), source.substr(54));
    EXPECT_EQ(dycrypt(copy, kKey)->bytes, source);
    EXPECT_EQ(filesIn(program / "Pictures"), std::vector<std::string>{"fundus.jpg"})
        << "no temporary file is left behind";
}

TEST(PicturesDirectoryCopy, ASealedSourceIsCopiedAsItIsAndAShortOnePlainly) {
    TempDir program;
    fs::create_directory(program / "Pictures");
    const std::string sealed = encryptpic(jpegLike(100), kKey)->bytes;
    writeFile(program / "Pictures" / "fundus.jpg", sealed);
    writeFile(program / "tiny.gif", "GIF89a");
    const PicturesDirectory dir = PicturesDirectory::find(program.path());

    const PictureCopyResult again =
        dir.copyAndSeal(program / "Pictures" / "fundus.jpg", "second.jpg", kKey);
    ASSERT_EQ(again.outcome, PictureCopyOutcome::Copied);
    EXPECT_EQ(again.kind, SealKind::AlreadySealed);
    EXPECT_EQ(readFile(program / "Pictures" / "second.jpg"), sealed);
    EXPECT_EQ(dycrypt(readFile(program / "Pictures" / "second.jpg"), kKey)->bytes, jpegLike(100));

    const PictureCopyResult tiny = dir.copyAndSeal(program / "tiny.gif", "tiny.gif", kKey);
    ASSERT_EQ(tiny.outcome, PictureCopyOutcome::Copied);
    EXPECT_EQ(tiny.kind, SealKind::TooShort);
    EXPECT_EQ(readFile(program / "Pictures" / "tiny.gif"), "GIF89a");
}

TEST(PicturesDirectoryCopy, NeverReplacesAFileAndRefusesUnsafeNames) {
    TempDir program;
    fs::create_directory(program / "Pictures");
    writeFile(program / "Pictures" / "FUNDUS.jpg", "existing");
    writeFile(program / "eye.jpg", jpegLike(100));
    const PicturesDirectory dir = PicturesDirectory::find(program.path());

    EXPECT_EQ(dir.copyAndSeal(program / "eye.jpg", "fundus.jpg", kKey).outcome,
              PictureCopyOutcome::AlreadyPresent);
    EXPECT_EQ(readFile(program / "Pictures" / "FUNDUS.jpg"), "existing");
    for (const char* name : {"../x.jpg", "..", "a\\b.jpg", ""}) {
        EXPECT_EQ(dir.copyAndSeal(program / "eye.jpg", name, kKey).outcome,
                  PictureCopyOutcome::Unsafe)
            << name;
    }
    EXPECT_FALSE(fs::exists(program / "x.jpg"));
    EXPECT_EQ(filesIn(program / "Pictures"), std::vector<std::string>{"FUNDUS.jpg"});
}

TEST(PicturesDirectoryCopy, FailuresSayWhyAndLeaveNothing) {
    TempDir program;
    writeFile(program / "eye.jpg", jpegLike(100));
    const PicturesDirectory noDir = PicturesDirectory::find(program.path());
    const PictureCopyResult r = noDir.copyAndSeal(program / "eye.jpg", "fundus.jpg", kKey);
    EXPECT_EQ(r.outcome, PictureCopyOutcome::Failed);
    EXPECT_EQ(r.error, "The picture could not be copied to the VELM pictures directory as "
                       "fundus.jpg: No such file or directory.");

    fs::create_directory(program / "Pictures");
    const PicturesDirectory dir = PicturesDirectory::find(program.path());
    const PictureCopyResult gone = dir.copyAndSeal(program / "gone.jpg", "fundus.jpg", kKey);
    EXPECT_EQ(gone.outcome, PictureCopyOutcome::Failed);
    EXPECT_EQ(gone.error, "No such file or directory");
    EXPECT_TRUE(filesIn(program / "Pictures").empty());
}

TEST(PicturesDirectoryRename, RenamesButNeverOntoAnotherFile) {
    TempDir program;
    fs::create_directory(program / "Pictures");
    writeFile(program / "Pictures" / "a.jpg", "A");
    writeFile(program / "Pictures" / "B.JPG", "B");
    const PicturesDirectory dir = PicturesDirectory::find(program.path());

    const PictureFileResult clash = dir.rename("a.jpg", "b.jpg");
    EXPECT_FALSE(clash.ok);
    EXPECT_EQ(clash.error, "File exists");
    EXPECT_EQ(readFile(program / "Pictures" / "a.jpg"), "A");
    EXPECT_EQ(readFile(program / "Pictures" / "B.JPG"), "B");

    EXPECT_FALSE(dir.rename("a.jpg", "../a.jpg").ok);
    EXPECT_FALSE(dir.rename("missing.jpg", "c.jpg").ok);
    EXPECT_EQ(dir.rename("missing.jpg", "c.jpg").error, "No such file or directory");

    ASSERT_TRUE(dir.rename("a.jpg", "c.jpg").ok);
    EXPECT_EQ(readFile(program / "Pictures" / "c.jpg"), "A");
    // A change of letter case only is a rename of the file onto itself: allowed.
    ASSERT_TRUE(dir.rename("b.jpg", "b.jpg").ok);
    EXPECT_EQ(filesIn(program / "Pictures"), (std::vector<std::string>{"b.jpg", "c.jpg"}));
}

TEST(PicturesDirectoryRemove, DeletesOnlyInsideTheDirectory) {
    TempDir program;
    fs::create_directory(program / "Pictures");
    writeFile(program / "Pictures" / "Fundus.jpg", "x");
    writeFile(program / "keep.jpg", "x");
    const PicturesDirectory dir = PicturesDirectory::find(program.path());
    EXPECT_FALSE(dir.remove("../keep.jpg"));
    EXPECT_TRUE(fs::exists(program / "keep.jpg"));
    EXPECT_TRUE(dir.remove("FUNDUS.JPG"));
    EXPECT_FALSE(dir.remove("FUNDUS.JPG"));
    EXPECT_TRUE(filesIn(program / "Pictures").empty());
}

} // namespace
} // namespace velm
