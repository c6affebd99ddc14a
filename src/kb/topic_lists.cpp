#include "kb/topic_lists.h"

#include "kb/text_encoding.h"

#include <algorithm>

namespace velm {

namespace {

// From entry `from` (0-based) onwards, the text of the entry after every topic end,
// until a topic end is followed by `stopCode`. A marker never becomes a topic: a
// topic end followed by the other part's marker, or by nothing, ends the list too.
void addTopicsAfterEnds(const std::vector<Finding>& dictionary, std::size_t from,
                        FindingCode stopCode, std::vector<std::string>& topics) {
    for (std::size_t i = from; i + 1 < dictionary.size(); ++i) {
        if (dictionary[i].code != kEndMarkerCode) {
            continue;
        }
        const Finding& next = dictionary[i + 1];
        if (next.code == kEndMarkerCode) {
            continue; // a stray topic end: the next one leads on
        }
        if (next.code == stopCode || next.code == kSystemicPartCode ||
            next.code == kClosingEntryCode) {
            return;
        }
        topics.push_back(next.text);
    }
}

} // namespace

std::vector<std::string> ocularTopics(const KnowledgeBase& kb) {
    std::vector<std::string> topics;
    if (kb.dictionary.empty()) {
        return topics;
    }
    topics.push_back(kb.dictionary.front().text);
    addTopicsAfterEnds(kb.dictionary, 0, kSystemicPartCode, topics);
    return topics;
}

std::vector<std::string> systemicTopics(const KnowledgeBase& kb) {
    std::vector<std::string> topics;
    const auto& dictionary = kb.dictionary;
    const auto part = std::find_if(dictionary.begin(), dictionary.end(),
                                   [](const Finding& f) { return f.code == kSystemicPartCode; });
    if (part == dictionary.end() || part + 1 == dictionary.end()) {
        return topics;
    }
    const auto first = static_cast<std::size_t>(part - dictionary.begin()) + 1;
    if (dictionary[first].code == kClosingEntryCode || dictionary[first].code == kEndMarkerCode) {
        return topics; // a systemic part without topics
    }
    topics.push_back(dictionary[first].text);
    addTopicsAfterEnds(dictionary, first, kClosingEntryCode, topics);
    return topics;
}

std::vector<std::string> topicsOfSide(const KnowledgeBase& kb, std::int16_t side) {
    return side == kSystemicSide ? systemicTopics(kb) : ocularTopics(kb);
}

std::vector<std::string> sortedLikeListBox(std::vector<std::string> lines) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(lines.size());
    for (auto& line : lines) {
        keyed.emplace_back(upperCase1252(line), std::move(line));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    lines.clear();
    for (auto& [key, line] : keyed) {
        lines.push_back(std::move(line));
    }
    return lines;
}

TopicScreenCaptions topicScreenCaptions(std::int16_t side, bool openedOnThisSide) {
    if (side == kSystemicSide) {
        return {"Systemic Topic Selection (VELM)", "List &All: Systemic Findings",
                openedOnThisSide ? "G&oto Ocular Topics" : "&Goto Ocular Topics"};
    }
    return {" Ocular Topic Selection (VELM)", "List &All: Ocular Findings",
            "&Goto Systemic Topics"};
}

} // namespace velm
