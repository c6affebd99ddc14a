// The merge of two knowledge bases: dictionaries, syndromes and change logs, the second
// database's codes translated once, weight totals that follow the findings, and the
// merges that are refused as a whole.

#include "kb/database_loader.h"
#include "kb/database_writer.h"
#include "merge/merge_databases.h"
#include "merge/merge_fixtures.h"
#include "support/kb_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace velm {
namespace {

using test::plainLines;

// Parses a database text and records a non-fatal failure carrying the loader's detail when parsing
// fails. The knowledge base is still moved out and returned, so the calling test keeps running and
// reports its own mismatches.
KnowledgeBase parsed(const std::string& text) {
    LoadOutcome outcome = parseDatabase(text);
    EXPECT_TRUE(outcome.ok()) << outcome.detail;
    return std::move(outcome.kb);
}

// The merged database as the file would hold it.
std::string mergedText(const std::string& first, const std::string& second,
                       std::string* summary = nullptr) {
    // Each input is parsed and then merged. A refused merge adds its refusal text to the failure
    // message.
    const MergeOutcome outcome = mergeDatabases(parsed(first), parsed(second));
    EXPECT_TRUE(outcome.ok()) << outcome.refusal;
    // The merged pointer is dereferenced below, so a refusal returns an empty text instead. Every
    // later substring or equality check then fails visibly rather than crashing.
    if (!outcome.ok()) {
        return {};
    }
    // The summary is filled only when a caller passes somewhere to put it; most cases look at the
    // file text alone.
    if (summary != nullptr) {
        *summary = mergeSummaryLine(*outcome.merged);
    }
    // The merged knowledge base is turned back into file text, so comparisons see the exact bytes,
    // including the CR LF line ends.
    return formatDatabase(outcome.merged->kb);
}

using Lines = std::vector<std::string>;

// Two topic groups, headed by the codes 120000 and 450000, each closed by a -9 END line, with a -1
// line between them and a -3 END line at the close. The tests below edit this list by position:
// index 2 is 120002 and index 3 is the first -9 line.
const Lines kDictionary = {R"(120000,"EYELIDS")",
                           R"(120001,"Ptosis")",
                           R"(120002,"Coloboma of eyelid")",
                           R"(-9,"END")",
                           R"(-1,"SYSTEMIC")",
                           R"(450000,"GASTRO-INTESTINAL TRACT")",
                           R"(450001,"Hepatomegaly")",
                           R"(-9,"END")",
                           R"(-3,"END")"};

// A database in the file's layout from its sections.
std::string database(const Lines& syndromes, const Lines& pictures, const Lines& references,
                     const Lines& log, const Lines& dictionary = kDictionary) {
    // Sections are laid out in this order: the syndromes header and syndrome lines, then the
    // symptoms header, dictionary and pictures. Next comes a "-4" END line, then the references, a
    // "-5" END line and the log. Pictures have no header of their own and follow the dictionary
    // directly.
    std::string text = "\"SYNDROMES\"\r\n";
    // Every line, including the last of each section, is ended with CR LF, as the formatted output
    // ends its lines.
    auto add = [&text](const Lines& lines) {
        for (const auto& line : lines) {
            text += line + "\r\n";
        }
    };
    add(syndromes);
    text += "\"SYMPTOMS\"\r\n";
    add(dictionary);
    add(pictures);
    // These END lines separate pictures from references and references from the change log; a
    // database with empty sections still has them.
    text += "\"-4\",\"END\"\r\n";
    add(references);
    text += "\"-5\",\"END\"\r\n";
    add(log);
    return text;
}

// Both the whole file and the counts in the summary line are checked for the fixture pair.
TEST(MergeDatabases, WorkedExampleGivesTheExpectedFileAndCounts) {
    std::string summary;
    EXPECT_EQ(mergedText(test::mergeBaseText(), test::mergeOtherText(), &summary),
              test::mergeExpectedText());
    EXPECT_EQ(summary, "syndromes=3 added=1 combined=1 new_findings=2 changelog_added=1");
}

// Merging a database with itself combines every syndrome and adds nothing, so the formatted result
// must equal the input byte for byte.
TEST(MergeDatabases, IdenticalCopyLeavesEveryTableAsItWas) {
    std::string summary;
    EXPECT_EQ(mergedText(test::mergeBaseText(), test::mergeBaseText(), &summary),
              test::mergeBaseText());
    EXPECT_EQ(summary, "syndromes=2 added=0 combined=2 new_findings=0 changelog_added=0");
}

// The copies are what the merge receives. Comparing them afterwards with the untouched originals
// catches any change the merge makes to its arguments.
TEST(MergeDatabases, NeitherInputIsChanged) {
    const KnowledgeBase first = parsed(test::mergeBaseText());
    const KnowledgeBase second = parsed(test::mergeOtherText());
    KnowledgeBase firstCopy = first;
    KnowledgeBase secondCopy = second;
    ASSERT_TRUE(mergeDatabases(firstCopy, secondCopy).ok());
    EXPECT_EQ(firstCopy, first);
    EXPECT_EQ(secondCopy, second);
}

// Each case merges a second database into the worked example's base and looks for
// pieces of the merged file (consecutive lines joined with CR LF) and for absent ones.
struct MergeCase {
    // Shown by SCOPED_TRACE so a failure names its case.
    const char* name;
    // The full text of the second database, usually built with database().
    std::string other;
    // Pieces that must occur in the merged file text.
    Lines present;
    // Pieces that must not occur anywhere in it.
    Lines absent;
};

// The last two characters, the line end after the final line, are cut off. A piece then matches
// whatever follows its last line in the merged file.
std::string joined(std::initializer_list<std::string_view> lines) {
    std::string text = plainLines(lines);
    text.resize(text.size() - 2);
    return text;
}

TEST(MergeDatabases, EdgeCases) {
    // Base sections reused by the cases that vary only the change log or the dictionary. A
    // syndrome line is followed by a line of code, percent and value triples with the weight total
    // last. For example, "120001,50,4,450001,30,2,361" holds two findings and the total 361.
    const Lines basePictures = {R"("Alport","alport1.jpg*Lenticonus","END")", R"("Marfan","END")"};
    const Lines baseReferences = {R"("Alport","Kashtan CE. Alport syndrome.","END")",
                                  R"("Marfan","Dietz HC. Marfan syndrome.","END")"};
    const Lines baseSyndromes = {R"("Alport",301050,0)", "120001,50,4,450001,30,2,361",
                                 R"("Marfan",154700,0)", "120002,20,3,161"};
    const Lines baseLog = {R"("Alport","01 - Mar - 2026","curator","pc1")"};
    // Trichiasis is inserted just before the first -9 line, so it is the last finding of topic 12,
    // coded 120009 in the second file.
    Lines withTrichiasis = kDictionary;
    withTrichiasis.insert(withTrichiasis.begin() + 3, R"(120009,"Trichiasis")");
    // The same code, 120002, is given a different text, so code and text disagree between the two
    // files.
    Lines distichiasisAs120002 = kDictionary;
    distichiasisAs120002[2] = R"(120002,"Distichiasis")";

    // Traced outcomes: Best sorts between Alport and Marfan in all three tables. Trichiasis 120009
    // becomes 120003, one above memory's 120002, and Marfan's total grows 161 + 40*2 = 241.
    // Distichiasis becomes 120003 and Marfan grows 161 + 20*3 = 221. In the last case, 300007
    // "Hepatomegaly" maps to memory's 450001; Marfan gains 450001,10,2 and 161 + 20 = 181, while
    // Alport already holds it.
    const std::vector<MergeCase> cases = {
        {"a syndrome only in the second file comes at its sorted place, whole",
         database(
             {R"("Best",123456,0.5)", "450001,60,4,341", R"("Marfan",154700,0)", "120002,20,3,161"},
             {R"("Best","best.jpg*Legend of best","best2.jpg","END")", R"("Marfan","END")"},
             {R"("Best","Ref B.","END")", R"("Marfan","END")"}, {}),
         {joined({R"("Alport",301050,0)", "120001,50,4,450001,30,2,361", R"("Best",123456,0.5)",
                  "450001,60,4,341", R"("Marfan",154700,0)"}),
          joined({R"("Alport","alport1.jpg*Lenticonus","END")",
                  R"("Best","best.jpg*Legend of best","best2.jpg","END")", R"("Marfan","END")"}),
          joined({R"("Alport","Kashtan CE. Alport syndrome.","END")", R"("Best","Ref B.","END")",
                  R"("Marfan","Dietz HC. Marfan syndrome.","END")"})},
         {}},
        {"a finding in both keeps the percent and value of the database in memory",
         database({R"("Alport",301050,0)", "120001,90,9,911"}, {R"("Alport","END")"},
                  {R"("Alport","END")"}, {}),
         {joined({R"("Alport",301050,0)", "120001,50,4,450001,30,2,361"})},
         {"120001,90,9"}},
        {"a picture whose legend differs lists the file twice",
         database({R"("Alport",301050,0)", "120001,50,4,301"},
                  {R"("Alport","alport1.jpg*Another legend","alport1.jpg*Lenticonus","END")"},
                  {R"("Alport","END")"}, {}),
         {R"("Alport","alport1.jpg*Lenticonus","alport1.jpg*Another legend","END")"},
         {}},
        {"a finding new under topic 12 gets the code above the largest of topic 12 in memory",
         database({R"("Marfan",154700,0)", "120009,40,2,181", R"("Stickler",108300,0)",
                   "120009,70,3,311"},
                  {R"("Marfan","END")", R"("Stickler","END")"},
                  {R"("Marfan","END")", R"("Stickler","END")"}, {}, withTrichiasis),
         {joined({R"(120002,"Coloboma of eyelid")", R"(120003,"Trichiasis")", R"(-9,"END")"}),
          joined({R"("Marfan",154700,0)", "120002,20,3,120003,40,2,241"}),
          joined({R"("Stickler",108300,0)", "120003,70,3,311"})},
         {"120009"}},
        {"a code with another text: the second file's finding is re-coded, memory's keeps it",
         database({R"("Marfan",154700,0)", "120002,20,3,161", R"("Stickler",108300,0)",
                   "120002,50,2,201"},
                  {R"("Marfan","END")", R"("Stickler","END")"},
                  {R"("Marfan","END")", R"("Stickler","END")"}, {}, distichiasisAs120002),
         {joined({R"(120002,"Coloboma of eyelid")", R"(120003,"Distichiasis")", R"(-9,"END")"}),
          joined({R"("Marfan",154700,0)", "120002,20,3,120003,20,3,221"}),
          joined({R"("Stickler",108300,0)", "120003,50,2,201"})},
         {}},
        {"a change-log entry differing only in the computer name is not copied",
         database(baseSyndromes, basePictures, baseReferences,
                  {R"("Alport","01 - Mar - 2026","curator","pc9")",
                   R"("Alport","01 - Mar - 2026","curator2","pc1")",
                   R"("","02 - Mar - 2026","curator","pc1")"}),
         {joined({R"("Alport","01 - Mar - 2026","curator","pc1")",
                  R"("Alport","01 - Mar - 2026","curator2","pc1")",
                  R"("","02 - Mar - 2026","curator","pc1")"})},
         {"pc9"}},
        {"markers and topic headings with other texts are never new findings",
         database(baseSyndromes, basePictures, baseReferences, baseLog,
                  {R"(120000,"EYELIDS AND LASHES")", R"(120001,"Ptosis")",
                   R"(120002,"Coloboma of eyelid")", R"(-9,"End of topic")",
                   R"(-1,"SYSTEMIC PART")", R"(450000,"GASTRO-INTESTINAL TRACT")",
                   R"(450001,"Hepatomegaly")", R"(-9,"END")", R"(-3,"The end")"}),
         {joined({R"(120002,"Coloboma of eyelid")", R"(-9,"END")", R"(-1,"SYSTEMIC")"})},
         {"EYELIDS AND LASHES", "End of topic", "SYSTEMIC PART", "The end", "120003"}},
        {"a finding whose text memory holds under another topic is that finding",
         database({R"("Alport",301050,0)", "120001,50,4,300007,30,2,361", R"("Marfan",154700,0)",
                   "120002,20,3,300007,10,2,181"},
                  basePictures, baseReferences, baseLog,
                  {R"(120000,"EYELIDS")", R"(120001,"Ptosis")", R"(120002,"Coloboma of eyelid")",
                   R"(-9,"END")", R"(-1,"SYSTEMIC")", R"(300000,"NEW TOPIC")",
                   R"(300007,"Hepatomegaly")", R"(-9,"END")", R"(-3,"END")"}),
         {joined({R"(450001,"Hepatomegaly")", R"(-9,"END")"}),
          joined({R"("Alport",301050,0)", "120001,50,4,450001,30,2,361"}),
          joined({R"("Marfan",154700,0)", "120002,20,3,450001,10,2,181"})},
         {"NEW TOPIC", "300007", "450002"}},
    };
    // Every case is merged into the same fixture base; the trace names the case in any failure
    // message below.
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string merged = mergedText(test::mergeBaseText(), c.other);
        // A plain substring search over the whole merged file, so a piece may also check the order
        // of consecutive lines.
        for (const std::string& piece : c.present) {
            EXPECT_NE(merged.find(piece), std::string::npos) << piece << "\nin\n" << merged;
        }
        for (const std::string& piece : c.absent) {
            EXPECT_EQ(merged.find(piece), std::string::npos) << piece << "\nin\n" << merged;
        }
    }
}

// Applied entry by entry, the second code map would turn 120002 into 120003 and then,
// as the old code of the next new finding, into 120004: both findings would read
// "Lagophthalmos" and the block would repeat a code.
TEST(MergeDatabases, CodesOfTheSecondDatabaseAreTranslatedOnce) {
    // Each NewFinding holds the second file's code, the code it gets in the merged database, and
    // its text. Here 120002 becomes 120003 and 120003 becomes 120004.
    const MergeOutcome outcome =
        mergeDatabases(parsed(test::mergeBaseText()), parsed(test::mergeOtherText()));
    ASSERT_TRUE(outcome.ok());
    const MergedDatabase& merged = *outcome.merged;
    EXPECT_EQ(merged.newFindings, (std::vector<NewFinding>{{120002, 120003, "Distichiasis"},
                                                           {120003, 120004, "Lagophthalmos"}}));
    // syndrome(n) counts from 1 in the merged, name-sorted order. Alport keeps its two findings
    // and gains the two translated ones at the end.
    const Syndrome& alport = merged.kb.syndrome(1);
    EXPECT_EQ(alport.findings,
              (std::vector<SyndromeFinding>{
                  {120001, 50, 4}, {450001, 30, 2}, {120003, 40, 3}, {120004, 30, 2}}));
    // Cohen comes only from the second file; its findings carry only translated codes.
    const Syndrome& cohen = merged.kb.syndrome(2);
    EXPECT_EQ(cohen.name, "Cohen");
    EXPECT_EQ(cohen.findings, (std::vector<SyndromeFinding>{{120004, 60, 4}, {450001, 50, 3}}));
}

// Compared by its code in the second numbering, the second file's 120002 (Distichiasis)
// would be taken for memory's 120002 (Coloboma of eyelid) and dropped.
TEST(MergeDatabases, AFindingIsComparedByItsTranslatedCode) {
    // The second file's dictionary holds only Distichiasis under 120002, so it is new and takes
    // 120003. Marfan keeps memory's 120002,20,3 and gains 120003,30,2.
    const MergeOutcome marfan =
        mergeDatabases(parsed(test::mergeBaseText()),
                       parsed(database({R"("Marfan",154700,0)", "120002,30,2,161"},
                                       {R"("Marfan","END")"}, {R"("Marfan","END")"}, {},
                                       {R"(120000,"EYELIDS")", R"(120002,"Distichiasis")",
                                        R"(-9,"END")", R"(-3,"END")"})));
    ASSERT_TRUE(marfan.ok());
    EXPECT_EQ(marfan.merged->kb.syndrome(2).findings,
              (std::vector<SyndromeFinding>{{120002, 20, 3}, {120003, 30, 2}}));
}

// The weight total is the attainable score: a combined syndrome's grows by what its
// appended findings add, and a new syndrome's is rounded, halves to even.
TEST(MergeDatabases, WeightTotalsFollowTheFindings) {
    // Alport's total becomes 361 + 120 + 60 = 541.
    const MergeOutcome combined =
        mergeDatabases(parsed(test::mergeBaseText()), parsed(test::mergeOtherText()));
    ASSERT_TRUE(combined.ok());
    EXPECT_EQ(combined.merged->kb.syndrome(1).weightTotal, 361 + 40 * 3 + 30 * 2);
    EXPECT_EQ(combined.merged->kb.syndrome(3).weightTotal, 161); // nothing appended

    // Each total is the last field of a new syndrome's finding line. Best sorts between Alport and
    // Marfan, so it is syndrome(2). Examples: 490.5 goes to 490 and 491.5 to 492 by the
    // halves-to-even rule; 341.25 and 341.75 go to the nearer whole number; 341 is unchanged.
    const struct {
        const char* total;
        double expected;
    } totals[] = {{"490.5", 490}, {"491.5", 492}, {"341.25", 341}, {"341.75", 342}, {"341", 341}};
    for (const auto& t : totals) {
        SCOPED_TRACE(t.total);
        const MergeOutcome added =
            mergeDatabases(parsed(test::mergeBaseText()),
                           parsed(database({R"("Best",1,0)", std::string("450001,60,4,") + t.total},
                                           {R"("Best","END")"}, {R"("Best","END")"}, {})));
        ASSERT_TRUE(added.ok());
        EXPECT_EQ(added.merged->kb.syndrome(2).weightTotal, t.expected);
    }
}

// The next free code is sought above the group's largest: 120002 is used under ORBIT, so Madarosis
// takes 120003.
TEST(MergeDatabases, ANewFindingTakesTheNextFreeCodeOfItsGroup) {
    // In memory's topic 12 group the largest code is 120001, but 120002 is taken in
    // another group.
    const std::string first = database(
        {R"("Alport",1,0)", "120001,50,2,201"}, {R"("Alport","END")"}, {R"("Alport","END")"}, {},
        {R"(120000,"EYELIDS")", R"(120001,"Ptosis")", R"(-9,"END")", R"(130000,"ORBIT")",
         R"(120002,"Proptosis")", R"(-9,"END")", R"(-3,"END")"});
    const std::string second = database(
        {R"("Alport",1,0)", "120007,40,2,181"}, {R"("Alport","END")"}, {R"("Alport","END")"}, {},
        {R"(120000,"EYELIDS")", R"(120007,"Madarosis")", R"(-9,"END")", R"(-3,"END")"});
    const MergeOutcome outcome = mergeDatabases(parsed(first), parsed(second));
    ASSERT_TRUE(outcome.ok()) << outcome.refusal;
    EXPECT_EQ(outcome.merged->newFindings,
              (std::vector<NewFinding>{{120007, 120003, "Madarosis"}}));
    // Index 2 follows 120000 and 120001, so the new finding is placed at the end of its topic 12
    // group, before that group's END line.
    EXPECT_EQ(outcome.merged->kb.dictionary[2], (Finding{120003, "Madarosis"}));
    EXPECT_EQ(outcome.merged->kb.syndrome(1).findings,
              (std::vector<SyndromeFinding>{{120001, 50, 2}, {120003, 40, 2}}));
}

// A finding the second file added under another code than memory's (or added twice under
// two codes) is one finding: it is not added again, and every finding of the second file
// under such a code carries the code memory (or this merge) gave that text first.
TEST(MergeDatabases, AKnownTextUnderAnotherCodeIsThatFinding) {
    // Memory: topic 11 holds "Ptosis" as 110001 and, further on, topic 12 holds it again
    // as 120005; the text "LIDS" is a heading, never a finding.
    const Lines memoryDictionary = {R"(110000,"LIDS")",
                                    R"(110001,"Ptosis")",
                                    R"(-9,"END")",
                                    R"(120000,"EYELIDS")",
                                    R"(120001,"Coloboma of eyelid")",
                                    R"(120005,"Ptosis")",
                                    R"(-9,"END")",
                                    R"(-3,"END")"};
    // Memory's Alport holds Ptosis under 110001, the first code memory gives that text.
    const std::string first =
        database({R"("Alport",1,0)", "110001,50,2,201"}, {R"("Alport","END")"},
                 {R"("Alport","END")"}, {}, memoryDictionary);
    // The second dictionary uses 120009 twice, first for Madarosis and then for Trichiasis. It
    // also uses "LIDS", a heading in memory, as a finding.
    const std::string second = database(
        {R"("Alport",1,0)", "120007,40,3,120008,30,2,120009,20,2,381", R"("Cohen",2,0)",
         "120007,60,4,120008,50,3,120010,30,2,551"},
        {R"("Alport","END")", R"("Cohen","END")"}, {R"("Alport","END")", R"("Cohen","END")"}, {},
        {R"(120000,"EYELIDS")", R"(120007,"Ptosis")", R"(120008,"Madarosis")",
         R"(120009,"Madarosis")", R"(120009,"Trichiasis")", R"(120010,"LIDS")", R"(-9,"END")",
         R"(-3,"END")"});
    std::string summary;
    // Run once through mergedText for the summary line and again below to inspect the merged
    // structures.
    const std::string text = mergedText(first, second, &summary);
    // "Madarosis" (once), "Trichiasis" and the finding named like a heading are new.
    EXPECT_EQ(summary, "syndromes=2 added=1 combined=1 new_findings=3 changelog_added=0");
    // Traced mapping: 120007 Ptosis goes to 110001. 120008 and 120009 (read as Madarosis) go to
    // 120006, one above memory's 120005. Trichiasis goes to 120007, and the finding "LIDS" is
    // expected as 110002, after 110001.
    const MergeOutcome outcome = mergeDatabases(parsed(first), parsed(second));
    ASSERT_TRUE(outcome.ok()) << outcome.refusal;
    const MergedDatabase& merged = *outcome.merged;
    EXPECT_EQ(merged.newFindings, (std::vector<NewFinding>{{120008, 120006, "Madarosis"},
                                                           {120009, 120007, "Trichiasis"},
                                                           {120010, 110002, "LIDS"}}));
    // The new findings sit at the end of their groups, before each group's closing END marker. The
    // heading "LIDS" at 110000 and the finding "LIDS" at 110002 both remain.
    EXPECT_EQ(merged.kb.dictionary, (std::vector<Finding>{{110000, "LIDS"},
                                                          {110001, "Ptosis"},
                                                          {110002, "LIDS"},
                                                          {kEndMarkerCode, "END"},
                                                          {120000, "EYELIDS"},
                                                          {120001, "Coloboma of eyelid"},
                                                          {120005, "Ptosis"},
                                                          {120006, "Madarosis"},
                                                          {120007, "Trichiasis"},
                                                          {kEndMarkerCode, "END"},
                                                          {-3, "END"}}));
    // Alport holds Ptosis already; Madarosis is appended once: the second file's 120009
    // reads Madarosis first, and the first mapping of a code wins.
    EXPECT_EQ(merged.kb.syndrome(1).findings,
              (std::vector<SyndromeFinding>{{110001, 50, 2}, {120006, 30, 2}}));
    // Cohen, new from the second file, gets 120007, 120008 and 120010 translated to 110001, 120006
    // and 110002 in the same order.
    EXPECT_EQ(merged.kb.syndrome(2).name, "Cohen");
    EXPECT_EQ(merged.kb.syndrome(2).findings,
              (std::vector<SyndromeFinding>{{110001, 60, 4}, {120006, 50, 3}, {110002, 30, 2}}));
}

// Merges that the tables or the file cannot hold are refused whole, naming the cause.
TEST(MergeDatabases, MergesBeyondTheBoundsAreRefusedAsAWhole) {
    // The fixture base; each case below starts from a copy of it.
    KnowledgeBase small = parsed(test::mergeBaseText());
    // The knowledge base is taken by value and Alport's columns are rebuilt: its name, the
    // generated rows, then END. The end fields are set to the column sizes. The tag keeps the rows
    // of the two sides distinct so none are merged as duplicates; for example, 30 plus 19 pictures
    // give 49.
    auto withRows = [](KnowledgeBase kb, int pictures, int references, const std::string& tag) {
        Syndrome& alport = kb.syndrome(1);
        alport.pictureColumn = {"Alport"};
        alport.referenceColumn = {"Alport"};
        for (int i = 0; i < pictures; ++i) {
            alport.pictureColumn.push_back(tag + "picture" + std::to_string(i) + ".jpg");
        }
        for (int i = 0; i < references; ++i) {
            alport.referenceColumn.push_back(tag + "reference " + std::to_string(i));
        }
        alport.pictureColumn.push_back("END");
        alport.referenceColumn.push_back("END");
        alport.pictureEnd = static_cast<std::int16_t>(alport.pictureColumn.size());
        alport.referenceEnd = static_cast<std::int16_t>(alport.referenceColumn.size());
        return kb;
    };
    // Syndromes with no findings, named with the prefix and numbers from 1000, so the A and B
    // names never collide and the counts simply add.
    auto named = [](const std::string& prefix, int count) {
        KnowledgeBase kb = parsed(test::mergeBaseText());
        kb.syndromes.clear();
        for (int i = 0; i < count; ++i) {
            kb.syndromes.push_back(test::makeSyndrome(prefix + std::to_string(1000 + i), {}));
        }
        return kb;
    };
    // The second side gains a finding coded 300001, and the base has no topic group in that range
    // for it.
    KnowledgeBase noTopic = small;
    noTopic.dictionary.insert(noTopic.dictionary.begin() + 4, Finding{300001, "Aniridia"});
    // 89500 plus the appended 120002 at 99 times 9, which is 891, gives the refused total 90391.
    KnowledgeBase heavyFirst = small;
    heavyFirst.syndrome(1).weightTotal = 89500;
    KnowledgeBase heavySecond = small;
    heavySecond.syndrome(1).findings.push_back({120002, 99, 9});
    // A new syndrome whose total rounds down to 100 is refused like an oversized one.
    KnowledgeBase lightNew = small;
    lightNew.syndromes.push_back(test::makeSyndrome("Zellweger", {}));
    lightNew.syndromes.back().weightTotal = 100.5; // rounds, halves to even, to 100
    // 129999 leaves no code above it within topic 12 on the first side. The second side's new
    // Madarosis, 120005, then has nowhere to go.
    KnowledgeBase fullTopic = small;
    fullTopic.dictionary.insert(fullTopic.dictionary.begin() + 3, Finding{129999, "Last"});
    KnowledgeBase newInFullTopic = small;
    newInFullTopic.dictionary.insert(newInFullTopic.dictionary.begin() + 3,
                                     Finding{120005, "Madarosis"});

    // Each case holds both inputs and the exact refusal text expected.
    const struct {
        const char* name;
        KnowledgeBase first;
        KnowledgeBase second;
        std::string refusal;
    } cases[] = {
        {"49 pictures", withRows(small, 30, 0, "a"), withRows(small, 19, 0, "b"),
         "The merged syndrome 'Alport' would have 49 pictures, more than the 48 a syndrome can "
         "hold; nothing was merged."},
        {"199 references", withRows(small, 0, 100, "a"), withRows(small, 0, 99, "b"),
         "The merged syndrome 'Alport' would have 199 references, more than the 198 a syndrome "
         "can hold; nothing was merged."},
        {"2000 syndromes", named("A", 1000), named("B", 1000),
         "The merged database would have 2000 syndromes, more than the 1999 a database can "
         "hold; nothing was merged."},
        {"no topic group", small, noTopic,
         "The finding 'Aniridia' (code 300001) of the second database has no topic group in the "
         "database in memory to be placed in; nothing was merged."},
        {"no free code", fullTopic, newInFullTopic,
         "The topic group of the finding 'Madarosis' (code 120005) of the second database has no "
         "free code left; nothing was merged."},
        {"weight total at the code floor", heavyFirst, heavySecond,
         "The merged syndrome 'Alport' would have a weight total of 90391, which the database "
         "file cannot hold; nothing was merged."},
        {"weight total rounded down to 100", small, lightNew,
         "The merged syndrome 'Zellweger' would have a weight total of 100, which the database "
         "file cannot hold; nothing was merged."},
    };
    // Every case must fail, and its message must match word for word.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MergeOutcome outcome = mergeDatabases(c.first, c.second);
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.refusal, c.refusal);
    }

    // Just inside every bound the same merges go through.
    EXPECT_TRUE(mergeDatabases(withRows(small, 30, 100, "a"), withRows(small, 18, 98, "b")).ok());
    EXPECT_TRUE(mergeDatabases(named("A", 1000), named("B", 999)).ok());
}

// The second file holds two syndromes named Best with different numbers and findings.
TEST(MergeDatabases, SyndromesRepeatedInTheSecondFileAreTakenOnce) {
    const std::string second = database(
        {R"("Best",1,0)", "450001,60,4,341", R"("Best",2,0)", "120001,50,4,301"},
        {R"("Best","END")", R"("Best","END")"}, {R"("Best","END")", R"("Best","END")"}, {});
    const MergeOutcome outcome = mergeDatabases(parsed(test::mergeBaseText()), parsed(second));
    ASSERT_TRUE(outcome.ok());
    // Only one Best is added next to the base's two syndromes.
    EXPECT_EQ(outcome.merged->kb.syndromeCount(), 3);
    // The kept Best carries the number from the first of the two lines.
    EXPECT_EQ(outcome.merged->kb.syndrome(2).mim, 1);
    EXPECT_EQ(mergeSummaryLine(*outcome.merged),
              "syndromes=3 added=1 combined=0 new_findings=0 changelog_added=0");
}

} // namespace
} // namespace velm
