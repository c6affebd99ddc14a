/*
 * Checks two things: a generator whose restart, next and reseed calls give a fixed, reproducible
 * sequence of numbers in [0, 1), and the item2 cipher built on a keystream. item2 holds a text
 * that Stretch widens, three bytes into four characters of a 64-character alphabet starting at
 * kBase, and that Shrink narrows back. KeyString sets the key and restarts the keystream that
 * DoXor combines with the text. encipherText and decipherText wrap these steps, and the tests pin
 * lengths, round trips and the keystream's dependence on the key alone.
 */
#include "kb/item2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kb/basic_random.h"

namespace velm {
namespace {

// B is the first character of the stored alphabet, and every stored character lies between B and B
// + 63.
constexpr char B = static_cast<char>(item2::kBase);

// Builds a string from byte values given as ints, so values above 127 can be written without casts
// at each call.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// Sets the text, stretches it and reads it back; shrunk below does the same with Shrink.
std::string stretched(const std::string& in) {
    item2 cipher;
    cipher.Text(in);
    cipher.Stretch();
    return cipher.Text();
}

std::string shrunk(const std::string& in) {
    item2 cipher;
    cipher.Text(in);
    cipher.Shrink();
    return cipher.Text();
}

// Checks the 64 codes kBase to kBase + 63 inclusive, comparing them as unsigned so bytes above 127
// are not read as negative.
bool allInAlphabet(const std::string& text) {
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < item2::kBase || code > item2::kBase + 63) {
            return false;
        }
    }
    return true;
}

// --- The generator -------------------------------------------------------------------

TEST(BasicRandomTest, RestartWithMinusOneGivesAFixedSequence) {
    // Pinned: the About text can be deciphered only while this sequence stays the same.
    BasicRandom random;
    // The expected values are written as 24-bit integers over 2^24, so each draw is an exact
    // multiple of 1/16777216 and EXPECT_DOUBLE_EQ compares them without rounding.
    EXPECT_DOUBLE_EQ(random.restart(-1.0F), 0x395886 / 16777216.0);
    EXPECT_DOUBLE_EQ(random.next(), 0x092D31 / 16777216.0);
    EXPECT_DOUBLE_EQ(random.next(), 0x161B30 / 16777216.0);
}

// b is reseeded and moved on before its restart, so equal results show that restart discards all
// earlier state.
TEST(BasicRandomTest, RestartDependsOnTheArgumentAlone) {
    BasicRandom a;
    BasicRandom b;
    b.reseed(12345.678);
    b.next();
    EXPECT_EQ(a.restart(-0.37F), b.restart(-0.37F));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a.next(), b.next());
    }
    // A second restart of a with a nearby argument must give a different first number.
    EXPECT_NE(a.restart(-0.37F), a.restart(-0.38F));
}

// Both zero and negative zero return the last number drawn, and the twin generator shows that
// neither call moves the sequence on.
TEST(BasicRandomTest, ZeroReturnsTheLastNumberDrawnWithoutAdvancing) {
    BasicRandom random;
    random.restart(-2.5F);
    const double drawn = random.next();
    EXPECT_EQ(random.restart(0.0F), drawn);
    EXPECT_EQ(random.restart(-0.0F), drawn);
    BasicRandom twin;
    twin.restart(-2.5F);
    twin.next();
    EXPECT_EQ(random.next(), twin.next()); // the zero calls did not move the sequence
}

// Different restarts followed by the same reseed leave equal states, so reseed overrides whatever
// came before.
TEST(BasicRandomTest, ReseedDerivesTheStateFromTheNumber) {
    BasicRandom a;
    BasicRandom b;
    a.restart(-7.0F);
    b.restart(-9.0F);
    a.reseed(0.25);
    b.reseed(0.25);
    EXPECT_EQ(a.state(), b.state());
    EXPECT_EQ(a.next(), b.next());
    // Numbers one generator step apart (differing in low bits only) give distinct states.
    BasicRandom c;
    // Two arguments one low bit apart must still give different states, so reseed cannot be
    // dropping the low bits.
    c.reseed(0x395886 / 16777216.0);
    const auto first = c.state();
    c.reseed(0x395887 / 16777216.0);
    EXPECT_NE(first, c.state());
}

TEST(BasicRandomTest, NextStaysInTheUnitInterval) {
    BasicRandom random;
    random.restart(-1.0F);
    // 100000 draws from one start must all stay in the half-open interval, with 0 allowed and 1
    // excluded.
    for (int i = 0; i < 100000; ++i) {
        const double r = random.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

// --- Stretch and Shrink ------------------------------------------------------------

TEST(Item2StretchTest, ThreeZeroBytesGiveFourBaseCharacters) {
    EXPECT_EQ(stretched(bytes({0, 0, 0})), std::string(4, B));
    EXPECT_EQ(shrunk(std::string(4, B)), bytes({0, 0, 0}));
}

// A byte gives its low six bits, here 63, as its first character, and its high two bits, here 3,
// times 16 as the closing character: B + 48.
TEST(Item2StretchTest, OneByte255GivesTwoCharacters) {
    const std::string expected{static_cast<char>(B + 63), static_cast<char>(B + 48)};
    EXPECT_EQ(stretched(bytes({255})), expected);
    EXPECT_EQ(shrunk(expected), bytes({255}));
}

TEST(Item2StretchTest, HighBitsOfAGroupGoToItsFourthCharacter) {
    // 0x41 = 1 + 64*1, 0xC2 = 2 + 64*3, 0x7F = 63 + 64*1: high bits 1,3,1 -> 16+12+1 = 29.
    const std::string expected{static_cast<char>(B + 1), static_cast<char>(B + 2),
                               static_cast<char>(B + 63), static_cast<char>(B + 29)};
    EXPECT_EQ(stretched(bytes({0x41, 0xC2, 0x7F})), expected);
    EXPECT_EQ(shrunk(expected), bytes({0x41, 0xC2, 0x7F}));
}

// n bytes stretch to n + ceil(n / 3) characters, one for each byte plus one closing character for
// each group of up to three: 1 gives 2, 4 gives 6, 6 gives 8.
TEST(Item2StretchTest, LengthsOneToSixSurviveStretchAndShrink) {
    struct Case {
        std::string in;
        std::size_t stretchedLength;
    };
    const std::vector<Case> cases = {
        {bytes({200}), 2},
        {bytes({63, 64}), 3},
        {bytes({255, 128, 1}), 4},
        {bytes({0, 191, 192, 255}), 6},
        {bytes({129, 66, 3, 250, 127}), 7},
        {bytes({255, 255, 255, 0, 64, 128}), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.size());
        const std::string out = stretched(c.in);
        EXPECT_EQ(out.size(), c.stretchedLength);
        EXPECT_TRUE(allInAlphabet(out));
        EXPECT_EQ(shrunk(out), c.in);
    }
}

// Shifts 0 to 2 put every byte value at each of the three positions within a group at least once.
TEST(Item2StretchTest, EveryByteValueSurvivesInEveryPositionOfAGroup) {
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<char>(i));
    }
    for (int shift = 0; shift < 3; ++shift) {
        const std::string in = all.substr(static_cast<std::size_t>(shift));
        EXPECT_EQ(shrunk(stretched(in)), in);
    }
}

TEST(Item2StretchTest, EmptyAndMalformedStoredTextsDoNotFail) {
    EXPECT_EQ(stretched(""), "");
    EXPECT_EQ(shrunk(""), "");
    // A single character is too short to carry a byte, since one byte stretches to two characters,
    // so it shrinks to nothing.
    EXPECT_EQ(shrunk(std::string(1, B)), "");
    // Characters outside the alphabet still give one byte each, without overflow.
    EXPECT_EQ(shrunk("\x01\xFF~ ").size(), 3U);
}

// --- Keystream --------------------------------------------------------------------

TEST(Item2CipherTest, EncipherThenDecipherWithTheSameKeyGivesThePlainText) {
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<char>(255 - i));
    }
    // The keys include an empty one and a three-byte key with an embedded NUL, which std::string's
    // length constructor keeps.
    const std::vector<std::string> keys = {"", "k", "Ab7#kQ9!mZ2$xW5%pL8&tR3",
                                           std::string("a\0b", 3)};
    const std::vector<std::string> texts = {"", "x", "Hello, world.\r\n", all};
    for (const auto& key : keys) {
        for (const auto& text : texts) {
            const std::string stored = encipherText(key, text);
            EXPECT_TRUE(allInAlphabet(stored));
            // The stored length is the stretched length, for example 15 plain bytes give 15 + 5 =
            // 20 characters, so enciphering adds Stretch's growth and nothing else.
            EXPECT_EQ(stored.size(), text.size() + (text.size() + 2) / 3);
            EXPECT_EQ(decipherText(key, stored), text);
        }
    }
}

TEST(Item2CipherTest, EncipheringChangesTheText) {
    const std::string plain(60, 'A');
    item2 cipher;
    cipher.KeyString("secret");
    cipher.Text(plain);
    // DoXor alone keeps the length; only Stretch, used by encipherText, widens the text into the
    // alphabet.
    cipher.DoXor();
    EXPECT_NE(cipher.Text(), plain);
    EXPECT_EQ(cipher.Text().size(), plain.size());
}

TEST(Item2CipherTest, ADifferentKeyDoesNotDecipher) {
    const std::string plain = "Syndromes with eye involvement.";
    const std::string stored = encipherText("the right key", plain);
    EXPECT_NE(decipherText("the wrong key", stored), plain);
    // Changing one character of the key, or giving an empty key, must also fail to recover the
    // plain text.
    EXPECT_NE(decipherText("the right kez", stored), plain);
    EXPECT_NE(decipherText("", stored), plain);
}

TEST(Item2CipherTest, AssigningTheKeyRestartsTheKeystream) {
    const std::string plain = "same text twice";
    item2 cipher;
    cipher.KeyString("key");
    cipher.Text(plain);
    cipher.DoXor();
    const std::string first = cipher.Text();

    // Without a new key the keystream goes on, so the same text enciphers differently.
    cipher.Text(plain);
    cipher.DoXor();
    EXPECT_NE(cipher.Text(), first);

    // Assigning the key again starts it over.
    cipher.KeyString("key");
    cipher.Text(plain);
    cipher.DoXor();
    EXPECT_EQ(cipher.Text(), first);
}

// Enciphering 500 bytes under another key first must not change what the new key gives, so
// KeyString resets every part of the keystream.
TEST(Item2CipherTest, TheKeystreamDoesNotDependOnEarlierUse) {
    item2 used;
    used.KeyString("other");
    used.Text(std::string(500, 'z'));
    used.DoXor();
    used.KeyString("key");
    used.Text("text");
    used.DoXor();

    item2 fresh;
    fresh.KeyString("key");
    fresh.Text("text");
    fresh.DoXor();
    EXPECT_EQ(used.Text(), fresh.Text());
}

} // namespace
} // namespace velm
