#include "diagnosis/watch_window.h"

#include "kb/number_format.h"

namespace velm {

std::string watchWindowText(const std::vector<std::string>& names,
                            const std::vector<std::int16_t>& scores, bool updated) {
    if (names.empty()) {
        return {};
    }
    std::string text;
    text.reserve(96 + names.size() * 64);
    if (names.size() == 1) {
        text += updated ? "I have only one syndrome left on list. \r\nIt's updated score is as "
                          "follows: "
                        : "I have only one syndrome on my list. \r\nIt's initial score is as "
                          "follows: ";
    } else {
        text += "I have a total of ";
        text += blankSigned(static_cast<long long>(names.size()));
        text += " syndromes on my list. \r\n";
        text += updated ? "Their updated scores are as follows: "
                        : "Their initial scores are as follows: ";
    }
    text += "\r\n\r\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int score = i < scores.size() ? scores[i] : 0;
        text += blankSigned(static_cast<long long>(score));
        text += "  ";
        const std::string& name = names[i];
        if (!name.empty() && name.back() == '*') {
            text.append(name, 0, name.size() - 1);
        } else {
            text += name;
        }
        text += "\r\n";
    }
    return text;
}

} // namespace velm
