#include "kb/about_text.h"

#include <gtest/gtest.h>

#include <string>

#include "kb/item2.h"

namespace velm {
namespace {

const std::string kExpectedAbout =
    "VELM is an expert system that helps to diagnose syndromes with eye involvement.\r\n"
    "Select the ocular and systemic findings seen in a patient: VELM lists the\r\n"
    "syndromes that show all of them, then asks about further findings, scores\r\n"
    "each candidate and names the most likely diagnosis.\r\n"
    "\r\n"
    "The sample knowledge base supplied with VELM is for demonstration and testing\r\n"
    "only. It is not meant for clinical use.\r\n"
    "\r\n"
    "For help, press F1 on any screen of the program.";

TEST(AboutTextTest, DeciphersToTheIntendedText) {
    const std::string about = decipherAboutText();
    EXPECT_EQ(about.size(), 456U);
    EXPECT_EQ(about, kExpectedAbout);
}

TEST(AboutTextTest, LinesAreBrokenByCarriageReturnAndLineFeed) {
    const std::string about = decipherAboutText();
    for (std::size_t i = 0; i < about.size(); ++i) {
        if (about[i] == '\n') {
            ASSERT_GT(i, 0U);
            EXPECT_EQ(about[i - 1], '\r') << "at " << i;
        }
        if (about[i] == '\r') {
            ASSERT_LT(i + 1, about.size());
            EXPECT_EQ(about[i + 1], '\n') << "at " << i;
        }
    }
}

TEST(AboutTextTest, StoredFormAndKeyHaveTheirSizesAndArePrintable) {
    const std::string_view stored = about_text_detail::storedAboutText();
    const std::string_view key = about_text_detail::aboutTextKey();
    EXPECT_EQ(stored.size(), 608U);
    EXPECT_EQ(key.size(), 23U);
    for (const char c : stored) {
        const auto code = static_cast<unsigned char>(c);
        EXPECT_GE(code, item2::kBase);
        EXPECT_LE(code, item2::kBase + 63);
    }
    for (const char c : key) {
        EXPECT_GT(static_cast<unsigned char>(c), 32);
        EXPECT_LT(static_cast<unsigned char>(c), 127);
    }
}

TEST(AboutTextTest, EncipheringThePlainTextGivesTheStoredForm) {
    EXPECT_EQ(encipherText(about_text_detail::aboutTextKey(), kExpectedAbout),
              about_text_detail::storedAboutText());
}

} // namespace
} // namespace velm
