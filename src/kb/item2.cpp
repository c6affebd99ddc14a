#include "kb/item2.h"

#include <cmath>
#include <cstddef>

namespace velm {

namespace {
// A character of the stored form as its 6-bit digit. Characters outside the alphabet
// (never written by Stretch) are folded into it rather than overflowing a byte.
unsigned digitOf(char c) {
    return (static_cast<unsigned char>(c) - item2::kBase) & 63U;
}

char charOf(unsigned digit) {
    return static_cast<char>(item2::kBase + (digit & 63U));
}
} // namespace

void item2::KeyString(std::string_view key) {
    key_.assign(key);
    random_.reseed(random_.restart(-1.0F));
    for (const char ch : key_) {
        const auto code = static_cast<unsigned char>(ch);
        const float x = static_cast<float>(-random_.next() * code);
        // x == 0 (a NUL character, or a draw of exactly 0) gives back the last number.
        random_.reseed(random_.restart(x));
    }
}

void item2::DoXor() {
    for (char& ch : text_) {
        const auto keyByte = static_cast<unsigned>(std::floor(random_.next() * 256.0));
        ch = static_cast<char>(static_cast<unsigned char>(ch) ^ keyByte);
    }
}

void item2::Stretch() {
    std::string out;
    const std::size_t n = text_.size();
    out.reserve(n + (n + 2) / 3);
    unsigned high = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        const auto b = static_cast<unsigned char>(text_[i - 1]);
        out.push_back(charOf(b % 64));
        switch (i % 3) {
        case 1:
            high += (b / 64) * 16;
            break;
        case 2:
            high += (b / 64) * 4;
            break;
        default:
            out.push_back(charOf(high + b / 64));
            high = 0;
            break;
        }
    }
    if (n % 3 != 0) {
        out.push_back(charOf(high));
    }
    text_ = std::move(out);
}

void item2::Shrink() {
    const std::size_t length = text_.size();
    if (length < 2) {
        // Too short to hold a data character and its high-bits character.
        text_.clear();
        return;
    }
    const std::size_t n = length - (length - 1) / 4 - 1;
    std::string out;
    out.reserve(n);
    unsigned high = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t group = i / 3;
        const std::size_t slot = i % 3;
        if (slot == 0) {
            std::size_t highPos = group * 4 + 3;
            if (highPos >= length) {
                highPos = length - 1;
            }
            high = digitOf(text_[highPos]);
        }
        const unsigned data = digitOf(text_[group * 4 + slot]);
        const unsigned shift = slot == 0 ? 4 : (slot == 1 ? 2 : 0);
        const unsigned top = (high >> shift) & 3U;
        out.push_back(static_cast<char>(data + 64 * top));
    }
    text_ = std::move(out);
}

std::string encipherText(std::string_view key, std::string_view plain) {
    item2 cipher;
    cipher.KeyString(key);
    cipher.Text(std::string(plain));
    cipher.DoXor();
    cipher.Stretch();
    return cipher.Text();
}

std::string decipherText(std::string_view key, std::string_view stored) {
    item2 cipher;
    cipher.KeyString(key);
    cipher.Text(std::string(stored));
    cipher.Shrink();
    cipher.DoXor();
    return cipher.Text();
}

} // namespace velm
