#include "kb/reply_reading.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace velm {

std::string mapOrdinaryReply(const std::string& reply) {
    if (reply == "Y" || reply == "y") {
        return "1";
    }
    if (reply == "N" || reply == "n") {
        return "-1";
    }
    if (reply == "S" || reply == "s") {
        return "0";
    }
    if (reply == "X" || reply == "x") {
        return "9";
    }
    return reply;
}

double leadingNumber(std::string_view reply) {
    std::string squeezed;
    squeezed.reserve(reply.size());
    for (const char c : reply) {
        if (c != ' ' && c != '\t' && c != '\n') {
            squeezed.push_back(c);
        }
    }

    // Keep only the longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    const auto isDigit = [&](std::size_t i) {
        return i < squeezed.size() && std::isdigit(static_cast<unsigned char>(squeezed[i]));
    };
    std::size_t i = 0;
    if (i < squeezed.size() && (squeezed[i] == '+' || squeezed[i] == '-')) {
        ++i;
    }
    bool anyDigit = false;
    while (isDigit(i)) {
        ++i;
        anyDigit = true;
    }
    if (i < squeezed.size() && squeezed[i] == '.') {
        ++i;
        while (isDigit(i)) {
            ++i;
            anyDigit = true;
        }
    }
    if (!anyDigit) {
        return 0;
    }
    std::size_t end = i;
    if (i < squeezed.size() && (squeezed[i] == 'e' || squeezed[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < squeezed.size() && (squeezed[j] == '+' || squeezed[j] == '-')) {
            ++j;
        }
        if (isDigit(j)) {
            while (isDigit(j)) {
                ++j;
            }
            end = j;
        }
    }
    squeezed.resize(end);
    // strtod accepts exactly this form; "1." and ".5" included.
    return std::strtod(squeezed.c_str(), nullptr);
}

std::optional<double> acceptedOrdinaryAnswer(const std::optional<std::string>& reply) {
    const double answer = leadingNumber(mapOrdinaryReply(reply.value_or(std::string())));
    if (answer == kEndQuestioningAnswer || (answer >= -1.0 && answer <= 1.0)) {
        return answer;
    }
    return std::nullopt;
}

} // namespace velm
