#pragma once
// The About text: what the program is, that its sample knowledge base is not for
// clinical use, and where help is. It is carried enciphered (item2) and deciphered
// at start-up.

#include <string>
#include <string_view>

namespace velm {

// The plain About text (Windows-1252, lines broken by CR LF).
std::string decipherAboutText();

namespace about_text_detail {
// The stored form and its key, for the round-trip check of the tests.
std::string_view storedAboutText();
std::string_view aboutTextKey();
} // namespace about_text_detail

} // namespace velm
