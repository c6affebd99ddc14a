#include "kb/reply_reading.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velm {
namespace {

struct ReplyCase {
    std::optional<std::string> reply;
    std::optional<double> answer; // nothing: refused, the question is put again
};

class OrdinaryReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(OrdinaryReply, MapsLettersReadsTheLeadingNumberAndChecksTheRange) {
    const auto& c = GetParam();
    const auto answer = acceptedOrdinaryAnswer(c.reply);
    ASSERT_EQ(answer.has_value(), c.answer.has_value()) << c.reply.value_or("<cancel>");
    if (answer) {
        EXPECT_DOUBLE_EQ(*answer, *c.answer) << c.reply.value_or("<cancel>");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OrdinaryReply,
    ::testing::Values(
        // The pre-filled reply and the letter shortcuts.
        ReplyCase{"N", -1.0}, ReplyCase{"n", -1.0}, ReplyCase{"Y", 1.0}, ReplyCase{"y", 1.0},
        ReplyCase{"S", 0.0}, ReplyCase{"s", 0.0}, ReplyCase{"X", 9.0}, ReplyCase{"x", 9.0},
        // Only the exact letter is mapped: a blank in front makes it no number at all.
        ReplyCase{" y", 0.0}, ReplyCase{"yes", 0.0}, ReplyCase{"Yy", 0.0},
        // Cancel and an empty entry skip.
        ReplyCase{std::nullopt, 0.0}, ReplyCase{"", 0.0},
        // Numbers: blanks, tabs and line feeds anywhere are ignored.
        ReplyCase{"0.5", 0.5}, ReplyCase{"-0.5", -0.5}, ReplyCase{".5", 0.5},
        ReplyCase{"- 0 . 7", -0.7}, ReplyCase{"\t1\n", 1.0}, ReplyCase{"+1", 1.0},
        ReplyCase{"1abc", 1.0}, ReplyCase{"0.3.4", 0.3}, ReplyCase{"1,5", 1.0},
        // Exponents.
        ReplyCase{"5e-1", 0.5}, ReplyCase{"1E0", 1.0}, ReplyCase{"9e0", 9.0}, ReplyCase{"1e", 1.0},
        ReplyCase{"1e+", 1.0},
        // 9 ends questioning; everything else outside -1..1 is refused.
        ReplyCase{"9", 9.0}, ReplyCase{"9.0", 9.0}, ReplyCase{"1.0001", std::nullopt},
        ReplyCase{"-1.5", std::nullopt}, ReplyCase{"2", std::nullopt},
        ReplyCase{"8.99", std::nullopt}, ReplyCase{"1e999", std::nullopt}, ReplyCase{"\r1", 0.0}),
    [](const auto& info) {
        return test::joinName({"Reply", test::replyName(info.param.reply)});
    });

TEST(LeadingNumber, ReadsProfileRepliesAsTypedWithoutLetterMapping) {
    EXPECT_DOUBLE_EQ(leadingNumber(" 1"), 1.0);
    EXPECT_DOUBLE_EQ(leadingNumber("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(leadingNumber("y"), 0.0);
    EXPECT_DOUBLE_EQ(leadingNumber("3)"), 3.0);
    EXPECT_DOUBLE_EQ(leadingNumber("-"), 0.0);
    EXPECT_DOUBLE_EQ(leadingNumber("."), 0.0);
}

} // namespace
} // namespace velm
