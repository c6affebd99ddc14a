// The one-pass reader against the two-pass reading it must reproduce: the same status
// for every text, and an equal knowledge base whenever the text loads.

#include "kb/database_loader.h"
#include "kb/database_loader_reference.h"
#include "kb/database_writer.h"
#include "support/kb_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace velm {
namespace {

// Compares the two readers on one text; returns the common status.
LoadStatus expectSameOutcome(std::string_view text) {
    // The two-pass reading decides the status the test expects. The one-pass reader must report
    // the same status, and on a mismatch the reference's detail is printed beside it.
    const LoadOutcome reference = parseDatabaseTwoPass(text);
    const LoadOutcome fast = parseDatabase(text);
    EXPECT_EQ(fast.status, reference.status) << "reference: " << reference.detail;
    // Tables are compared only when both readers loaded the text, because a failed reading has no
    // content to match.
    if (reference.ok() && fast.ok()) {
        EXPECT_TRUE(fast.kb == reference.kb);
    }
    // A failed one-pass load must also hand back a default-constructed knowledge base, so an error
    // status never comes with half-read tables.
    if (!fast.ok()) {
        EXPECT_TRUE(fast.kb == KnowledgeBase{});
    }
    return reference.status;
}

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    // The next search starts at at + to.size(), just past the text put in, so a replacement that
    // contains `from` is not replaced again and the loop ends. For example, turning each "\r\n"
    // into "\r\n\r\n \r\n" adds each block once.
    for (std::size_t at = s.find(from); at != std::string::npos;
         at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
    return s;
}

// Every line gets a CR LF, the last one too, so a text built from these parts always ends with a
// line end.
std::string crlf(std::initializer_list<std::string> lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l + "\r\n";
    }
    return out;
}

// The smallest dictionary the cases need: a topic, the finding 100001 that the syndrome lines
// cite, and the closing entries, kept in this order.
const std::string kDictionary = crlf({"\"SYMPTOMS\"", "100000,\"Topic\"", "100001,\"Finding\"",
                                      "-9,\"END\"", "-1,\"SYSTEMIC\"", "-3,\"END\""});

// Puts the sections in the order both readers expect: the syndromes, the dictionary, the picture
// lists closed by the "-4" line, the reference lists closed by the "-5" line, and then an optional
// change log. Callers supply the line ends inside their own parts.
std::string databaseText(const std::string& syndromes, const std::string& pictures,
                         const std::string& references, const std::string& changeLog = "") {
    return "\"SYNDROMES\"\r\n" + syndromes + kDictionary + pictures + "\"-4\",\"END\"\r\n" +
           references + "\"-5\",\"END\"\r\n" + changeLog;
}

// One list line: the quoted name, `entries` numbered entries and END. For example, listLine("B",
// 2) gives "B","entry 1","entry 2","END" and a CR LF.
std::string listLine(const std::string& name, int entries) {
    std::string line = "\"" + name + "\"";
    for (int i = 1; i <= entries; ++i) {
        line += ",\"entry " + std::to_string(i) + "\"";
    }
    return line + ",\"END\"\r\n";
}

// n syndromes without findings, each with empty lists.
std::string manySyndromes(int n, const std::string& changeLog = "") {
    std::string syndromes, lists;
    for (int k = 1; k <= n; ++k) {
        char name[16];
        // Zero-padded names such as S00001 keep every name distinct and of fixed width up to 99999
        // syndromes.
        std::snprintf(name, sizeof name, "S%05d", k);
        syndromes +=
            "\"" + std::string(name) + "\",0,0\r\n" + (k == 1 ? "100001,50,5," : "") + "351\r\n";
        // The same empty list lines serve as both the picture section and the reference section,
        // one line per syndrome.
        lists += "\"" + std::string(name) + "\",\"END\"\r\n";
    }
    return databaseText(syndromes, lists, lists, changeLog);
}

// A named text and the status both readers must give for it.
struct TextCase {
    std::string name;
    std::string text;
    LoadStatus expected;
};

TEST(DatabaseParserEquivalence, TrickyTextsReadTheSameByBothReaders) {
    const std::string small = test::readFixture("kb/small.txt");
    // Two syndromes, A and B, with MIM numbers 1 and 2. Each has the single finding 100001 with
    // its total of 351, so the list cases below only vary the list sections.
    const std::string two = crlf({"\"A\",1,0", "100001,50,5,351", "\"B\",2,0", "100001,50,5,351"});
    const std::string bPictures = listLine("B", 0);
    const std::string emptyLists = listLine("A", 0) + listLine("B", 0);
    // A change-log record with only a name and a date. The cases expect it to read as a fault
    // wherever it appears.
    const std::string brokenChangeLog = "\"A\",\"01 - Jan - 2026\"\r\n";

    // Takes the quotes off the Alport texts and off every END, so both readers must accept bare
    // text fields.
    std::string unquoted = replaceAll(small, "\"Alport\"", "Alport");
    unquoted = replaceAll(unquoted, "\"END\"", "END");
    // Each line end becomes itself, then an empty line, then a line holding a single blank.
    std::string blankLines = replaceAll(small, "\r\n", "\r\n\r\n \r\n");
    std::string trailingBlanks = replaceAll(small, ",", " ,");
    // Puts a blank before every comma, and a blank and a tab before every line end.
    trailingBlanks = replaceAll(trailingBlanks, "\r\n", " \t\r\n");

    // The limit cases sit in pairs on either side of each bound: 48 and 49 pictures, 198 and 199
    // references, and 1999 and 2000 syndromes. One extra picture line is a read fault, while two
    // extra lines mark the file corrupted. A broken change log after a corrupted list or syndrome
    // count still ends as a read fault. So the read fault outranks an earlier finding of
    // corruption.
    const std::vector<TextCase> cases = {
        {"fixture", small, LoadStatus::Loaded},
        {"LF line ends", replaceAll(small, "\r\n", "\n"), LoadStatus::Loaded},
        {"CR line ends", replaceAll(small, "\r\n", "\r"), LoadStatus::Loaded},
        {"LF CR line ends", replaceAll(small, "\r\n", "\n\r"), LoadStatus::Loaded},
        {"blank lines", blankLines, LoadStatus::Loaded},
        {"unquoted texts", unquoted, LoadStatus::Loaded},
        {"blanks before delimiters", trailingBlanks, LoadStatus::Loaded},
        {"leading blanks", replaceAll(small, ",", ",  "), LoadStatus::Loaded},
        {"junk after a closing quote", replaceAll(small, "\"Marfan\",", "\"Marfan\"xy,"),
         LoadStatus::Loaded},
        {"no line end at the end", small.substr(0, small.size() - 2), LoadStatus::Loaded},
        {"empty change log", small.substr(0, small.find("\"Marfan\",\"01")), LoadStatus::Loaded},
        {"reals and odd spellings of numbers",
         replaceAll(replaceAll(replaceAll(small, ",2.5\r", ",+2.5e0\r"), "1361", "1361.25"),
                    "301050", "301050.0"),
         LoadStatus::Loaded},
        {"negative zero and sixteen digits",
         replaceAll(replaceAll(small, ",2.5\r", ",-0\r"), "154700", "0000000000154700"),
         LoadStatus::Loaded},
        {"an empty number field reads as 0",
         replaceAll(small, "\"Stickler\",0,0", "\"Stickler\",,0"), LoadStatus::Loaded},
        {"first syndrome without findings",
         databaseText(crlf({"\"Aaa\",0,0", "101", "\"Bbb\",0,0", "100001,50,5,351"}),
                      listLine("Aaa", 0) + listLine("Bbb", 1),
                      listLine("Aaa", 0) + listLine("Bbb", 0)),
         LoadStatus::Loaded},
        {"no findings anywhere, five-digit dictionary",
         replaceAll(databaseText(crlf({"\"A\",0,0", "101"}), listLine("A", 0), listLine("A", 0)),
                    "100001,", "10001,"),
         LoadStatus::Loaded},
        {"five-digit codes",
         "\"SYNDROMES\"\r\n\"A\",0,0\r\n10001,50,5,10002,90,9,1161\r\n\"SYMPTOMS\"\r\n"
         "10000,\"T\"\r\n10001,\"F1\"\r\n-3,\"E\"\r\n"
         "\"A\",\"END\"\r\n\"-4\",\"END\"\r\n\"A\",\"END\"\r\n\"-5\",\"END\"\r\n",
         LoadStatus::Loaded},
        {"a code of 210008 first is a finding",
         databaseText(crlf({"\"A\",0,0", "210008,50,5,351"}), listLine("A", 0), listLine("A", 0)),
         LoadStatus::Loaded},
        {"9000 before the floor is fixed, then a six-digit code",
         databaseText(crlf({"\"A\",1,0", "50,9000,5,351", "\"B\",2,0", "100001,50,5,351"}),
                      listLine("A", 0) + bPictures, emptyLists),
         LoadStatus::ReadFault},
        {"9000 before the floor is fixed, then a five-digit code",
         databaseText(crlf({"\"A\",1,0", "50,9000,5,351", "\"B\",2,0", "10001,50,5,351"}),
                      listLine("A", 0) + bPictures, emptyLists),
         LoadStatus::Loaded},
        {"percent above 100",
         databaseText(crlf({"\"A\",1,0", "100001,150,5,851", "\"B\",2,0", "100001,50,5,351"}),
                      listLine("A", 0) + bPictures, emptyLists),
         LoadStatus::ReadFault},
        {"value just above 100",
         databaseText(crlf({"\"A\",1,0", "100001,50,100.5,851"}), listLine("A", 0),
                      listLine("A", 0)),
         LoadStatus::ReadFault},
        {"percent beyond 16 bits",
         databaseText(crlf({"\"A\",1,0", "100001,70000,5,351"}), listLine("A", 0),
                      listLine("A", 0)),
         LoadStatus::ReadFault},
        {"MIM number beyond 32 bits",
         databaseText(crlf({"\"A\",3000000000,0", "351"}), listLine("A", 0), listLine("A", 0)),
         LoadStatus::ReadFault},
        {"a syndrome named SYMPTOMS: what follows reads as the dictionary",
         databaseText(crlf({"\"A\",1,0", "100001,50,5,351", "\"SYMPTOMS\",2,0", "351"}),
                      listLine("A", 0), listLine("A", 0)),
         LoadStatus::Loaded},
        {"48 pictures", databaseText(two, listLine("A", 48) + bPictures, emptyLists),
         LoadStatus::Loaded},
        {"49 pictures", databaseText(two, listLine("A", 49) + bPictures, emptyLists),
         LoadStatus::Corrupted},
        {"49 pictures and a broken change log",
         databaseText(two, listLine("A", 49) + bPictures, emptyLists, brokenChangeLog),
         LoadStatus::ReadFault},
        {"198 references",
         databaseText(two, listLine("A", 0) + bPictures, listLine("A", 0) + listLine("B", 198)),
         LoadStatus::Loaded},
        {"199 references",
         databaseText(two, listLine("A", 0) + bPictures, listLine("A", 0) + listLine("B", 199)),
         LoadStatus::Corrupted},
        {"fewer picture lines than syndromes", databaseText(two, listLine("A", 0), emptyLists),
         LoadStatus::ReadFault},
        {"one picture line more than syndromes",
         databaseText(two, listLine("A", 0) + bPictures + listLine("C", 0), emptyLists),
         LoadStatus::ReadFault},
        {"two picture lines more than syndromes",
         databaseText(two, listLine("A", 0) + bPictures + listLine("C", 0) + listLine("D", 0),
                      emptyLists),
         LoadStatus::Corrupted},
        {"fewer reference lines than syndromes",
         databaseText(two, listLine("A", 0) + bPictures, listLine("A", 0)), LoadStatus::ReadFault},
        {"two reference lines more than syndromes",
         databaseText(two, listLine("A", 0) + bPictures,
                      emptyLists + listLine("C", 0) + listLine("D", 0)),
         LoadStatus::Corrupted},
        {"picture marker not followed by END",
         replaceAll(databaseText(two, listLine("A", 0) + bPictures, emptyLists), "\"-4\",\"END\"",
                    "\"-4\",\"X\",\"END\""),
         LoadStatus::ReadFault},
        {"change-log record cut short",
         databaseText(two, listLine("A", 0) + bPictures, emptyLists, brokenChangeLog),
         LoadStatus::ReadFault},
        {"unterminated quote", "\"SYNDROMES\"\r\n\"A,1,0\r\n", LoadStatus::ReadFault},
        {"empty text", "", LoadStatus::ReadFault},
        {"1999 syndromes", manySyndromes(1999), LoadStatus::Loaded},
        {"2000 syndromes", manySyndromes(2000), LoadStatus::Corrupted},
        {"2000 syndromes and a broken change log", manySyndromes(2000, brokenChangeLog),
         LoadStatus::ReadFault},
    };
    // Each case fails in two ways. It fails when the readers disagree, which expectSameOutcome
    // checks. It also fails when they agree on a status other than the expected one, which is
    // checked against the returned reference status.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expectSameOutcome(c.text), c.expected);
    }
}

// The second syndrome's findings line in many shapes, read after the first line has
// fixed the code floor: leading zeros, the bounds of the integer types, totals at and
// around the bounds, a total before the end of the line, stray delimiters and blanks.
TEST(DatabaseParserEquivalence, FindingsLinesOfEveryShape) {
    // These lines carry no expected status. Each one only has to be read the same way by both
    // readers.
    const std::vector<std::string> lines = {
        "100001,50,5,351",
        "100002,50,5,100001,90,9,1161",
        "0100001,050,05,0351",
        "1000001,50,5,351",
        "10000001,50,5,351",
        "100001,32767,5,351",
        "100001,32768,5,351",
        "100001,50,5,89999",
        "100001,50,5,90000",
        "100001,50,5,100",
        "100001,100,100,101",
        "100001,101,5,351",
        "100001,50,9000,351",
        "100001,50,5,351,100002,7,7",
        "100001,50,5,351,",
        "100001,,5,351",
        "100001,50,5",
        "100001,50,5,351 ",
        " 100001,50,5,351",
        "100001,-50,5,351",
        "-100001,50,5,351",
        "100001,50.5,5,351",
        "100001,50,5,351.5",
        "100001,50\r\n,5,351",
        "351",
        "1,2,3,4,5,6,7,8,9,10,11,12,351",
        "100001,50,5,100002,50,5,100003,50,5,100004,50,5,100005,50,5,100006,50,5,1601",
        "100001,\"50\",5,351",
        // Read a word at a time: digit counts at the edges of each field, and bytes just
        // beside the digits ('/' and ':') or far above them.
        "9999999,100,100,1000000,0,0,20101",
        "100001,1000,5,351",
        "100001,50,1000,351",
        "100001,5:,5,351",
        "100001,5/,5,351",
        "10000:,50,5,351",
        "100001,50,5\xfa,351",
        "100001,50,5,100002,0,100,100003,007,00,351",
    };
    for (const std::string& line : lines) {
        // Every shape is tried with CR LF, LF and CR endings, because the readers split lines on
        // each of these.
        for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
            const std::string text = databaseText(
                "\"A\",1,0\r\n100001,50,5,351\r\n\"B\",2,0\r\n" + line + lineEnd,
                listLine("A", 0) + listLine("B", 0), listLine("A", 0) + listLine("B", 0));
            SCOPED_TRACE(line + " ended by " + std::to_string(lineEnd.size()) + " bytes");
            expectSameOutcome(text);
        }
    }
    // The findings line as the last bytes of the text.
    for (const std::string raw : {"100001,50,5,351", "100001,50,5,351\r\n", "1"}) {
        SCOPED_TRACE(raw);
        expectSameOutcome("\"SYNDROMES\"\r\n\"A\",1,0\r\n100001,50,5,351\r\n\"B\",2,0\r\n" +
                          std::string(raw));
    }
}

TEST(DatabaseParserEquivalence, EveryTruncationAndOneByteChangeOfASmallFile) {
    const std::string small = test::readFixture("kb/small.txt");
    // Every prefix is read, from the empty text up to the whole file. So each cut, whether in a
    // quote, a number or a line end, is compared.
    for (std::size_t cut = 0; cut <= small.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        expectSameOutcome(std::string_view(small).substr(0, cut));
    }
    // Each byte in turn replaced by a delimiter, a quote, a digit, a sign, a blank, or
    // removed: shifts fields, splits texts, turns numbers into totals and codes.
    for (std::size_t at = 0; at < small.size(); ++at) {
        // Nine replacement bytes: a comma, a double quote, CR, LF, the digit 9, a blank, a minus,
        // the digit 1 and a dot.
        for (const char c : std::string_view(",\"\r\n9 -1.")) {
            std::string changed = small;
            changed[at] = c;
            // std::to_string(c) prints the numeric value of the byte, not the character itself.
            SCOPED_TRACE("byte " + std::to_string(at) + " set to " + std::to_string(c));
            expectSameOutcome(changed);
        }
        // Removing the byte instead of replacing it shifts every later field by one position.
        std::string removed = small;
        removed.erase(at, 1);
        SCOPED_TRACE("byte " + std::to_string(at) + " removed");
        expectSameOutcome(removed);
    }
}

// A database as large as the format allows, written by the saver: 1999 syndromes of 50
// findings, some with 48 pictures or 198 references, a change log.
KnowledgeBase largeDatabase() {
    KnowledgeBase kb;
    // There are 49 topics, from 10 to 58. Each topic code is topic × 10000 and is followed by its
    // findings topic × 10000 + 1 through + 60 and one kEndMarkerCode entry. A single
    // kClosingEntryCode entry closes the dictionary.
    for (int topic = 10; topic <= 58; ++topic) {
        kb.dictionary.push_back({topic * 10000, "Topic " + std::to_string(topic)});
        for (int i = 1; i <= 60; ++i) {
            kb.dictionary.push_back({topic * 10000 + i, "Finding " + std::to_string(i)});
        }
        kb.dictionary.push_back({kEndMarkerCode, "END"});
    }
    kb.dictionary.push_back({kClosingEntryCode, "END"});
    // A linear congruential generator with a fixed seed gives the same database on every run.
    // next(n) takes the upper bits of the state modulo n, which gives a value from 0 to n − 1.
    unsigned state = 12345;
    auto next = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    for (int k = 1; k <= kMaxSyndromes; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Syndrome %05d", k);
        std::vector<SyndromeFinding> findings;
        for (int i = 0; i < 50; ++i) {
            // Codes always fall inside the dictionary, at topic 10 to 58 and finding 1 to 60.
            // Percents run from 0 to 100 and weights from 1 to 9. A code may appear more than once
            // in one syndrome.
            findings.push_back({static_cast<FindingCode>((10 + next(49)) * 10000 + 1 + next(60)),
                                static_cast<std::int16_t>(next(101)),
                                static_cast<std::int16_t>(1 + next(9))});
        }
        // The third argument becomes the MIM number, so the syndromes carry the distinct numbers
        // 100001 and up.
        Syndrome s = test::makeSyndrome(name, std::move(findings), 100000 + k);
        // Every seventh syndrome gets a real auxiliary value such as 3.5 for k = 7. All the others
        // get 0.
        s.auxiliary = k % 7 == 0 ? 0.5 * k : 0;
        // Syndromes 1, 51, 101 and so on reach the 48-picture bound, and syndromes 1, 101 and so
        // on reach the 198-reference bound. All the others have 0 to 2 pictures and 0 to 4
        // references.
        const int pictures = k % 50 == 1 ? 48 : k % 3;
        const int references = k % 100 == 1 ? 198 : k % 5;
        s.pictureColumn = {name};
        for (int i = 1; i <= pictures; ++i) {
            // Each picture entry holds a comma, which must stay inside its quoted field when
            // written and read again.
            s.pictureColumn.push_back("p" + std::to_string(i) + ".jpg!Legend, with a comma");
        }
        s.pictureColumn.push_back("END");
        // The end index counts the header row and END as well, so 48 pictures give 50.
        s.pictureEnd = static_cast<std::int16_t>(pictures + 2);
        s.referenceColumn = {name};
        for (int i = 1; i <= references; ++i) {
            s.referenceColumn.push_back("Author A. Reference " + std::to_string(i));
        }
        s.referenceColumn.push_back("END");
        s.referenceEnd = static_cast<std::int16_t>(references + 2);
        kb.syndromes.push_back(std::move(s));
    }
    kb.changeLog.push_back({"Syndrome 00001", "01 - Jan - 2026", "curator", "clinic-pc"});
    // The second change-log entry has an empty syndrome name.
    kb.changeLog.push_back({"", "02 - Jan - 2026", "curator", "clinic-pc"});
    return kb;
}

TEST(DatabaseParserEquivalence, TheLargestDatabaseReadsBackAsWritten) {
    const KnowledgeBase kb = largeDatabase();
    const std::string text = formatDatabase(kb);
    const LoadOutcome fast = parseDatabase(text);
    // The test stops here if the load fails, so the comparison below only runs on tables that did
    // load.
    ASSERT_TRUE(fast.ok()) << fast.detail;
    // The saver's text must read back to exactly the tables it was written from.
    EXPECT_TRUE(fast.kb == kb);
    EXPECT_EQ(expectSameOutcome(text), LoadStatus::Loaded);

    // A percent above 100 deep inside the file: the counting pass ends that list early.
    std::string broken = text;
    const std::size_t head = broken.find("\"Syndrome 01000\"");
    ASSERT_NE(head, std::string::npos);
    // A finding with percent 150 goes at the start of the findings line of Syndrome 01000. Both
    // readers must reject it in the same way, deep inside a large text.
    broken.insert(broken.find("\r\n", head) + 2, "100001,150,5,");
    EXPECT_NE(expectSameOutcome(broken), LoadStatus::Loaded);
}

} // namespace
} // namespace velm
