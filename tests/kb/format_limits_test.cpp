// What the file format cannot carry, item by item: each check refuses exactly the items
// the file would read back differently, with a sentence that names the item.

#include "kb/format_limits.h"
#include "support/kb_test_support.h"

#include <gtest/gtest.h>

namespace velm {
namespace {

// what labels the trace, refusal is what the check under test returned, and expected is the exact
// sentence it must return.
struct Item {
    const char* what;
    std::optional<std::string> refusal;
    const char* expected; // nullptr: accepted
};

// Every item is checked under its own trace, so a failure names the item it came from.
void expectRefusals(const std::vector<Item>& items) {
    for (const Item& item : items) {
        SCOPED_TRACE(item.what);
        if (item.expected == nullptr) {
            // gtest evaluates the streamed message only when the expectation fails, so the refusal
            // is dereferenced only when one is present.
            EXPECT_FALSE(item.refusal.has_value()) << *item.refusal;
        } else {
            // An ASSERT failure returns from expectRefusals, so the dereference below never sees
            // an empty optional, and the items after it are not checked.
            ASSERT_TRUE(item.refusal.has_value());
            EXPECT_EQ(*item.refusal, item.expected);
        }
    }
}

// The marker names are refused only as whole names and only in that case: "Type -4" and "Symptoms"
// pass. A star is refused only at the end, and the empty name is accepted.
TEST(FormatLimits, SyndromeNames) {
    expectRefusals({
        {"-4", refusalForSyndromeName("-4"),
         "The syndrome name \"-4\" cannot be stored: the file reads it as a section marker."},
        {"-5", refusalForSyndromeName("-5"),
         "The syndrome name \"-5\" cannot be stored: the file reads it as a section marker."},
        {"SYMPTOMS", refusalForSyndromeName("SYMPTOMS"),
         "The syndrome name \"SYMPTOMS\" cannot be stored: the file reads it as a section "
         "marker."},
        {"star", refusalForSyndromeName("Gamma*"),
         "The syndrome name \"Gamma*\" cannot be stored: a name may not end in \"*\"."},
        {"quote", refusalForSyndromeName("Say \"hi\""),
         "The syndrome name \"Say \"hi\"\" cannot be stored: a name may not contain a double "
         "quote."},
        {"ordinary", refusalForSyndromeName("Marfan"), nullptr},
        {"marker inside", refusalForSyndromeName("Type -4"), nullptr},
        {"lower case marker", refusalForSyndromeName("Symptoms"), nullptr},
        {"star inside", refusalForSyndromeName("A*B"), nullptr},
        {"empty", refusalForSyndromeName(""), nullptr},
    });
}

// A "!" in a name would cut the name marker "!NAME!" of its free text short, so the
// editors refuse it in a name typed for a new or renamed syndrome. A stored name with a
// "!" is still written: refusing it would make the whole database unsavable.
TEST(FormatLimits, NewSyndromeNames) {
    // The "Gamma!*" item shows that the file's own limits are checked first: its sentence says
    // "cannot be stored", not "cannot be used". The last item checks that the stored-name check
    // lets a "!" through.
    expectRefusals({
        {"bang", refusalForNewSyndromeName("Lowe!"),
         "The syndrome name \"Lowe!\" cannot be used: a name may not contain \"!\", which marks "
         "the start and end of a syndrome's name in the free text."},
        {"bang inside", refusalForNewSyndromeName("Z!Z"),
         "The syndrome name \"Z!Z\" cannot be used: a name may not contain \"!\", which marks "
         "the start and end of a syndrome's name in the free text."},
        {"file limit first", refusalForNewSyndromeName("Gamma!*"),
         "The syndrome name \"Gamma!*\" cannot be stored: a name may not end in \"*\"."},
        {"ordinary", refusalForNewSyndromeName("Duane-radial ray syndrome"), nullptr},
        {"stored name", refusalForSyndromeName("Lowe!"), nullptr},
    });
}

// "@" is refused only as the first character, while a double quote is refused anywhere in the
// text.
TEST(FormatLimits, FindingTexts) {
    expectRefusals({
        {"at", refusalForFindingText("@Cataract"),
         "The finding text \"@Cataract\" cannot be stored: a finding text may not begin with "
         "\"@\"."},
        {"quote", refusalForFindingText("5\" lens"),
         "The finding text \"5\" lens\" cannot be stored: a finding text may not contain a "
         "double quote."},
        {"at inside", refusalForFindingText("Cataract @ birth"), nullptr},
        {"ordinary", refusalForFindingText("Cataract"), nullptr},
    });
}

// END is matched exactly, with case and spacing as written, and the counts show that 48 pictures
// and 198 references are the largest lists accepted.
TEST(FormatLimits, PictureAndReferenceEntries) {
    expectRefusals({
        {"picture END", refusalForEntry("Alport", ListKind::Pictures, "END"),
         "The picture entry \"END\" of the syndrome \"Alport\" cannot be stored: the file reads "
         "it as the end of the list."},
        {"reference END", refusalForEntry("Alport", ListKind::References, "END"),
         "The reference \"END\" of the syndrome \"Alport\" cannot be stored: the file reads it "
         "as the end of the list."},
        {"lower case", refusalForEntry("Alport", ListKind::References, "end"), nullptr},
        {"padded", refusalForEntry("Alport", ListKind::References, "END "), nullptr},
        // A double quote is written as an apostrophe in entries, so it is no refusal.
        {"quote", refusalForEntry("Alport", ListKind::References, "Smith \"J\""), nullptr},
        {"48 pictures", refusalForListLength("Alport", ListKind::Pictures, 48), nullptr},
        {"49 pictures", refusalForListLength("Alport", ListKind::Pictures, 49),
         "The syndrome \"Alport\" cannot be stored with 49 pictures: the file holds at most 48."},
        {"198 references", refusalForListLength("Alport", ListKind::References, 198), nullptr},
        {"199 references", refusalForListLength("Alport", ListKind::References, 199),
         "The syndrome \"Alport\" cannot be stored with 199 references: the file holds at most "
         "198."},
    });
}

// Both bounds are exclusive: 101 and 89999 are the extremes accepted on the six-digit scale, and
// on the five-digit scale the upper bound falls to 9000. 1999 syndromes is the most accepted.
TEST(FormatLimits, WeightTotalsAndSyndromeCount) {
    const auto six = CodeScale::SixDigit;
    const auto five = CodeScale::FiveDigit;
    expectRefusals({
        {"101", refusalForWeightTotal("A", 101, six), nullptr},
        {"89999", refusalForWeightTotal("A", 89999, six), nullptr},
        {"8999 five-digit", refusalForWeightTotal("A", 8999, five), nullptr},
        {"100", refusalForWeightTotal("A", 100, six),
         "The weight total 100 of the syndrome \"A\" cannot be stored: it must lie above 100 "
         "and below 90000."},
        {"90000", refusalForWeightTotal("A", 90000, six),
         "The weight total 90000 of the syndrome \"A\" cannot be stored: it must lie above 100 "
         "and below 90000."},
        {"9000 five-digit", refusalForWeightTotal("A", 9000, five),
         "The weight total 9000 of the syndrome \"A\" cannot be stored: it must lie above 100 "
         "and below 9000."},
        {"1999 syndromes", refusalForSyndromeCount(1999), nullptr},
        {"2000 syndromes", refusalForSyndromeCount(2000),
         "The knowledge base cannot be stored with 2000 syndromes: the file holds at most 1999."},
    });
}

// The refusals come back in a fixed order: the syndrome name, then the weight total, then the
// picture entry, then the dictionary text. Each appears once.
TEST(FormatLimits, AWholeKnowledgeBaseListsEveryRefusalOnce) {
    KnowledgeBase kb;
    kb.syndromes.push_back(test::makeSyndrome("-5", {}));
    Syndrome alport = test::makeSyndrome("Alport", {{100001, 50, 5}});
    alport.referenceColumn = {"Alport", "ok", "END", "END"}; // the END past the end index is stale
    alport.referenceEnd = 3;
    alport.pictureColumn = {"Alport", "END", "END"};
    alport.pictureEnd = 3;
    alport.weightTotal = 95000;
    kb.syndromes.push_back(alport);
    // Code -9 with the text END brings no refusal, so the END limit applies to picture and
    // reference entries, not to dictionary texts. The -3 entry is last, which satisfies the
    // closing rule of the next test.
    kb.dictionary = {{100000, "T"}, {100001, "@F"}, {-9, "END"}, {-1, "S"}, {-3, "E"}};
    const std::vector<std::string> refusals = formatRefusals(kb);
    // ASSERT on the size so that the index reads below stay within the vector.
    ASSERT_EQ(refusals.size(), 4u);
    EXPECT_NE(refusals[0].find("\"-5\""), std::string::npos);
    EXPECT_NE(refusals[1].find("weight total 95000"), std::string::npos);
    EXPECT_NE(refusals[2].find("picture entry \"END\""), std::string::npos);
    EXPECT_NE(refusals[3].find("\"@F\""), std::string::npos);
}

// The -3 entry must be present and last: one placed before another entry, a dictionary without it,
// and an empty dictionary each give exactly one refusal.
TEST(FormatLimits, TheClosingEntryMustCloseTheDictionary) {
    KnowledgeBase kb;
    kb.dictionary = {{100000, "T"}, {-3, "E"}, {100001, "F"}};
    EXPECT_EQ(formatRefusals(kb).size(), 1u);
    kb.dictionary = {{100000, "T"}};
    EXPECT_EQ(formatRefusals(kb).size(), 1u);
    kb.dictionary = {};
    EXPECT_EQ(formatRefusals(kb).size(), 1u);
    kb.dictionary = {{100000, "T"}, {-3, "E"}};
    EXPECT_TRUE(formatRefusals(kb).empty());
}

} // namespace
} // namespace velm
