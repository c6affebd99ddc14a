// The database saver: the exact line layout, the change-log entry, and the atomic write
// that leaves the previous file intact when anything fails.

#include "kb/database_cipher.h"
#include "kb/database_loader.h"
#include "kb/database_writer.h"
#include "kb/format_limits.h"
#include "support/kb_test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <limits>

namespace velm {
namespace {

using test::TempDir;

// The one key used for every seal and open in these tests.
constexpr std::string_view kKey = "0123456789abcdefghijklmnopqrstuv";

// Alpha has two findings, MIM 12345 and a real auxiliary value. Beta has no findings and MIM 0.
// The dictionary holds two topics.
KnowledgeBase smallKb() {
    KnowledgeBase kb;
    kb.syndromes.push_back(test::makeSyndrome("Alpha", {{100001, 50, 5}, {400001, 90, 9}}, 12345));
    kb.syndromes.push_back(test::makeSyndrome("Beta", {}, 0));
    kb.syndromes[0].auxiliary = 0.5;
    // The "old header" row is not written: the expected layout shows the current name in its
    // place.
    kb.syndromes[0].pictureColumn = {"old header", "p1.jpg!Legend one", "END"};
    kb.syndromes[0].pictureEnd = 3;
    // Although Beta's reference end index is 0 and its picture end index is 1, both of Beta's list
    // lines are still written as "Beta","END".
    kb.syndromes[1].referenceEnd = 0; // never set: no references
    kb.syndromes[1].pictureEnd = 1;
    kb.dictionary = {{100000, "Eyes"}, {100001, "Finding"}, {-9, "END"}, {-1, "SYS"},
                     {400000, "Body"}, {400001, "Other"},   {-9, "END"}, {-3, "END"}};
    return kb;
}

TEST(DatabaseWriter, WritesTheExactLineLayout) {
    // A syndrome without findings is written as its closing number alone, 101. The dictionary is
    // written in memory order, and after each list section comes its closing marker line.
    const std::string expected =
        "\"SYNDROMES\"\r\n"
        "\"Alpha\",12345,0.5\r\n"
        "100001,50,5,400001,90,9,1161\r\n"
        "\"Beta\",0,0\r\n"
        "101\r\n"
        "\"SYMPTOMS\"\r\n"
        "100000,\"Eyes\"\r\n100001,\"Finding\"\r\n-9,\"END\"\r\n-1,\"SYS\"\r\n"
        "400000,\"Body\"\r\n400001,\"Other\"\r\n-9,\"END\"\r\n-3,\"END\"\r\n"
        "\"Alpha\",\"p1.jpg!Legend one\",\"END\"\r\n"
        "\"Beta\",\"END\"\r\n"
        "\"-4\",\"END\"\r\n"
        "\"Alpha\",\"END\"\r\n"
        "\"Beta\",\"END\"\r\n"
        "\"-5\",\"END\"\r\n";
    EXPECT_EQ(formatDatabase(smallKb()), expected);
}

// The text is built in a buffer sized from an estimate; extreme numbers, huge reals and
// long texts outgrow it and must still come out whole, and the stored form is exactly
// the envelope around that text.
TEST(DatabaseWriter, ExtremeValuesOutgrowTheEstimateAndStayExact) {
    KnowledgeBase kb = smallKb();
    Syndrome& s = kb.syndromes[1];
    constexpr auto kCode = std::numeric_limits<FindingCode>::min();
    constexpr auto kSmall = std::numeric_limits<std::int16_t>::min();
    // There are 200 findings, each holding the smallest code and the smallest 16-bit percent and
    // weight. Together with the huge reals and the 5000-byte reference, the text grows well beyond
    // any estimate taken from typical rows.
    s.findings.assign(200, SyndromeFinding{kCode, kSmall, kSmall});
    s.auxiliary = 1e300;
    s.weightTotal = -1e300;
    s.referenceColumn = {"Beta", std::string(5000, '"'), "END"};
    s.referenceEnd = 3;

    std::string findingsLine;
    for (int i = 0; i < 200; ++i) {
        findingsLine += std::to_string(kCode) + ",-32768,-32768,";
    }
    // The findings line is the code, percent and weight of each finding, then the weight total
    // written with formatFileReal.
    findingsLine += formatFileReal(-1e300) + "\r\n";
    const std::string text = formatDatabase(kb);
    // The search matches Beta's name line and its whole findings line as one run of text, so no
    // piece may be dropped or reordered.
    EXPECT_NE(text.find("\"Beta\",0," + formatFileReal(1e300) + "\r\n" + findingsLine),
              std::string::npos);
    // Each of the 5000 double quotes must come out as an apostrophe.
    EXPECT_NE(text.find("\"Beta\",\"" + std::string(5000, '\'') + "\",\"END\"\r\n"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with("\"-5\",\"END\"\r\n"));
    EXPECT_EQ(sealedDatabase(kb, kKey), sealEnvelope(text, kKey));
}

// The stored form is enciphered piece by piece while the text is built: over many
// pieces of odd lengths it must still be exactly the envelope around the text, in memory
// and on disk.
TEST(DatabaseWriter, TextEncipheredAsItIsBuiltIsTheEnvelopeOfTheText) {
    KnowledgeBase kb = smallKb();
    for (int k = 0; k < 400; ++k) {
        // The 400 extra names range from 0 to 36 x's long, so the pieces that are enciphered have
        // lengths that change from row to row.
        Syndrome s = test::makeSyndrome(
            "Gamma " + std::string(static_cast<std::size_t>(k % 37), 'x') + std::to_string(k),
            {{100001, static_cast<std::int16_t>(k % 101), 5}}, k);
        s.referenceColumn = {s.name, "Reference " + std::to_string(k), "END"};
        s.referenceEnd = 3;
        kb.syndromes.push_back(std::move(s));
    }
    const std::string text = formatDatabase(kb);
    // This checks that the text is large enough to pass through many pieces as it is built.
    ASSERT_GT(text.size(), 48u * 1024);
    const std::string sealed = sealedDatabase(kb, kKey);
    EXPECT_EQ(sealed, sealEnvelope(text, kKey));

    TempDir dir;
    ASSERT_TRUE(writeDatabaseFile(dir / "expert.txt", kb, kKey).ok);
    // The bytes on disk must equal the sealed bytes that were built in memory.
    EXPECT_EQ(test::readFile(dir / "expert.txt"), sealed);
}

// Bytes that read back as the tables are proven, whatever the file does not keep (stale
// rows, the header row, an end index below 2, a double quote written as an apostrophe);
// bytes of other tables are refused with the sentence that names the first difference.
TEST(DatabaseWriter, ProofAcceptsWhatReadsBackAndNamesWhatDiffers) {
    // `expected` changes the tables that memory holds. `written` changes a copy of them, and only
    // that copy is sealed into bytes.
    struct Case {
        const char* what;
        std::function<void(KnowledgeBase&)> expected; // what memory holds
        std::function<void(KnowledgeBase&)> written;  // what the bytes were made of
        bool proven;
        bool comparedAsRead; // decided by the comparing reading alone
    };
    // A change that leaves the tables as they are.
    auto none = [](KnowledgeBase&) {};
    const std::vector<Case> cases = {
        {"the same tables", none, none, true, true},
        {"stale rows past the end index",
         [](KnowledgeBase& kb) {
             kb.syndromes[0].pictureColumn.push_back("stale");
             kb.syndromes[1].pictureColumn = {"x", "END", "stale"};
         },
         none, true, true},
        {"a double quote in a reference",
         [](KnowledgeBase& kb) {
             kb.syndromes[0].referenceColumn = {"Alpha", "Smith \"J\"", "END"};
             kb.syndromes[0].referenceEnd = 3;
         },
         none, true, false},
        {"a double quote in the change log",
         [](KnowledgeBase& kb) {
             kb.changeLog.push_back({"A \"B\"", "01 - Jan - 2026", "u", "c"});
         },
         none, true, false},
        {"another MIM", none, [](KnowledgeBase& kb) { kb.syndromes[1].mim = 7; }, false, false},
        {"another finding", none, [](KnowledgeBase& kb) { kb.syndromes[0].findings[1].value = 8; },
         false, false},
        {"another weight total", none, [](KnowledgeBase& kb) { kb.syndromes[1].weightTotal = 102; },
         false, false},
        {"one syndrome more", none,
         [](KnowledgeBase& kb) { kb.syndromes.push_back(test::makeSyndrome("Zeta", {})); }, false,
         false},
        {"another picture entry", none,
         [](KnowledgeBase& kb) { kb.syndromes[0].pictureColumn[1] = "p2.jpg!Other"; }, false,
         false},
        {"one reference more", none,
         [](KnowledgeBase& kb) {
             kb.syndromes[1].referenceColumn = {"Beta", "Ref", "END"};
             kb.syndromes[1].referenceEnd = 3;
         },
         false, false},
        {"another finding text", none, [](KnowledgeBase& kb) { kb.dictionary[1].text = "Changed"; },
         false, false},
        {"one change-log entry more", none,
         [](KnowledgeBase& kb) {
             kb.changeLog.push_back({"", "d", "u", "c"});
         },
         false, false},
        {"another code scale", [](KnowledgeBase& kb) { kb.codeScale = CodeScale::FiveDigit; }, none,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KnowledgeBase expected = smallKb();
        c.expected(expected);
        // `written` starts as a copy of `expected`, so the two tables differ only by the `written`
        // change.
        KnowledgeBase written = expected;
        c.written(written);
        const std::string bytes = sealedDatabase(written, kKey);
        const auto plain = openEnvelope(bytes, kKey);
        ASSERT_TRUE(plain);
        EXPECT_EQ(readsBackAs(*plain, expected), c.comparedAsRead);
        // The bytes of every case load again, including those the proof refuses. So a refusal
        // comes from comparing the tables, never from a failed load.
        const LoadOutcome back = parseDatabase(*plain);
        ASSERT_TRUE(back.ok()) << back.detail;
        const auto difference = proveDatabaseBytes(expected, bytes, kKey);
        EXPECT_EQ(difference.has_value(), !c.proven) << difference.value_or("");
        // The proof must give the same answer as the difference after reloading: either both find
        // none, or both give the same sentence.
        EXPECT_EQ(difference, differenceAfterReload(expected, back.kb));
    }
    // Bytes that do not load at all, or carry no header.
    const std::string bytes = sealedDatabase(smallKb(), kKey);
    // Half of the sealed bytes still open but do not load, and the proof's sentence says so.
    EXPECT_TRUE(proveDatabaseBytes(smallKb(), bytes.substr(0, bytes.size() / 2), kKey)
                    .value_or("")
                    .starts_with("The saved file would not load again"));
    // Four bytes are too few to hold the header, so the proof names the missing header.
    EXPECT_EQ(proveDatabaseBytes(smallKb(), "[VEL", kKey),
              "The saved file would have no VELM header.");
}

TEST(DatabaseWriter, RealsAreWholeOrHaveALeadingDigit) {
    // Whole values have no decimal point, fractions have a leading 0, small values are written
    // without an exponent, and negative zero comes out as "0".
    const std::vector<std::pair<double, std::string>> cases = {{0, "0"},
                                                               {101, "101"},
                                                               {0.5, "0.5"},
                                                               {-0.25, "-0.25"},
                                                               {2.5, "2.5"},
                                                               {1e-5, "0.00001"},
                                                               {123456789012.0, "123456789012"},
                                                               {-0.0, "0"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatFileReal(value), text) << value;
    }
}

TEST(DatabaseWriter, ADoubleQuoteInATextIsWrittenAsAnApostrophe) {
    KnowledgeBase kb = smallKb();
    kb.syndromes[0].referenceColumn = {"Alpha", "Smith \"J\". Title", "END"};
    kb.syndromes[0].referenceEnd = 3;
    const LoadOutcome again = parseDatabase(formatDatabase(kb));
    ASSERT_TRUE(again.ok()) << again.detail;
    // syndrome(1) yields Alpha here. Its entries leave out the header row and END, and the double
    // quotes come back as apostrophes.
    EXPECT_EQ(again.kb.syndrome(1).referenceEntries(),
              std::vector<std::string>{"Smith 'J'. Title"});
}

TEST(DatabaseWriter, ChangeLogEntryNeedsBothNames) {
    struct Case {
        std::string user, computer, syndrome;
        bool appended;
    };
    // An entry is appended only when both the user name and the computer name are non-empty. An
    // empty syndrome name still gets an entry.
    const std::vector<Case> cases = {{"anna", "pc", "Alpha", true},
                                     {"", "pc", "Alpha", false},
                                     {"anna", "", "Alpha", false},
                                     {"anna", "pc", "", true}};
    for (const auto& c : cases) {
        KnowledgeBase kb = smallKb();
        EXPECT_EQ(ReconfigA(kb, {c.user, c.computer, c.syndrome, "01 - Jan - 2026"}), c.appended);
        EXPECT_EQ(kb.changeLog.size(), c.appended ? 1u : 0u);
    }
}

TEST(DatabaseWriter, TwoSavesOnOneDayAppendTwoEntries) {
    TempDir dir;
    KnowledgeBase kb = smallKb();
    const SaveContext context{"anna", "pc", "Alpha", "05 - Mar - 2026"};
    ASSERT_TRUE(saveDatabase(kb, dir / "expert.txt", kKey, context).ok);
    // A second save with the same context and date appends a second, equal entry.
    ASSERT_TRUE(saveDatabase(kb, dir / "expert.txt", kKey, context).ok);
    const LoadOutcome loaded = loadDatabaseFile(dir / "expert.txt", kKey);
    ASSERT_TRUE(loaded.ok());
    ASSERT_EQ(loaded.kb.changeLog.size(), 2u);
    EXPECT_EQ(loaded.kb.changeLog[0], loaded.kb.changeLog[1]);
    // Everything else round-trips; the header rows now carry the current names.
    KnowledgeBase expected = kb;
    // On reload the header rows hold the syndrome names, and Beta's end indexes become 2, counting
    // the header row and END.
    expected.syndromes[0].pictureColumn[0] = "Alpha";
    expected.syndromes[1].pictureColumn = {"Beta", "END"};
    expected.syndromes[1].pictureEnd = 2;
    expected.syndromes[1].referenceEnd = 2;
    EXPECT_EQ(loaded.kb, expected);
}

TEST(DatabaseWriter, SavedFileBeginsWithTheHeaderAndLeavesNoTemporaryFile) {
    TempDir dir;
    ASSERT_TRUE(writeDatabaseFile(dir / "expert.txt", smallKb(), kKey).ok);
    const std::string bytes = test::readFile(dir / "expert.txt");
    // The stored file starts with the 8-byte header, and opening it gives the plain text, which
    // begins with the SYNDROMES line.
    EXPECT_EQ(bytes.substr(0, 8), "[VELM@!]");
    EXPECT_EQ(openEnvelope(bytes, kKey)->substr(0, 13), "\"SYNDROMES\"\r\n");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    // A single directory entry means only the database file remains.
    EXPECT_EQ(files, 1);
}

TEST(DatabaseWriter, ChangeLogDate) {
    // The day takes two digits and the month three letters. " - " sits at offsets 2 and 8, which
    // makes 15 characters with a four-digit year.
    EXPECT_EQ(formatChangeLogDate(2026, 3, 5), "05 - Mar - 2026");
    EXPECT_EQ(formatChangeLogDate(2026, 12, 31), "31 - Dec - 2026");
    const std::string today = todayChangeLogDate();
    ASSERT_EQ(today.size(), 15u);
    EXPECT_EQ(today.substr(2, 3), " - ");
    EXPECT_EQ(today.substr(8, 3), " - ");
}

TEST(DatabaseWriter, FailedWriteKeepsTheOldFileAndTakesTheEntryBack) {
    TempDir dir;
    // A directory stands where the file must go: nothing can be renamed over it.
    const auto file = dir / "expert.txt";
    // Because a directory stands at the target path, the final step of the save cannot put the new
    // file in place.
    std::filesystem::create_directory(file);
    test::writeFile(file / "inside.txt", "previous contents");
    KnowledgeBase kb = smallKb();
    const SaveResult result = saveDatabase(kb, file, kKey, {"u", "c", "Alpha", "d"});
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("could not be saved"), std::string::npos);
    EXPECT_EQ(test::readFile(file / "inside.txt"), "previous contents");
    // The save appended a change-log entry before writing. After the failure that entry must be
    // gone again.
    EXPECT_TRUE(kb.changeLog.empty());
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    // Only the directory at the target path remains.
    EXPECT_EQ(files, 1) << "the temporary file is removed";
}

TEST(DatabaseWriter, FullDiskKeepsTheOldFile) {
    TempDir dir;
    const auto file = dir / "expert.txt";
    test::writeFile(file, "previous contents");
    // A child process whose files may not grow past 16 bytes stands in for a full disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child. So the save has to notice the failure itself.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        KnowledgeBase kb = smallKb();
        const SaveResult result = saveDatabase(kb, file, kKey, {"u", "c", "", "d"});
        // _exit ends the child without running the test framework's exit handlers. The exit code
        // reports the outcome: 0 means the save failed and took its entry back, 1 means it
        // reported success, and 2 means it kept the entry.
        _exit(result.ok ? 1 : (kb.changeLog.empty() ? 0 : 2));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // This checks that the child exited normally rather than being killed by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: kept the change-log entry";
    EXPECT_EQ(test::readFile(file), "previous contents");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    EXPECT_EQ(files, 1) << "the temporary file is removed";
}

TEST(DatabaseWriter, ReadOnlyDirectoryKeepsTheOldFile) {
    // Permission bits do not stop root, so the test cannot fail the write in that case.
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    TempDir dir;
    const auto file = dir / "expert.txt";
    test::writeFile(file, "previous contents");
    // With only read and search rights, no new file can be made in the directory, so the save
    // fails before it can touch the old file.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_exec);
    KnowledgeBase kb = smallKb();
    EXPECT_FALSE(saveDatabase(kb, file, kKey, {"u", "c", "", "d"}).ok);
    // Write permission is given back before the old file is read and before TempDir removes the
    // directory.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(test::readFile(file), "previous contents");
}

} // namespace
} // namespace velm
