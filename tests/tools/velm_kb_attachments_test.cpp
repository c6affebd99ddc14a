// velm-kb references sort|listing and freetext blocks|show|set: outputs byte for byte,
// exit codes, and that a refused or failed set leaves VELM.rtf as it was.

#include "kb/database_cipher.h"
#include "kb/database_writer.h"
#include "kb/keys.h"
#include "support/kb_test_support.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace velm {
namespace {

using test::runVelmKb;
using test::TempDir;

const std::string kFreeTextKey = "0123456789ABCDEFG";
const std::vector<std::string> kEnv = {"VELM_FREETEXT_KEY=" + kFreeTextKey};

TEST(VelmKbReferences, SortPrintsTheScreensOrder) {
    TempDir dir;
    const struct {
        std::string input;
        std::string output;
    } cases[] = {
        {"beta\nAlpha\nalpha2\n", "Alpha\nalpha2\nbeta\n"},
        {"abc\r\nABC\r\n\r\nAbc", "Abc\nABC\nabc\n"},
        // UTF-8 in and out; capitals with accents sort as their small letters.
        {"\xC3\x89tude\nzeta\n\xC3\xA9t\xC3\xA9\n", "zeta\n\xC3\x89tude\n\xC3\xA9t\xC3\xA9\n"},
        // No Windows-1252 form: "?".
        {"\xE2\x86\x92 arrow\n", "? arrow\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        test::writeFile(dir / "refs.txt", c.input);
        const auto run = runVelmKb({"references", "sort", (dir / "refs.txt").string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.output) << c.input;
    }
}

TEST(VelmKbReferences, SortReadsStandardInputAndReportsErrors) {
    TempDir dir;
    test::writeFile(dir / "refs.txt", "b\na\n");
    const std::string command =
        std::string(VELM_KB_TOOL) + " references sort < '" + (dir / "refs.txt").string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[64];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        out.append(buffer, n);
    }
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out, "a\nb\n");

    EXPECT_EQ(runVelmKb({"references", "sort", (dir / "missing.txt").string()}).exitCode, 2);
    EXPECT_EQ(runVelmKb({"references", "sort", "a", "b"}).exitCode, 64);
    EXPECT_EQ(runVelmKb({"references"}).exitCode, 64);
    EXPECT_EQ(runVelmKb({"references", "shuffle"}).exitCode, 64);
}

TEST(VelmKbReferences, ListingOfOneSyndrome) {
    TempDir dir;
    KnowledgeBase kb;
    Syndrome marfan = test::makeSyndrome("Marfan", {{100001, 50, 5}});
    marfan.referenceColumn = {"Marfan", "beta", "Alpha", "caf\xE9 au lait", "END"};
    marfan.referenceEnd = 5;
    kb.syndromes.push_back(marfan);
    kb.syndromes.push_back(test::makeSyndrome("Stickler", {{100001, 40, 4}}));
    kb.dictionary = {{100001, "Cataract"}, {-3, "END"}};
    ASSERT_TRUE(writeDatabaseFile(dir / "expert.txt", kb, databaseKey()).ok);
    const std::string file = (dir / "expert.txt").string();

    const auto listed = runVelmKb({"references", "listing", "--kb", file, "--syndrome", "Marfan"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, " 1.\tAlpha\n 2.\tbeta\n 3.\tcaf\xC3\xA9 au lait\n");

    const auto none = runVelmKb({"references", "listing", "--kb", file, "--syndrome", "Stickler"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("no references"), std::string::npos);
    const auto unknown = runVelmKb({"references", "listing", "--kb", file, "--syndrome", "marfan"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("no syndrome"), std::string::npos);
    EXPECT_EQ(
        runVelmKb({"references", "listing", "--kb", (dir / "no.txt").string(), "--syndrome", "X"})
            .exitCode,
        2);
    EXPECT_EQ(runVelmKb({"references", "listing", "--kb", file}).exitCode, 64);
}

// The free-text commands exist only in a build with the rich-text layer.
bool freeTextCommandsBuilt() {
    return runVelmKb({"freetext"}).err.find("unknown command") == std::string::npos;
}

const std::string kDocument = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}"
                              "\\pard\\f0\\fs24 {\\b !Alport!}\\par Alport {\\i text}!Z!\\par"
                              "between\\par"
                              "{\\b !Usher 2!}\\par two\\tab lines\\par here!Z!\\par"
                              "!Usher!caf\\'e9!Z!\\par}";

struct FreeTextFiles {
    TempDir dir;
    std::string file = (dir / "VELM.rtf").string();
    FreeTextFiles(const std::string& rtf = kDocument) {
        test::writeFile(file, sealEnvelope(rtf, kFreeTextKey));
    }
    std::string body(const std::string& text) {
        test::writeFile(dir / "body.txt", text);
        return (dir / "body.txt").string();
    }
};

TEST(VelmKbFreeText, BlocksAndShow) {
    if (!freeTextCommandsBuilt()) {
        GTEST_SKIP() << "built without the rich-text layer";
    }
    FreeTextFiles files;
    const auto blocks = runVelmKb({"freetext", "blocks", files.file}, kEnv);
    EXPECT_EQ(blocks.exitCode, 0) << blocks.err;
    EXPECT_EQ(blocks.out, "\"Alport\" 12\n\"Usher 2\" 15\n\"Usher\" 4\n");

    const struct {
        std::string name;
        int exitCode;
        std::string out;
    } shows[] = {
        {"Alport", 0, "\nAlport text"},
        {"Usher 2", 0, "\ntwo\tlines\nhere"},
        {"Usher", 0, "caf\xC3\xA9"},
        {"usher", 1, ""},
    };
    for (const auto& s : shows) {
        const auto run = runVelmKb({"freetext", "show", files.file, s.name}, kEnv);
        EXPECT_EQ(run.exitCode, s.exitCode) << s.name << run.err;
        EXPECT_EQ(run.out, s.out) << s.name;
    }
    // Another key cannot open the file's blocks; no header at all is exit 2.
    EXPECT_EQ(runVelmKb({"freetext", "blocks", files.file}).out.find("Alport"), std::string::npos);
    test::writeFile(files.dir / "plain.rtf", kDocument);
    EXPECT_EQ(runVelmKb({"freetext", "blocks", (files.dir / "plain.rtf").string()}, kEnv).exitCode,
              2);
    EXPECT_EQ(runVelmKb({"freetext", "blocks", (files.dir / "none.rtf").string()}, kEnv).exitCode,
              2);
    EXPECT_EQ(runVelmKb({"freetext", "show", files.file}, kEnv).exitCode, 64);
}

TEST(VelmKbFreeText, NoClosingMarker) {
    if (!freeTextCommandsBuilt()) {
        GTEST_SKIP() << "built without the rich-text layer";
    }
    FreeTextFiles none("{\\rtf1 !Alport! text}");
    EXPECT_EQ(runVelmKb({"freetext", "blocks", none.file}, kEnv).exitCode, 3);
    FreeTextFiles unclosed("{\\rtf1 !Alport!a!Z!\\par !Usher! text}");
    EXPECT_EQ(runVelmKb({"freetext", "show", unclosed.file, "Usher"}, kEnv).exitCode, 3);
    const std::string before = test::readFile(unclosed.file);
    EXPECT_EQ(
        runVelmKb({"freetext", "set", unclosed.file, "Usher", unclosed.body("x")}, kEnv).exitCode,
        3);
    EXPECT_EQ(runVelmKb({"freetext", "set", none.file, "Usher", none.body("x")}, kEnv).exitCode, 3);
    EXPECT_EQ(test::readFile(unclosed.file), before);
}

TEST(VelmKbFreeText, SetSavesAddsOrLeavesUnchanged) {
    if (!freeTextCommandsBuilt()) {
        GTEST_SKIP() << "built without the rich-text layer";
    }
    FreeTextFiles files;
    const auto run = [&](const std::string& name, const std::string& body,
                         std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"freetext", "set", files.file, name, files.body(body)};
        args.insert(args.end(), extra.begin(), extra.end());
        return runVelmKb(args, kEnv);
    };
    const auto same = run("Alport", "\nAlport text");
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out, "unchanged \"Alport\"\n");

    // The same length, other text: saved.
    const auto saved = run("Alport", "\r\nAlport texT");
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.out, "saved \"Alport\" 12 -> 12\n");
    EXPECT_EQ(runVelmKb({"freetext", "show", files.file, "Alport"}, kEnv).out, "\nAlport texT");
    EXPECT_EQ(runVelmKb({"freetext", "show", files.file, "Usher 2"}, kEnv).out,
              "\ntwo\tlines\nhere");

    const auto added = run("Stickler", "new");
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.out, "added \"Stickler\" 3\n");
    EXPECT_EQ(runVelmKb({"freetext", "blocks", files.file}, kEnv).out,
              "\"Alport\" 12\n\"Usher 2\" 15\n\"Usher\" 4\n\"Stickler\" 3\n");

    // RTF bodies: formatting alone makes a change; the same RTF is unchanged.
    const auto bold = run("Stickler", "{\\rtf1 {\\b new}}", {"--rtf"});
    EXPECT_EQ(bold.out, "saved \"Stickler\" 3 -> 3\n");
    EXPECT_EQ(run("Stickler", "{\\rtf1 {\\b new}}", {"--rtf"}).out, "unchanged \"Stickler\"\n");
    // A plain set with the same text replaces the formatting only if the text differs.
    EXPECT_EQ(run("Stickler", "new").out, "unchanged \"Stickler\"\n");
}

// A "!" in the text between blocks, on the line of the next marker, hides that block from
// the block reading; show and set find it by its first marker, and set never adds a
// second block for it.
TEST(VelmKbFreeText, AStrayBangBeforeAMarkerFindsTheBlockByItsFirstMarker) {
    if (!freeTextCommandsBuilt()) {
        GTEST_SKIP() << "built without the rich-text layer";
    }
    FreeTextFiles files("{\\rtf1 !Alport!a!Z!\\par Wow! !Usher!u!Z!\\par}");
    EXPECT_EQ(runVelmKb({"freetext", "show", files.file, "Usher"}, kEnv).out, "u");
    const auto set = runVelmKb({"freetext", "set", files.file, "Usher", files.body("new")}, kEnv);
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(set.out, "saved \"Usher\" 1 -> 3\n");
    const std::string rtf =
        openEnvelope(test::readFile(files.file), kFreeTextKey).value_or(std::string());
    EXPECT_EQ(rtf.find("!Usher!"), rtf.rfind("!Usher!")) << rtf;
    EXPECT_EQ(runVelmKb({"freetext", "show", files.file, "Usher"}, kEnv).out, "new");
}

// A VELM.rtf cut short keeps the blocks it could read; writing them back would drop
// the rest, so set writes nothing and exits 3.
TEST(VelmKbFreeText, SetRefusesAFileNotReadCompletely) {
    if (!freeTextCommandsBuilt()) {
        GTEST_SKIP() << "built without the rich-text layer";
    }
    FreeTextFiles files(kDocument.substr(0, kDocument.find("Usher 2")));
    const std::string before = test::readFile(files.file);
    const auto set = runVelmKb({"freetext", "set", files.file, "Alport", files.body("new")}, kEnv);
    EXPECT_EQ(set.exitCode, 3);
    EXPECT_EQ(set.out, "");
    EXPECT_EQ(set.err, "velm-kb freetext set: " + files.file +
                           " was not read completely (it ends inside a group), so it is not "
                           "written\n");
    EXPECT_EQ(test::readFile(files.file), before);
    // Reading it stays possible.
    EXPECT_EQ(runVelmKb({"freetext", "show", files.file, "Alport"}, kEnv).exitCode, 0);
}

TEST(VelmKbFreeText, SetRefusesAClosingMarkerAndReportsAFailedWrite) {
    if (!freeTextCommandsBuilt()) {
        GTEST_SKIP() << "built without the rich-text layer";
    }
    FreeTextFiles files;
    const std::string before = test::readFile(files.file);
    const auto marker =
        runVelmKb({"freetext", "set", files.file, "Alport", files.body("a !Z! b")}, kEnv);
    EXPECT_EQ(marker.exitCode, 6);
    EXPECT_EQ(marker.out, "");
    EXPECT_EQ(test::readFile(files.file), before);

    std::vector<std::string> fullDisk = kEnv;
    fullDisk.push_back(test::kFileSizeLimit + "64");
    const auto failed =
        runVelmKb({"freetext", "set", files.file, "Alport", files.body("other")}, fullDisk);
    EXPECT_EQ(failed.exitCode, 5);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(test::readFile(files.file), before);

    EXPECT_EQ(
        runVelmKb({"freetext", "set", files.file, "Alport", (files.dir / "no.txt").string()}, kEnv)
            .exitCode,
        2);
}

} // namespace
} // namespace velm
