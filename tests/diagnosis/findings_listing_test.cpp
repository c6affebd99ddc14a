#include "diagnosis/findings_listing.h"

#include "diag_fixture.h"

#include <gtest/gtest.h>

namespace velm {
namespace {

struct Line {
    std::string syndrome;
    int percent;
    int value;
    bool operator==(const Line&) const = default;
};

std::vector<Line> linesOf(const FindingsListing& listing) {
    std::vector<Line> lines;
    for (const auto& l : listing.lines) {
        lines.push_back({l.syndrome, l.percent, l.value});
    }
    return lines;
}

TEST(FindingsListing, ListsHoldersInSyndromeTableOrder) {
    struct Case {
        std::string finding;
        std::vector<Line> lines;
        std::string heading;
    };
    const Case cases[] = {
        // Table order, not alphabetical: Stickler's row comes before Weill-Marchesani's.
        {"Cataract",
         {{"Alport", 60, 6}, {"Marfan", 15, 2}, {"Stickler", 40, 4}, {"Weill-Marchesani", 20, 2}},
         "Cataract :\r\nIs found in 4 syndromes"},
        {"Ectopia lentis",
         {{"Marfan", 90, 9}, {"Weill-Marchesani", 95, 9}},
         "Ectopia lentis :\r\nIs found in 2 syndromes"},
        {"Short stature",
         {{"Weill-Marchesani", 90, 8}},
         "Short stature :\r\nIs found in 1 Syndrome"},
        {"Megalocornea!", {}, ""},
        {"Not in the dictionary", {}, ""},
    };
    const auto kb = test::diagnosisFixture();
    const FindingOccurrenceIndex index(kb);
    for (const auto& c : cases) {
        const auto listing = listSyndromesWithFinding(kb, index, c.finding);
        EXPECT_EQ(linesOf(listing), c.lines) << c.finding;
        EXPECT_EQ(listing.heading, c.heading) << c.finding;
    }
    EXPECT_STREQ(kFindingNotPresentMessage,
                 "This finding is not present in any of the syndromes in the database");
}

TEST(FindingsListing, FollowsTheRowOrderNotTheNames) {
    auto kb = test::diagnosisFixture();
    std::swap(kb.syndromes[0], kb.syndromes[3]); // Weill-Marchesani now row 1, Alport row 4
    const auto listing = listSyndromesWithFinding(kb, FindingOccurrenceIndex(kb), "Cataract");
    EXPECT_EQ(linesOf(listing), (std::vector<Line>{{"Weill-Marchesani", 20, 2},
                                                   {"Marfan", 15, 2},
                                                   {"Stickler", 40, 4},
                                                   {"Alport", 60, 6}}));
}

TEST(FindingsListing, TakesTheCodeOfTheFirstEntryWithTheText) {
    KnowledgeBase kb;
    kb.dictionary = {{100001, "Twice"}, {100002, "Twice"}};
    kb.syndromes = {{.name = "A", .findings = {{100002, 30, 3}}},
                    {.name = "B", .findings = {{100001, 40, 4}}}};
    const auto listing = listSyndromesWithFinding(kb, FindingOccurrenceIndex(kb), "Twice");
    EXPECT_EQ(linesOf(listing), (std::vector<Line>{{"B", 40, 4}}));
}

TEST(FindingsListingHeading, SingularAndPlural) {
    EXPECT_EQ(findingsListingHeading("Ptosis", 1), "Ptosis :\r\nIs found in 1 Syndrome");
    EXPECT_EQ(findingsListingHeading("Ptosis", 3), "Ptosis :\r\nIs found in 3 syndromes");
    EXPECT_EQ(findingsListingHeading("Ptosis", 12), "Ptosis :\r\nIs found in 12 syndromes");
}

} // namespace
} // namespace velm
