// The find and listing commands of velm-kb, run as a curator runs them.

#include "diag_fixture.h"
#include "kb/database_writer.h"
#include "kb/keys.h"
#include "support/kb_test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

namespace velm {
namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (const char c : arg) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

class VelmKbDiagnosisCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        KnowledgeBase kb = test::diagnosisFixture();
        for (auto& s : kb.syndromes) {
            s.pictureColumn = {s.name, "END"};
            s.referenceColumn = {s.name, "END"};
        }
        ASSERT_TRUE(writeDatabaseFile(kbFile_, kb, databaseKey()).ok);
    }

    ToolRun run(const std::vector<std::string>& args) {
        std::string command = quoted(VELM_KB_TOOL);
        for (const auto& a : args) {
            command += " " + quoted(a);
        }
        command += " >" + quoted((dir_ / "out").string()) + " 2>" + quoted((dir_ / "err").string());
        const int status = std::system(command.c_str());
        ToolRun r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = test::readFile(dir_ / "out");
        r.err = test::readFile(dir_ / "err");
        return r;
    }

    test::TempDir dir_;
    const std::filesystem::path kbFile_ = dir_ / "expert.txt";
};

TEST_F(VelmKbDiagnosisCommands, FindPrintsTheSearchMessage) {
    struct Case {
        std::vector<std::string> selection;
        int exitCode;
        std::string text;
    };
    const Case cases[] = {
        {{"Ectopia lentis", "Cataract"},
         0,
         "ECTOPIA LENTIS\r\nCATARACT\r\n\r\nAre  Found in the following syndromes:\r\n\r\n"
         " 1  Marfan\r\n 2  Weill-Marchesani\r\n\r\nGo to Compute?\r\n"},
        {{"Ectopia lentis", "Cataract", "Arachnodactyly", "Aortic dilatation"},
         0,
         "ECTOPIA LENTIS\r\nCATARACT\r\nARACHNODACTYLY\r\nAORTIC DILATATION\r\n\r\n"
         "Are  Found in the following syndrome:\r\n\r\n 1  Marfan\r\n\r\nGo to Compute?\r\n"},
        {{"Corneal clouding", "Short stature"},
         1,
         "CORNEAL CLOUDING\r\nSHORT STATURE\r\n\r\n"
         "Are  not found together in any one of the syndromes on my list\r\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"find", "--kb", kbFile_.string()};
        for (const auto& s : c.selection) {
            args.insert(args.end(), {"--select", s});
        }
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.out, c.text);
    }
}

TEST_F(VelmKbDiagnosisCommands, FindNamesASelectionMissingFromTheDictionary) {
    const ToolRun r = run({"find", "--kb", kbFile_.string(), "--select", "Cataract", "--select",
                           "Nystagmus", "--select", "Ectopia lentis"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "CATARACT\r\nNYSTAGMUS\r\nECTOPIA LENTIS\r\n\r\n"
                     "Are  not found together in any one of the syndromes on my list\r\n");
    EXPECT_NE(r.err.find("\"Nystagmus\" is not a finding of the dictionary"), std::string::npos);
}

TEST_F(VelmKbDiagnosisCommands, ListingPrintsHeadingAndOneLinePerSyndrome) {
    ToolRun r = run({"listing", "--kb", kbFile_.string(), "--finding", "Cataract"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "Cataract :\r\nIs found in 4 syndromes\r\n"
              "6\t60\tAlport\r\n2\t15\tMarfan\r\n4\t40\tStickler\r\n2\t20\tWeill-Marchesani\r\n");

    r = run({"listing", "--kb", kbFile_.string(), "--finding", "Short stature"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Short stature :\r\nIs found in 1 Syndrome\r\n8\t90\tWeill-Marchesani\r\n");

    r = run({"listing", "--kb", kbFile_.string(), "--finding", "Megalocornea!"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "This finding is not present in any of the syndromes in the database\r\n");
    EXPECT_TRUE(r.err.empty());

    r = run({"listing", "--kb", kbFile_.string(), "--finding", "Nystagmus"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "This finding is not present in any of the syndromes in the database\r\n");
    EXPECT_NE(r.err.find("\"Nystagmus\" is not a finding of the dictionary"), std::string::npos);
}

TEST_F(VelmKbDiagnosisCommands, RefuseWrongArgumentsAndReportUnreadableFiles) {
    const std::string file = kbFile_.string();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        {{"find", "--kb", file, "--select", "Cataract"}, 64}, // one finding: the listing
        {{"find", "--kb", file, "--select", "A", "--select", "B", "--select", "C", "--select", "D",
          "--select", "E"},
         64},
        {{"find", "--kb", file, "--select", "Cataract", "--select", "Cataract"}, 64},
        {{"find", "--select", "Cataract", "--select", "Lens"}, 64},
        {{"find", "--kb", file, "--bogus", "x"}, 64},
        {{"listing", "--kb", file}, 64},
        {{"listing", "--finding", "Cataract"}, 64},
        {{"find", "--kb", (dir_ / "missing.txt").string(), "--select", "A", "--select", "B"}, 2},
        {{"listing", "--kb", (dir_ / "missing.txt").string(), "--finding", "A"}, 2},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.front() << " " << c.args.back();
        EXPECT_FALSE(r.err.empty());
        EXPECT_TRUE(r.out.empty());
    }
}

} // namespace
} // namespace velm
