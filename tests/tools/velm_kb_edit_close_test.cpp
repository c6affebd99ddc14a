// velm-kb edit's close: leaving the findings editor with No drops what was changed while
// the syndrome was open, so the next save writes none of it.

#include "kb/database_cipher.h"
#include "kb/keys.h"
#include "support/kb_test_support.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velm {
namespace {

using test::TempDir;

struct CloseRun {
    test::ToolRun run;
    std::string out; // OUT deciphered
};

CloseRun runScript(const TempDir& dir, const std::string& script) {
    test::writeFile(dir / "in.txt", sealEnvelope(test::readFixture("kb/small.txt"), databaseKey()));
    test::writeFile(dir / "script.txt", script);
    CloseRun result;
    result.run = test::runVelmKb({"edit", "--kb", (dir / "in.txt").string(), "--out",
                                  (dir / "out.txt").string(), "--script",
                                  (dir / "script.txt").string(), "--user", "curator", "--computer",
                                  "clinic-pc", "--date", "05 - Mar - 2026"});
    if (std::filesystem::exists(dir / "out.txt")) {
        result.out = openEnvelope(test::readFile(dir / "out.txt"), databaseKey())
                         .value_or("<not a database>");
    }
    return result;
}

// The fixture as saved with no syndrome current: one more change-log entry.
std::string fixtureSavedWithNoSyndromeOpen() {
    return test::readFixture("kb/small.txt") +
           "\"\",\"05 - Mar - 2026\",\"curator\",\"clinic-pc\"\r\n";
}

TEST(VelmKbEditClose, DropsEveryChangeMadeWhileTheSyndromeWasOpen) {
    TempDir dir;
    // Findings, picks, and the dictionary: an addition, a correction, and a deletion that
    // also reaches Alport.
    const CloseRun r = runScript(dir, "open\tMarfan\n"
                                      "set-finding\t120003\t70\t5\n"
                                      "remove-finding\t450001\n"
                                      "dict-add\tLens\tMicrospherophakia\n"
                                      "dict-edit\t450001\tVery tall stature\n"
                                      "dict-delete\t450002\n"
                                      "pick\t120004\n"
                                      "add-picks\n"
                                      "close\n"
                                      "open\tMarfan\n"
                                      "set-finding\t120003\t60\t9\n"
                                      "close\n"
                                      "save\n");
    EXPECT_EQ(r.run.exitCode, 0) << r.run.err << r.run.out;
    EXPECT_NE(r.run.out.find("{\"line\":11,\"op\":\"set-finding\",\"result\":\"unchanged\"}"),
              std::string::npos)
        << "reopened, the finding shows its old numbers:\n"
        << r.run.out;
    EXPECT_EQ(r.out, fixtureSavedWithNoSyndromeOpen());
}

TEST(VelmKbEditClose, KeepsListChangesAndWhatWasSavedWhileOpen) {
    TempDir dir;
    const CloseRun r = runScript(dir, "change-mim\tStickler\t108300\n"
                                      "open\tMarfan\n"
                                      "set-finding\t120003\t70\t5\n"
                                      "save\n"
                                      "set-finding\t450001\t20\t2\n"
                                      "close\n"
                                      "save\n");
    EXPECT_EQ(r.run.exitCode, 0) << r.run.err << r.run.out;
    std::string expected = test::readFixture("kb/small.txt");
    const auto replace = [&expected](const std::string& from, const std::string& to) {
        const auto at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("\"Stickler\",0,0", "\"Stickler\",108300,0");
    replace("120003,60,9,450001,90,8,1361", "120003,70,5,450001,90,8,1171");
    expected += "\"Marfan\",\"05 - Mar - 2026\",\"curator\",\"clinic-pc\"\r\n"
                "\"\",\"05 - Mar - 2026\",\"curator\",\"clinic-pc\"\r\n";
    EXPECT_EQ(r.out, expected);
}

} // namespace
} // namespace velm
