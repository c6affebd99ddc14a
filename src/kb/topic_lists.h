#pragma once
// The topic names of the ocular and the systemic half of the findings dictionary, as
// the topic screen lists them, and the captions that go with each side.

#include "kb/knowledge_base.h"

#include <string>
#include <vector>

namespace velm {

inline constexpr std::int16_t kOcularSide = 0;
inline constexpr std::int16_t kSystemicSide = 1;

// Headings of the ocular topics in dictionary order: entry 1, then the entry after
// every topic end up to the one followed by the systemic-part entry.
std::vector<std::string> ocularTopics(const KnowledgeBase& kb);
// Headings of the systemic topics in dictionary order: the entry after the systemic-part
// entry, then the entry after every topic end up to the one followed by the closing entry.
// Empty when the dictionary has no systemic-part entry.
std::vector<std::string> systemicTopics(const KnowledgeBase& kb);
std::vector<std::string> topicsOfSide(const KnowledgeBase& kb, std::int16_t side);

// A list box that keeps itself sorted orders its lines without regard to case; lines
// that compare equal keep the order in which they were added.
std::vector<std::string> sortedLikeListBox(std::vector<std::string> lines);

// Captions of the topic screen for a side.
struct TopicScreenCaptions {
    std::string window;
    std::string listAll;    // SSCommand1
    std::string switchSide; // SSCommand2
};

// `openedOnThisSide`: the screen was opened on `side` rather than switched to it (the
// systemic side names its switch button differently in the two cases).
TopicScreenCaptions topicScreenCaptions(std::int16_t side, bool openedOnThisSide);

} // namespace velm
