#include "kb/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velm {
namespace {

struct ByteCase {
    unsigned char byte;
    std::string utf8;
};

// One entry for each byte of 0x80..0x9F, and a few from the other ranges.
const std::vector<ByteCase> kByteCases = {
    {0x41, "A"},      {0x80, "\u20AC"}, {0x81, "\u0081"}, {0x82, "\u201A"}, {0x83, "\u0192"},
    {0x84, "\u201E"}, {0x85, "\u2026"}, {0x86, "\u2020"}, {0x87, "\u2021"}, {0x88, "\u02C6"},
    {0x89, "\u2030"}, {0x8A, "\u0160"}, {0x8B, "\u2039"}, {0x8C, "\u0152"}, {0x8D, "\u008D"},
    {0x8E, "\u017D"}, {0x8F, "\u008F"}, {0x90, "\u0090"}, {0x91, "\u2018"}, {0x92, "\u2019"},
    {0x93, "\u201C"}, {0x94, "\u201D"}, {0x95, "\u2022"}, {0x96, "\u2013"}, {0x97, "\u2014"},
    {0x98, "\u02DC"}, {0x99, "\u2122"}, {0x9A, "\u0161"}, {0x9B, "\u203A"}, {0x9C, "\u0153"},
    {0x9D, "\u009D"}, {0x9E, "\u017E"}, {0x9F, "\u0178"}, {0xA0, "\u00A0"}, {0xC9, "\u00C9"},
    {0xE9, "\u00E9"}, {0xFF, "\u00FF"},
};

TEST(TextEncodingTest, EachByteHasItsCodePoint) {
    for (const ByteCase& c : kByteCases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(windows1252ToUtf8(byte), c.utf8) << std::hex << int{c.byte};
        EXPECT_EQ(utf8ToWindows1252(c.utf8), byte) << std::hex << int{c.byte};
    }
}

TEST(TextEncodingTest, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<char>(i));
    }
    EXPECT_EQ(utf8ToWindows1252(windows1252ToUtf8(all)), all);
}

TEST(TextEncodingTest, CharactersWithoutAByteBecomeQuestionMarks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\u0080", "?"},       // a C1 control that Windows-1252 replaces by the euro
        {"\u0100", "?"},       // Latin Extended-A
        {"a\u4E2Db", "a?b"},   // three-byte sequence
        {"\U0001F600!", "?!"}, // four-byte sequence
        {"Caf\u00E9 \u2014 ok", "Caf\xE9 \x97 ok"},
    };
    for (const auto& [utf8, expected] : cases) {
        EXPECT_EQ(utf8ToWindows1252(utf8), expected) << utf8;
    }
}

TEST(TextEncodingTest, MalformedUtf8BytesAreKeptAsSingleByteCharacters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"caf\xE9", "caf\xE9"},                   // a Windows-1252 text passed as it is
        {"\xC3", "\xC3"},                         // cut short at the end
        {"\xC3(", "\xC3("},                       // lead byte without continuation
        {"\xC0\xAF", "\xC0\xAF"},                 // overlong form of '/'
        {"\xED\xA0\x80", "\xED\xA0\x80"},         // a surrogate
        {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"}, // beyond U+10FFFF
        {"\x80x\xBF", "\x80x\xBF"},               // stray continuation bytes
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(utf8ToWindows1252(input), expected);
    }
}

TEST(TextEncodingTest, UpperCaseCoversTheLettersOfWindows1252) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abc xyz", "ABC XYZ"},
        {"ABC 123 {|}", "ABC 123 {|}"},
        {"\xE0\xE9\xF6\xFE", "\xC0\xC9\xD6\xDE"}, // à é ö þ
        {"\xF7", "\xF7"},                         // ÷ is not a letter
        {"\xDF\xB5\x83", "\xDF\xB5\x83"},         // ß µ ƒ have no capital here
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"}, // š œ ž ÿ
        {"\x8A\xC0", "\x8A\xC0"},                 // capitals stay
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(upperCase1252(input), expected) << input;
    }
}

TEST(TextEncodingTest, UpperCaseChangesOnlyTheLetters) {
    int changed = 0;
    for (int i = 0; i < 256; ++i) {
        const std::string in(1, static_cast<char>(i));
        if (upperCase1252(in) != in) {
            ++changed;
        }
    }
    EXPECT_EQ(changed, 26 + 30 + 4); // a-z, 0xE0..0xFE without 0xF7, and 9A 9C 9E FF
}

// The sorting comparison must order every pair as the upper-case copies do: every
// pair of single bytes, then prefixes, case-only differences and bytes above 0x7F.
TEST(TextEncodingTest, UpperCaseComparisonOrdersAsTheUpperCaseCopies) {
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    std::vector<std::string> texts = {"",     "a",         "A",         "ab",   "aB",
                                      "abc",  "\xE9t\xE9", "\xC9T\xC9", "\xFF", "\x9F",
                                      "\xF7", "\xD7",      "zebra",     "Zeb",  "Lowe syndrome"};
    for (int i = 0; i < 256; ++i) {
        texts.emplace_back(1, static_cast<char>(i));
    }
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            ASSERT_EQ(sign(compareUpperCase1252(a, b)),
                      sign(upperCase1252(a).compare(upperCase1252(b))))
                << '"' << a << "\" vs \"" << b << '"';
        }
    }
}

} // namespace
} // namespace velm
