#pragma once
// Texts are kept as the bytes of the single-byte character set (Windows-1252).
// These helpers convert at the edges (screens, JSON output) and upper-case for sorting.

#include <string>
#include <string_view>

namespace velm {

std::string windows1252ToUtf8(std::string_view text);
// Characters without a Windows-1252 byte become '?'; malformed UTF-8 bytes are taken
// as Latin-1.
std::string utf8ToWindows1252(std::string_view text);

// Upper case in Windows-1252 (letters a-z and the accented letters), for sorting.
std::string upperCase1252(std::string_view text);
// The order of upperCase1252(a) and upperCase1252(b) as compare() gives it (bytes
// unsigned), without building either upper-case copy.
int compareUpperCase1252(std::string_view a, std::string_view b);

} // namespace velm
