// The picture cipher: RC4 itself, and the sealed copy of a picture file (head
// enciphered, marker inserted) with its way back.

#include "attachments/picture_cipher.h"
#include "attachments/rc4.h"

#include <gtest/gtest.h>

#include <string>

namespace velm {
namespace {

std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string countingBytes(int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) {
        bytes += static_cast<char>(i);
    }
    return bytes;
}

TEST(Rc4, MatchesThePublishedTestVectors) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    for (const Case& c :
         {Case{"Key", "Plaintext", "BBF316E8D940AF0AD3"}, Case{"Wiki", "pedia", "1021BF0420"},
          Case{"Secret", "Attack at dawn", "45A01F645FC35B383552544B9BF5"}}) {
        const auto out = rc4(c.key, c.plain);
        ASSERT_TRUE(out) << c.key;
        EXPECT_EQ(hex(*out), c.cipher) << c.key;
        EXPECT_EQ(rc4(c.key, *out), std::string(c.plain)) << "deciphering is the same operation";
    }
}

TEST(Rc4, RefusesAnEmptyKey) {
    EXPECT_FALSE(rc4("", "abc"));
    EXPECT_FALSE(encryptpic(countingBytes(60), ""));
    EXPECT_FALSE(dycrypt(countingBytes(60), ""));
}

TEST(PictureCipher, SealsTheHeadAndInsertsTheMarker) {
    const std::string source = countingBytes(60);
    const auto sealed = encryptpic(source, "0123456789ABCDEFG");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->kind, SealKind::Sealed);
    ASSERT_EQ(sealed->bytes.size(), 63u);
    EXPECT_EQ(hex(sealed->bytes.substr(0, 8)), "87D28C02D35D1B74");
    EXPECT_EQ(sealed->bytes.substr(54, 3), "%&*");
    EXPECT_EQ(sealed->bytes.substr(57), source.substr(54));
    EXPECT_NE(sealed->bytes.substr(0, 54), source.substr(0, 54));
    EXPECT_TRUE(isSealedPicture(sealed->bytes));

    const auto opened = dycrypt(sealed->bytes, "0123456789ABCDEFG");
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->wasSealed);
    EXPECT_EQ(opened->bytes, source);
}

TEST(PictureCipher, EveryFileUsesTheSameKeyStream) {
    const std::string a = countingBytes(54) + "tail of a";
    std::string b = a;
    b[0] = 'x';
    const auto sa = encryptpic(a, "k");
    const auto sb = encryptpic(b, "k");
    ASSERT_TRUE(sa && sb);
    EXPECT_EQ(sa->bytes.substr(1, 53), sb->bytes.substr(1, 53));
    EXPECT_EQ(static_cast<char>(sa->bytes[0] ^ sb->bytes[0]), static_cast<char>(a[0] ^ b[0]));
}

TEST(PictureCipher, CopiesShortAndSealedFilesUnchanged) {
    struct Case {
        std::string name;
        std::string bytes;
        SealKind kind;
    };
    const std::string alreadySealed = encryptpic(countingBytes(80), "key")->bytes;
    for (const Case& c : {Case{"53 bytes", countingBytes(53), SealKind::TooShort},
                          Case{"empty", "", SealKind::TooShort},
                          Case{"sealed", alreadySealed, SealKind::AlreadySealed}}) {
        const auto sealed = encryptpic(c.bytes, "key");
        ASSERT_TRUE(sealed) << c.name;
        EXPECT_EQ(sealed->kind, c.kind) << c.name;
        EXPECT_EQ(sealed->bytes, c.bytes) << c.name;
    }
    // 54 bytes is long enough: the marker ends the copy.
    const auto exact = encryptpic(countingBytes(54), "key");
    EXPECT_EQ(exact->kind, SealKind::Sealed);
    EXPECT_EQ(exact->bytes.size(), 57u);
    EXPECT_EQ(dycrypt(exact->bytes, "key")->bytes, countingBytes(54));
}

TEST(PictureCipher, PlainFilesOpenAsTheyAre) {
    for (const std::string& plain :
         {std::string(), countingBytes(56), std::string("GIF89a") + countingBytes(100)}) {
        const auto opened = dycrypt(plain, "key");
        ASSERT_TRUE(opened);
        EXPECT_FALSE(opened->wasSealed);
        EXPECT_EQ(opened->bytes, plain);
    }
    // The marker one byte off its place is no marker.
    std::string shifted = countingBytes(55) + "%&*" + "rest";
    EXPECT_FALSE(isSealedPicture(shifted));
}

TEST(PictureCipher, OpensInPlaceWhatDycryptOpensByCopy) {
    struct Case {
        std::string name;
        std::string file;
        std::size_t start;
    };
    for (const Case& c :
         {Case{"sealed", encryptpic(countingBytes(200), "key")->bytes, 3},
          Case{"sealed at the shortest", encryptpic(countingBytes(54), "key")->bytes, 3},
          Case{"plain", countingBytes(200), 0}, Case{"short", countingBytes(20), 0},
          Case{"empty", "", 0}}) {
        std::string file = c.file;
        const auto start = openPictureInPlace(file, "key");
        ASSERT_TRUE(start) << c.name;
        EXPECT_EQ(*start, c.start) << c.name;
        EXPECT_EQ(file.substr(*start), dycrypt(c.file, "key")->bytes) << c.name;
    }
    std::string file = encryptpic(countingBytes(60), "key")->bytes;
    const std::string before = file;
    EXPECT_FALSE(openPictureInPlace(file, ""));
    EXPECT_EQ(file, before) << "refused, the bytes are left alone";
}

} // namespace
} // namespace velm
