// velm-kb merge: the worked example byte for byte, and the exit code and single
// sentence of every refusal, with OUT left as it was.

#include "kb/database_cipher.h"
#include "kb/keys.h"
#include "merge/merge_fixtures.h"
#include "support/kb_test_support.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace velm {
namespace {

using test::runVelmKb;
using test::TempDir;

std::string sealed(const std::string& plain) {
    return sealEnvelope(plain, databaseKey());
}

TEST(VelmKbMerge, WorkedExample) {
    TempDir dir;
    test::writeFile(dir / "base.txt", sealed(test::mergeBaseText()));
    test::writeFile(dir / "other.txt", sealed(test::mergeOtherText()));
    const auto run = runVelmKb({"merge", (dir / "base.txt").string(), (dir / "other.txt").string(),
                                (dir / "out.txt").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "syndromes=3 added=1 combined=1 new_findings=2 changelog_added=1\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(test::readFile(dir / "out.txt"), sealed(test::mergeExpectedText()));
    EXPECT_EQ(test::readFile(dir / "base.txt"), sealed(test::mergeBaseText()));
    EXPECT_EQ(test::readFile(dir / "other.txt"), sealed(test::mergeOtherText()));
    EXPECT_EQ(runVelmKb({"check", (dir / "out.txt").string()}).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt.saving"));
}

TEST(VelmKbMerge, TheDatabaseKeyComesFromTheEnvironment) {
    TempDir dir;
    const std::string key = "another-key-of-32-characters-xyz";
    test::writeFile(dir / "base.txt", sealEnvelope(test::mergeBaseText(), key));
    test::writeFile(dir / "other.txt", sealEnvelope(test::mergeOtherText(), key));
    const auto run = runVelmKb({"merge", (dir / "base.txt").string(), (dir / "other.txt").string(),
                                (dir / "out.txt").string()},
                               {"VELM_DATABASE_KEY=" + key});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(test::readFile(dir / "out.txt"), sealEnvelope(test::mergeExpectedText(), key));
}

TEST(VelmKbMerge, RefusalsWriteNothingAndSayWhyInOneLine) {
    TempDir dir;
    const std::string base = sealed(test::mergeBaseText());
    const std::string other = sealed(test::mergeOtherText());
    std::string damaged = test::mergeOtherText();
    std::string longLine = "\"Cohen\"";
    for (int i = 0; i < 49; ++i) {
        longLine += ",\"p" + std::to_string(i) + ".jpg\"";
    }
    damaged.replace(damaged.find(R"("Cohen","cohen.jpg","END")"), 25, longLine + ",\"END\"");
    std::string readFault = test::mergeOtherText();
    readFault.replace(readFault.find("216550"), 6, "\"MIM\"");
    std::string exclaimed = test::mergeOtherText();
    exclaimed.replace(exclaimed.find("Distichiasis"), 12, "Distichiasis!");
    const std::string fiveDigit =
        test::plainLines({R"("SYNDROMES")", R"("A",0,0)", "10001,50,5,351", R"("SYMPTOMS")",
                          R"(10000,"T")", R"(10001,"F1")", R"(-9,"END")", R"(-3,"E")",
                          R"("A","END")", R"("-4","END")", R"("A","END")", R"("-5","END")"});
    std::string noTopic = test::mergeOtherText();
    noTopic.replace(noTopic.find(R"(-1,"SYSTEMIC")"), 13, "-1,\"SYSTEMIC\"\r\n300001,\"Aniridia\"");

    const std::string baseFile = (dir / "base.txt").string();
    const std::string otherFile = (dir / "other.txt").string();
    const std::string out = (dir / "out.txt").string();
    const struct {
        const char* name;
        std::string base;  // empty: no file
        std::string other; // empty: no file
        int exitCode;
        std::string message; // what stderr holds
    } cases[] = {
        {"BASE missing", "", other, 2, "VELM Database file not found."},
        {"OTHER missing", base, "", 2, "VELM Database file not found."},
        {"BASE without header", "plain", other, 2,
         "not a VELM Database file (it does not begin with \"[VELM\")"},
        {"OTHER without header", base, "plain", 3, "This is not a valid VELM Databse file"},
        {"BASE damaged", sealed(damaged), other, 3,
         "VELM Database file is correupted, please replace."},
        {"OTHER damaged", base, sealed(damaged), 3,
         "VELM Database file is correupted, please replace."},
        {"BASE stops loading", sealed(readFault), other, 4, "the database stops loading"},
        {"OTHER stops loading", base, sealed(readFault), 4, "the database stops loading"},
        {"OTHER five-digit", base, sealed(fiveDigit), 6,
         "This is an old version database and could not be merged with the existing databse"},
        {"OTHER with a text ending in !", base, sealed(exclaimed), 6,
         "This is an old version database and could not be merged with the existing databse"},
        {"BASE five-digit", sealed(fiveDigit), other, 6,
         "The database in memory is an old version database (five-digit codes), so no database "
         "can be merged with it."},
        {"no topic group", base, sealed(noTopic), 6,
         "The finding 'Aniridia' (code 300001) of the second database has no topic group in "
         "the database in memory to be placed in; nothing was merged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(baseFile);
        std::filesystem::remove(otherFile);
        if (!c.base.empty()) {
            test::writeFile(baseFile, c.base);
        }
        if (!c.other.empty()) {
            test::writeFile(otherFile, c.other);
        }
        test::writeFile(out, "left alone");
        const auto run = runVelmKb({"merge", baseFile, otherFile, out});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(test::readFile(out), "left alone");
    }
}

TEST(VelmKbMerge, WriteFailuresAndWrongArguments) {
    TempDir dir;
    test::writeFile(dir / "base.txt", sealed(test::mergeBaseText()));
    test::writeFile(dir / "other.txt", sealed(test::mergeOtherText()));
    const std::string base = (dir / "base.txt").string();
    const std::string other = (dir / "other.txt").string();

    const auto unwritable =
        runVelmKb({"merge", base, other, (dir / "no/such/dir/out.txt").string()});
    EXPECT_EQ(unwritable.exitCode, 5);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;

    EXPECT_EQ(runVelmKb({"merge", base, other}).exitCode, 64);
    EXPECT_EQ(runVelmKb({"merge", base, other, (dir / "o").string(), "extra"}).exitCode, 64);
    const auto overBase = runVelmKb({"merge", base, other, base});
    EXPECT_EQ(overBase.exitCode, 64);
    EXPECT_EQ(test::readFile(dir / "base.txt"), sealed(test::mergeBaseText()));
}

} // namespace
} // namespace velm
