#pragma once
// The small text cipher for texts the program carries in its own code (the About text).
// A text is kept in a printable stored form: its bytes spread over a 64-character
// alphabet, three bytes to four characters (Stretch / Shrink). Enciphering is an XOR
// with a keystream drawn from a pseudo-random generator seeded from a key (DoXor).
//
// Deciphering: KeyString(key); Text(stored); Shrink(); DoXor(); Text().
// Enciphering: KeyString(key); Text(plain); DoXor(); Stretch(); Text().
// Assigning KeyString re-seeds the generator, so every run must start with it.
// Texts are bytes of the single-byte character set (0..255).

#include <string>
#include <string_view>
#include <utility>

#include "kb/basic_random.h"

namespace velm {

class item2 {
  public:
    // Code of the first character of the stored alphabet ('0'); the alphabet runs
    // from '0' to 'o', all printable.
    static constexpr unsigned char kBase = 48;

    // Stores the key and seeds the generator from it.
    void KeyString(std::string_view key);

    void Text(std::string text) { text_ = std::move(text); }
    const std::string& Text() const { return text_; }

    // Stored form (four characters for three bytes) to bytes.
    void Shrink();
    // Bytes to stored form; the inverse of Shrink.
    void Stretch();
    // XORs every character of the text, in order, with the next keystream byte.
    void DoXor();

  private:
    std::string key_;
    std::string text_;
    BasicRandom random_;
};

// One whole run each, as described above.
std::string encipherText(std::string_view key, std::string_view plain);
std::string decipherText(std::string_view key, std::string_view stored);

} // namespace velm
