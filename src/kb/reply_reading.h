#pragma once
// Reading the user's reply to a question: the letter shortcuts and the leading number.

#include <optional>
#include <string>
#include <string_view>

namespace velm {

// "Y"/"y" -> "1", "N"/"n" -> "-1", "S"/"s" -> "0", "X"/"x" -> "9"; anything else as typed.
std::string mapOrdinaryReply(const std::string& reply);

// The value of the reply's leading number. Blanks, tabs and line feeds anywhere are
// ignored; then an optional sign, digits with at most one decimal point and an optional
// exponent are read up to the first other character. No leading number reads as 0.
double leadingNumber(std::string_view reply);

// The answer to an ordinary question, or nothing when it must be asked again: 9 ends
// questioning, anything else must lie from -1 to 1.
std::optional<double> acceptedOrdinaryAnswer(const std::optional<std::string>& reply);

inline constexpr double kEndQuestioningAnswer = 9;

} // namespace velm
