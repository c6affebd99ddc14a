#include "diagnosis/findings_search.h"

#include "diag_fixture.h"
#include "kb/topic_lists.h"

#include <gtest/gtest.h>

namespace velm {
namespace {

TEST(FoldForSearch, LowersLettersAndDropsAccentsOfWindows1252) {
    struct Case {
        std::string text;
        std::string folded;
    } cases[] = {
        {"EPICANTHUS", "epicanthus"},
        {"\xC9picanthus", "epicanthus"},               // É
        {"Sj\xF6gren", "sjogren"},                     // ö
        {"\xC6sthesia \xDF", "aesthesia ss"},          // Æ, ß
        {"\x8A\x9A\x8C\x9C\x8E\x9E\x9F", "ssoeoezzy"}, // Š š Œ œ Ž ž Ÿ
        {"\xD1\xF1\xC7\xE7\xD8\xF8\xFF", "nnccooy"},
        {"Type 1 (C3-5) 50%", "type 1 (c3-5) 50%"}, // digits and signs stay
        {"\xB0\xB5", "\xB0\xB5"},                   // ° and µ are not letters to fold
    };
    for (const auto& c : cases) {
        EXPECT_EQ(foldForSearch(c.text), c.folded) << c.text;
    }
}

TEST(FoldForSearch, EveryAccentedCapitalFoldsLikeItsSmallLetter) {
    // Windows-1252 puts the capitals 0xC0..0xDE 0x20 below their small letters; 0xD7 (×)
    // and 0xF7 (÷) are signs.
    for (int capital = 0xC0; capital <= 0xDE; ++capital) {
        if (capital == 0xD7) {
            continue;
        }
        const std::string upper(1, static_cast<char>(capital));
        const std::string lower(1, static_cast<char>(capital + 0x20));
        EXPECT_EQ(foldForSearch(upper), foldForSearch(lower)) << std::hex << capital;
    }
    EXPECT_EQ(foldForSearch("\xD7"), "\xD7");
}

KnowledgeBase searchFixture() {
    KnowledgeBase kb = test::diagnosisFixture();
    // An accented finding in the systemic cardiac topic (before its END), and a text that
    // is listed on both sides.
    auto cardiacEnd = kb.dictionary.end() - 2;
    kb.dictionary.insert(cardiacEnd, {{410002, "Cardiomyopathie hypertrophique \xE9volutive"},
                                      {410003, "Cataract"}});
    return kb;
}

std::vector<std::string> describe(const std::vector<FindingHit>& hits) {
    std::vector<std::string> lines;
    for (const auto& hit : hits) {
        lines.push_back(hit.text + " | " + hit.topic + " | " + std::to_string(hit.side));
    }
    return lines;
}

TEST(SearchFindings, FindsBySubstringAcrossTopicsAndSidesWithTheirTopics) {
    const KnowledgeBase kb = searchFixture();
    struct Case {
        const char* query;
        std::vector<std::string> hits;
    } cases[] = {
        {"cornea", {"Corneal clouding | Cornea | 0", "Megalocornea! | Cornea | 0"}},
        {"  ACTYL ", {"Arachnodactyly | Skeletal | 1", "Brachydactyly! | Skeletal | 1"}},
        {"EVOLUT", {"Cardiomyopathie hypertrophique \xE9volutive | cardiac | 1"}},
        {"\xC9volutive", {"Cardiomyopathie hypertrophique \xE9volutive | cardiac | 1"}},
        {"cataract", {"Cataract | Lens | 0", "Cataract | cardiac | 1"}},
        {"t",
         {"Keratoconus | Cornea | 0", "Cataract | Lens | 0", "Ectopia lentis | Lens | 0",
          "Short stature | Skeletal | 1", "Arachnodactyly | Skeletal | 1",
          "Brachydactyly! | Skeletal | 1", "Aortic dilatation | cardiac | 1",
          "Cardiomyopathie hypertrophique \xE9volutive | cardiac | 1", "Cataract | cardiac | 1"}},
        // Headings, topic ends and markers are never hits.
        {"Lens", {}},
        {"skeletal", {}},
        {"END", {}},
        {"SYSTEMIC", {}},
        {"CLOSE", {}},
        {"", {}},
        {"   ", {}},
        {"no such finding", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(searchFindings(kb, c.query)), c.hits) << "query: " << c.query;
    }
}

TEST(SearchFindings, ToleratesDictionariesWithoutASystemicHalfOrClosingEntry) {
    KnowledgeBase kb;
    kb.dictionary = {{100000, "Cornea"}, {100001, "Corneal clouding"}, {-9, "END"}};
    EXPECT_EQ(describe(searchFindings(kb, "cloud")),
              std::vector<std::string>({"Corneal clouding | Cornea | 0"}));
    kb.dictionary.clear();
    EXPECT_TRUE(searchFindings(kb, "cloud").empty());
}

} // namespace
} // namespace velm
