// velm-kb diagnose: the transcript of a scripted questioning run, and its refusals.

#include "kb/database_cipher.h"
#include "kb/database_writer.h"
#include "kb/keys.h"
#include "support/kb_test_support.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velm::test {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

class DiagnoseTool : public ::testing::Test {
  protected:
    void SetUp() override {
        KnowledgeBase kb;
        kb.dictionary = {{100000, "LENS"},
                         {100001, "Cataract"},
                         {100002, "Ectopia lentis"},
                         {100003, "Caf\xE9-au-lait"},
                         {100004, "Lens coloboma"},
                         {-9, "END"},
                         {230000, "LATERALITY"},
                         {230010, "Unilateral involvement"},
                         {230011, "Bilateral involvement"},
                         {-9, "END"},
                         {-1, "SYSTEMIC"},
                         {-3, "CLOSE"}};
        kb.syndromes = {
            makeSyndrome("Alpha", {{100001, 90, 5}, {100002, 90, 5}, {100003, 95, 5}}),
            makeSyndrome("Beta",
                         {{100001, 90, 5}, {100002, 60, 2}, {230010, 99, 5}, {100004, 70, 3}})};
        const auto saved = writeDatabaseFile(dir / "expert.txt", kb, databaseKey());
        ASSERT_TRUE(saved.ok) << saved.error;
    }

    ToolRun diagnose(const std::string& replies, std::vector<std::string> extra = {}) {
        writeFile(dir / "replies.txt", replies);
        std::vector<std::string> args = {
            "diagnose",       "--kb",      (dir / "expert.txt").string(),
            "--select",       "Cataract",  "--select",
            "Ectopia lentis", "--replies", (dir / "replies.txt").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return runVelmKb(args);
    }

    TempDir dir;
};

TEST_F(DiagnoseTool, WritesEveryEventAsOneJsonLineInOrder) {
    // A leading blank is kept (so " y" skips), CR LF ends a line, <cancel> is Cancel.
    const ToolRun run = diagnose("  y\r\n<cancel>\n2\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto out = lines(run.out);
    ASSERT_EQ(out.size(), 11u) << run.out;
    EXPECT_EQ(out[0], R"j({"event":"watch","text":"I have a total of  2 syndromes on my list. )j"
                      R"j(\r\nTheir initial scores are as follows: \r\n\r\n 900  Alpha\r\n 570  )j"
                      R"j(Beta\r\n"})j");
    EXPECT_EQ(out[1], R"j({"event":"asking","syndrome":"Alpha","percent":95,"value":5})j");
    EXPECT_TRUE(out[2].starts_with(
        R"j({"event":"input","title":"Expert System (VELM)","prompt":"QUESTION:   \r\n\r\n)j"
        R"j(DOES YOUR PATIENT HAVE, \r\nCafé-au-lait?\r\n\r\n* Enter)j"))
        << out[2];
    EXPECT_TRUE(out[2].ends_with(R"j(entry\r\n\r\n","default":"N","reply":"  y"})j")) << out[2];
    EXPECT_TRUE(out[3].starts_with(R"j({"event":"watch")j"));
    EXPECT_TRUE(out[4].starts_with(
        R"j({"event":"input","title":"Exper System (VELM)","prompt":"Which eye is affected?: )j"));
    EXPECT_TRUE(out[4].ends_with(R"j(Enter (1-3) ","default":" 1","reply":null})j")) << out[4];
    EXPECT_TRUE(out[5].ends_with(R"j("reply":"2"})j")) << out[5];
    EXPECT_EQ(out[6], R"j({"event":"message","title":"Expert System (VELM)","text":"I want to )j"
                      R"j(remove Beta from my list because:\r\n\r\nPatients with Beta )j"
                      R"j(Syndrome\r\n\r\nMust be unilateral","icon":"information"})j");
    EXPECT_TRUE(out[7].starts_with(R"j({"event":"watch","text":"I have only one syndrome left)j"));
    EXPECT_EQ(out[8], R"j({"event":"watch","text":""})j");
    EXPECT_EQ(out[9], R"j({"event":"message","title":"Expert System (VELM)","text":"FROM YOUR )j"
                      R"j(REPLIES,\r\nTHE MOST LIKELY DIAGNOSIS IS:\r\n\r\nAlpha  SCORING... )j"
                      R"j(65%\r\n\r\n\r\nPress OK to return to Main Menu","icon":"information"})j");
    EXPECT_EQ(out[10], R"j({"event":"end","reason":"diagnosis","candidates":[{"name":"Alpha",)j"
                       R"j("score":900,"maximum":1381,"percent":65}]})j");
}

TEST_F(DiagnoseTool, AnswerNineEndsWithTheCandidatesAsTheyStand) {
    const ToolRun run = diagnose("x\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto out = lines(run.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), R"j({"event":"end","reason":"exit9","candidates":[{"name":"Alpha",)j"
                          R"j("score":900,"maximum":1476,"percent":0},{"name":"Beta","score":570,)j"
                          R"j("maximum":1376,"percent":0}]})j");
}

TEST_F(DiagnoseTool, StopsInsteadOfAskingForeverWhenTheRepliesRunOut) {
    const ToolRun run = diagnose("s\n");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("replies ran out"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find(R"j("event":"end")j"), std::string::npos);
}

// The profile question refuses "7" and then finds no reply left: the same stop, with the
// refused reply in the transcript.
TEST_F(DiagnoseTool, StopsWhenTheLastReplyIsRefusedByAProfileQuestion) {
    const ToolRun run = diagnose("s\n7\n");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("replies ran out"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find(R"j("reply":"7")j"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(R"j("event":"end")j"), std::string::npos);
}

TEST_F(DiagnoseTool, RefusesWhatTheFindingsScreenWouldNotAllow) {
    for (const auto& extra : std::vector<std::vector<std::string>>{
             {"--percent", "95"}, {"--percent", "abc"}, {"--value", "1"}, {"--value", "6"}}) {
        EXPECT_EQ(diagnose("s\n", extra).exitCode, 64) << extra[0] << " " << extra[1];
    }
    writeFile(dir / "replies.txt", "s\n");
    const ToolRun one = runVelmKb({"diagnose", "--kb", (dir / "expert.txt").string(), "--select",
                                   "Cataract", "--replies", (dir / "replies.txt").string()});
    EXPECT_EQ(one.exitCode, 64);
}

TEST_F(DiagnoseTool, ThresholdOptionsDecideWhatIsAsked) {
    const auto inputs = [](const ToolRun& run) {
        int count = 0;
        for (const auto& line : lines(run.out)) {
            count += line.starts_with(R"j({"event":"input")j") ? 1 : 0;
        }
        return count;
    };
    // Beta's lens coloboma (70 %, value 3) is below 90 % and 5 ...
    const ToolRun standard = diagnose("s\n3\n");
    ASSERT_EQ(standard.exitCode, 0) << standard.err;
    EXPECT_EQ(inputs(standard), 2);
    // ... but not below 70 %.
    const ToolRun lowered = diagnose("s\n3\nn\n", {"--percent", "70"});
    ASSERT_EQ(lowered.exitCode, 0) << lowered.err;
    EXPECT_EQ(inputs(lowered), 3);
    EXPECT_NE(lowered.out.find("Lens coloboma?"), std::string::npos);
}

// Names and texts are taken as they are (a star ending a name, an at sign starting a
// text), a text may stand on both sides of the dictionary, and the maximum keeps the
// threshold reduction made before the next question.
TEST_F(DiagnoseTool, ReportWritesTheRunAsTextAndLeavesTheTranscriptAlone) {
    const std::string replies = "  y\r\n<cancel>\n2\n";
    const ToolRun plain = diagnose(replies);
    const auto reportFile = dir / "report.txt";
    const ToolRun reported = diagnose(replies, {"--report", reportFile.string()});
    ASSERT_EQ(reported.exitCode, 0) << reported.err;
    EXPECT_EQ(reported.out, plain.out);
    const auto text = readFile(reportFile);
    EXPECT_TRUE(text.starts_with("VELM consultation report\nDate and time: ")) << text;
    for (const char* part :
         {"Selected findings:\n  Cataract\n  Ectopia lentis\n",
          "Thresholds: findings asked from 90% or from value 5\n",
          "Questions and answers:\n  Caf\xC3\xA9-au-lait? [Alpha]:   y\n  Which eye is affected?",
          ": 2 (Bilateral)\n\nEliminated:", "Eliminated:\n  Beta: ",
          "The knowledge base is sample content"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
    }
    // The cancelled box was put again: only the reply it accepted is the answer.
    EXPECT_EQ(text.find("(cancelled)"), std::string::npos) << text;
    EXPECT_EQ(text.find("Which eye is affected?"), text.rfind("Which eye is affected?")) << text;
}

TEST_F(DiagnoseTool, ReportThatCannotBeWrittenFails) {
    const ToolRun run =
        diagnose("  y\n2\n", {"--report", (dir / "no" / "such" / "r.txt").string()});
    EXPECT_EQ(run.exitCode, 5) << run.err;
}

TEST(DiagnoseToolTranscript, PlainNamesSharedTextsAndLastingReductions) {
    TempDir dir;
    KnowledgeBase kb;
    kb.dictionary = {{100000, "LENS"},
                     {100001, "Cataract"},
                     {100002, "Ectopia lentis"},
                     {100003, "@Cataract"},
                     {100004, "Lens coloboma"},
                     {-9, "END"},
                     {-1, "SYSTEMIC"},
                     {400000, "GENERAL"},
                     {400001, "Cataract"},
                     {-9, "END"},
                     {-3, "CLOSE"}};
    kb.syndromes = {
        makeSyndrome("Gamma*",
                     {{100001, 90, 5}, {100002, 90, 5}, {100004, 80, 4}, {100003, 95, 5}}),
        makeSyndrome("Alpha", {{400001, 70, 3}, {100002, 90, 5}})};
    // Written as the file format has it: the program's saver refuses such a name today,
    // but files written before may hold one.
    writeFile(dir / "expert.txt", sealEnvelope(formatDatabase(kb), databaseKey()));
    writeFile(dir / "replies.txt", "y\n");
    const ToolRun run =
        runVelmKb({"diagnose", "--kb", (dir / "expert.txt").string(), "--select", "Cataract",
                   "--select", "Ectopia lentis", "--replies", (dir / "replies.txt").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto out = lines(run.out);
    ASSERT_EQ(out.size(), 7u) << run.out;
    // Alpha holds the systemic "Cataract": 70 x 3 + 90 x 5.
    EXPECT_EQ(out[0], R"j({"event":"watch","text":"I have a total of  2 syndromes on my list. )j"
                      R"j(\r\nTheir initial scores are as follows: \r\n\r\n 900  Gamma*\r\n )j"
                      R"j(660  Alpha\r\n"})j");
    // Lens coloboma is below both thresholds; the only question is about "@Cataract".
    EXPECT_EQ(out[1], R"j({"event":"asking","syndrome":"Gamma*","percent":95,"value":5})j");
    EXPECT_TRUE(out[2].starts_with(
        R"j({"event":"input","title":"Expert System (VELM)","prompt":"QUESTION:   \r\n\r\n)j"
        R"j(DOES YOUR PATIENT HAVE, \r\n@Cataract?\r\n)j"))
        << out[2];
    EXPECT_EQ(out[3], R"j({"event":"watch","text":"I have a total of  2 syndromes on my list. )j"
                      R"j(\r\nTheir initial scores are as follows: \r\n\r\n 1375  Gamma*\r\n )j"
                      R"j(660  Alpha\r\n"})j");
    EXPECT_EQ(out[4], R"j({"event":"watch","text":""})j");
    // Gamma*: 1375 of 1796 - 320; Alpha: 660 of 761.
    EXPECT_EQ(out[5], R"j({"event":"message","title":"Expert System (VELM)","text":"FROM YOUR )j"
                      R"j(REPLIES,\r\nTHE MOST LIKELY DIAGNOSIS IS:\r\n\r\nGamma*  SCORING... )j"
                      R"j(93%\r\nAlpha  SCORING... 86%\r\n\r\n\r\nPress OK to return to Main )j"
                      R"j(Menu","icon":"information"})j");
    EXPECT_EQ(out[6], R"j({"event":"end","reason":"diagnosis","candidates":[{"name":"Gamma*",)j"
                      R"j("score":1375,"maximum":1476,"percent":93},{"name":"Alpha","score":660,)j"
                      R"j("maximum":761,"percent":86}]})j");
}

} // namespace
} // namespace velm::test
