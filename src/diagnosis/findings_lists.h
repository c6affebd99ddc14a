#pragma once
// The findings the findings screen offers for the chosen topic: one topic's findings,
// all findings of one side ("All"), or none when no topic is chosen; with the heading
// (Text1) and the kind of list (Label1) that go with them.

#include "kb/knowledge_base.h"

#include <optional>
#include <string>
#include <vector>

namespace velm {

inline constexpr const char* kAllTopics = "All";

struct FindingsList {
    std::string heading;                  // Text1
    std::optional<std::string> kindLabel; // Label1; nothing: leave the caption as it is
    bool listVisible = true;
    std::vector<std::string> entries; // in dictionary order
};

// Lowest code of a systemic finding on the diagnosis path: 400000 on the six-digit
// scale, 40000 on the five-digit one.
FindingCode systemicBoundary(const KnowledgeBase& kb);

// A heading entry: a positive code whose finding part (the digits after the topic
// number) is all zeros.
bool isHeadingCode(const KnowledgeBase& kb, FindingCode code);

FindingsList findingsListFor(const KnowledgeBase& kb, std::int16_t topicSide,
                             const std::string& chosenTopic);

} // namespace velm
