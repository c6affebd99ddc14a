#pragma once
// Blanks trimmed from both ends of a text, as typed entries and source lines are read.

#include <string>
#include <string_view>

namespace velm {

// `text` without the leading and trailing characters found in `blanks`.
inline std::string_view trimmedView(std::string_view text, std::string_view blanks = " ") {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Spaces trimmed from both ends (spaces only, as the screens trim).
inline std::string trimBlanks(std::string_view text) {
    return std::string(trimmedView(text));
}

} // namespace velm
