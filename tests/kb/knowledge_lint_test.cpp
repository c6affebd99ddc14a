// Curation warnings: each kind of warning on a small base built to show it, the clean
// base that shows none, and the velm-kb lint command's output and exit codes.

#include "kb/knowledge_lint.h"
#include "knowledge_sources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace velm {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string kDictionary = R"(100000 ORBIT
100001 Sign 1
100002 Sign 2
100003 Sign 3
100004 Sign 4
100005 Sign 5
100006 Sign 6
100007 Sign 7
100008 Sign 8
100009 Sign 9
100010 Sign 10
-9 END
230000 LATERALITY
230010 Unilateral involvement
230011 Bilateral involvement
-9 END
-1 SYSTEMIC
400000 FACE
400001 Face sign
-9 END
-3 END
)";

struct Line {
    int percent;
    int value;
    std::string text;
};

std::string syndromeSource(const std::string& name, int mim, const std::vector<Line>& lines,
                           bool withReference = true) {
    std::string s = "name: " + name + "\nmim: " + std::to_string(mim) + "\n";
    for (const Line& l : lines) {
        s += "finding: " + std::to_string(l.percent) + " " + std::to_string(l.value) + " " +
             l.text + "\n";
    }
    if (withReference) {
        s += "reference: A review of " + name + "\n";
    }
    return s;
}

// "s0.txt", "s1.txt", ...
std::string sourceName(std::size_t i) {
    std::string name = std::to_string(i);
    name.insert(name.begin(), 's');
    return name + ".txt";
}

// Two syndromes that pass: eight or nine findings each, three of them frequent, every
// dictionary finding held by one of them, told apart by their own findings.
std::vector<Line> alphaLines() {
    return {
        {90, 5, "Sign 1"}, {80, 4, "Sign 2"}, {70, 3, "Sign 3"}, {50, 3, "Sign 4"},
        {40, 2, "Sign 5"}, {30, 2, "Sign 6"}, {20, 1, "Sign 7"}, {60, 2, "Bilateral involvement"}};
}
std::vector<Line> betaLines() {
    return {{95, 6, "Sign 8"},   {85, 4, "Sign 9"},
            {75, 3, "Sign 10"},  {50, 3, "Sign 4"},
            {40, 2, "Sign 5"},   {30, 2, "Sign 6"},
            {20, 1, "Sign 7"},   {60, 2, "Unilateral involvement"},
            {20, 1, "Face sign"}};
}

KnowledgeBase compile(const std::vector<std::string>& syndromes,
                      const std::string& dictionary = kDictionary) {
    SourceSet set{{"dictionary.txt", dictionary}, {}};
    for (std::size_t i = 0; i < syndromes.size(); ++i) {
        set.syndromes.push_back({sourceName(i), syndromes[i]});
    }
    std::vector<SourceError> errors;
    auto kb = compileSources(set, errors);
    std::string all;
    for (const auto& e : errors) {
        all += e.toString() + "\n";
    }
    EXPECT_TRUE(kb.has_value()) << all;
    return kb ? *kb : KnowledgeBase{};
}

std::vector<LintWarning> lint(const std::vector<std::string>& syndromes,
                              const std::string& dictionary = kDictionary) {
    return lintKnowledgeBase(compile(syndromes, dictionary));
}

std::vector<Line> with(std::vector<Line> lines, std::size_t at, Line replacement) {
    lines.at(at) = std::move(replacement);
    return lines;
}

TEST(KnowledgeLint, TheCleanBasePasses) {
    EXPECT_TRUE(lint({syndromeSource("Alpha", 100100, alphaLines()),
                      syndromeSource("Beta", 100200, betaLines())})
                    .empty());
}

struct FaultCase {
    const char* label;
    std::vector<std::string> syndromes;
    LintKind kind;       // the one warning expected
    const char* mention; // what its message names
};

std::vector<FaultCase> faultCases() {
    const auto beta = syndromeSource("Beta", 100200, betaLines());
    auto seven = alphaLines();
    seven.pop_back();
    seven.push_back({60, 2, "Bilateral involvement"});
    seven.erase(seven.begin() + 6); // Sign 7 stays with Beta
    return {
        {"a profile option at 99 %",
         {syndromeSource("Alpha", 100100, with(alphaLines(), 7, {99, 2, "Bilateral involvement"})),
          beta},
         LintKind::ProfileAt99,
         "Alpha: \"Bilateral involvement\" is a profile option at 99 %"},
        {"seven findings",
         {syndromeSource("Alpha", 100100, seven), beta},
         LintKind::TooFewFindings,
         "Alpha: 7 findings (fewer than 8)"},
        {"two frequent findings",
         {syndromeSource("Alpha", 100100, with(alphaLines(), 2, {69, 3, "Sign 3"})), beta},
         LintKind::TooFewFrequent,
         "Alpha: 2 findings at 70 % or more (fewer than 3)"},
        {"one proof in two syndromes",
         {syndromeSource("Alpha", 100100, with(alphaLines(), 3, {50, 9, "Sign 4"})),
          syndromeSource("Beta", 100200, with(betaLines(), 3, {50, 9, "Sign 4"}))},
         LintKind::SharedProof,
         "\"Sign 4\" has value 9 in 2 syndromes: Alpha, Beta"},
        {"one catalogue number twice",
         {syndromeSource("Alpha", 100100, alphaLines()),
          syndromeSource("Beta", 100100, betaLines())},
         LintKind::SharedMim,
         "MIM 100100 is held by 2 syndromes: Alpha, Beta"},
    };
}

TEST(KnowledgeLint, EachFaultGivesItsOneWarning) {
    for (const FaultCase& c : faultCases()) {
        SCOPED_TRACE(c.label);
        const auto warnings = lint(c.syndromes);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].kind, c.kind);
        EXPECT_THAT(warnings[0].message, HasSubstr(c.mention));
    }
}

TEST(KnowledgeLint, ASyndromeWithoutAReferenceIsNamed) {
    const auto warnings = lint({syndromeSource("Alpha", 100100, alphaLines(), false),
                                syndromeSource("Beta", 100200, betaLines())});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].kind, LintKind::NoReference);
    EXPECT_EQ(warnings[0].message, "Alpha: no reference");
}

TEST(KnowledgeLint, AnOcularSignIsNeededAndAProfileOptionIsNone) {
    // Gamma's only ocular-side entry is the laterality option: no ocular sign.
    const std::vector<Line> gamma = {{90, 4, "Face sign"}, {60, 2, "Bilateral involvement"}};
    const auto warnings =
        lint({syndromeSource("Alpha", 100100, alphaLines()),
              syndromeSource("Beta", 100200, betaLines()), syndromeSource("Gamma", 100300, gamma)});
    const auto ocular = std::find_if(warnings.begin(), warnings.end(), [](const LintWarning& w) {
        return w.kind == LintKind::NoOcularSign;
    });
    ASSERT_NE(ocular, warnings.end());
    EXPECT_EQ(ocular->message, "Gamma: no ocular finding (profile options aside)");
    // Alpha and Beta, with ocular signs, are not named.
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const LintWarning& w) { return w.kind == LintKind::NoOcularSign; }),
              1);
}

TEST(KnowledgeLint, BordersThatPass) {
    // An ordinary finding at 99 % is a curator's choice, not a profile trap; a
    // finding at exactly 70 % counts as frequent; value 9 in one syndrome proves it;
    // MIM 0 on both means "none" and is no repetition.
    const auto alpha = with(with(alphaLines(), 0, {99, 9, "Sign 1"}), 2, {70, 3, "Sign 3"});
    EXPECT_TRUE(
        lint({syndromeSource("Alpha", 0, alpha), syndromeSource("Beta", 0, betaLines())}).empty());
}

TEST(KnowledgeLint, ADictionaryFindingInNoSyndromeIsNamedButHeadingsAreNot) {
    auto beta = betaLines();
    beta.erase(beta.begin() + 2); // Sign 10 leaves the base
    beta.push_back({70, 3, "Sign 3"});
    const auto warnings =
        lint({syndromeSource("Alpha", 100100, alphaLines()), syndromeSource("Beta", 100200, beta)});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].kind, LintKind::UnusedFinding);
    EXPECT_EQ(warnings[0].message, "\"Sign 10\" (100010) is in no syndrome");
}

TEST(KnowledgeLint, SyndromesThatCannotBeToldApart) {
    const auto alpha = syndromeSource("Alpha", 100100, alphaLines());
    const auto beta = syndromeSource("Beta", 100200, betaLines());
    // Gamma holds all of Alpha's findings at Alpha's percents plus one more: Alpha can
    // never outrank it. The values do not matter; the percents do.
    auto gammaLines = alphaLines();
    gammaLines[0].value = 2;
    gammaLines.push_back({80, 5, "Sign 8"});
    const auto gamma = syndromeSource("Gamma", 100300, gammaLines);
    auto warnings = lint({alpha, beta, gamma});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].kind, LintKind::Indistinct);
    EXPECT_THAT(warnings[0].message,
                HasSubstr("Alpha: every finding with its percent is also in Gamma"));

    // The same findings twice: one warning naming both.
    const auto twin = syndromeSource("Twin", 100400, alphaLines());
    warnings = lint({alpha, beta, twin});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0].message, HasSubstr("Alpha and Twin: the same findings"));

    // One shared finding at another percent is enough to tell them apart.
    gammaLines[4].percent = 45;
    EXPECT_TRUE(lint({alpha, beta, syndromeSource("Gamma", 100300, gammaLines)}).empty());
}

TEST(KnowledgeLint, WarningsComeGroupedByKind) {
    const auto alpha = with(alphaLines(), 7, {99, 2, "Unilateral involvement"});
    const auto warnings = lint(
        {syndromeSource("Alpha", 100100, alpha),
         syndromeSource("Beta", 100100, with(betaLines(), 7, {99, 2, "Bilateral involvement"}))});
    // Alpha's and Beta's profile warnings first, then the shared catalogue number.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0].kind, LintKind::ProfileAt99);
    EXPECT_THAT(warnings[0].message, HasSubstr("Alpha"));
    EXPECT_EQ(warnings[1].kind, LintKind::ProfileAt99);
    EXPECT_THAT(warnings[1].message, HasSubstr("Beta"));
    EXPECT_EQ(warnings[2].kind, LintKind::SharedMim);
}

// The command reads a source directory or a database file.
struct ToolRun {
    int status;
    std::string output;
};

ToolRun runLint(const std::string& argument) {
    // Each run its own output file: the tests of this file may run side by side.
    static int runs = 0;
    const fs::path out =
        fs::temp_directory_path() / ("velm_lint_test_output_" + std::to_string(::getpid()) + "_" +
                                     std::to_string(++runs) + ".txt");
    const std::string command = std::string("\"") + VELM_KB_TOOL + "\" lint \"" + argument +
                                "\" >\"" + out.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::ostringstream text;
    text << in.rdbuf();
    fs::remove(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

void writeSources(const fs::path& dir, const std::vector<std::string>& syndromes) {
    fs::remove_all(dir);
    fs::create_directories(dir / "syndromes");
    std::ofstream(dir / "dictionary.txt") << kDictionary;
    for (std::size_t i = 0; i < syndromes.size(); ++i) {
        std::ofstream(dir / "syndromes" / sourceName(i)) << syndromes[i];
    }
}

TEST(KnowledgeLintCommand, ExitsZeroWhenCleanAndOneWithWarnings) {
    const fs::path dir =
        fs::temp_directory_path() / ("velm_lint_test_sources_" + std::to_string(::getpid()));
    writeSources(dir, {syndromeSource("Alpha", 100100, alphaLines()),
                       syndromeSource("Beta", 100200, betaLines())});
    ToolRun run = runLint(dir.string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "0 warning(s) in 2 syndromes\n");

    writeSources(dir, {syndromeSource("Alpha", 100100, alphaLines()),
                       syndromeSource("Beta", 100100, betaLines())});
    run = runLint(dir.string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output, "warning: MIM 100100 is held by 2 syndromes: Alpha, Beta\n"
                          "1 warning(s) in 2 syndromes\n");
    fs::remove_all(dir);
}

TEST(KnowledgeLintCommand, RefusesWhatItCannotRead) {
    EXPECT_EQ(runLint((fs::temp_directory_path() / "velm_lint_no_such_file.txt").string()).status,
              2);
    const fs::path dir =
        fs::temp_directory_path() / ("velm_lint_test_bad_sources_" + std::to_string(::getpid()));
    writeSources(dir, {"name: Alpha\nmim: 1\nfinding: 50 3 No such sign\n"});
    const ToolRun run = runLint(dir.string());
    EXPECT_EQ(run.status, 65);
    EXPECT_THAT(run.output, HasSubstr("s0.txt:3:"));
    fs::remove_all(dir);
}

} // namespace
} // namespace velm
