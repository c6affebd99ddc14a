#include "diagnosis/findings_lists.h"

#include "kb/topic_lists.h"

namespace velm {

namespace {

constexpr const char* kTopicEndText = "END";

bool endsWithBang(const std::string& text) {
    return !text.empty() && text.back() == '!';
}

// "All" on the ocular side: from entry 1 up to the first systemic code. The
// systemic-part entry lies inside that range and is listed, as the walk does not stop
// at it. The closing entry ends the walk when the dictionary has no systemic finding.
std::vector<std::string> allOcularFindings(const KnowledgeBase& kb) {
    const FindingCode boundary = systemicBoundary(kb);
    std::vector<std::string> entries;
    for (const Finding& f : kb.dictionary) {
        if (f.code >= boundary || f.code == kClosingEntryCode) {
            break;
        }
        if (f.text != kTopicEndText && !isHeadingCode(kb, f.code)) {
            entries.push_back(f.text);
        }
    }
    return entries;
}

std::vector<std::string> allSystemicFindings(const KnowledgeBase& kb) {
    const FindingCode boundary = systemicBoundary(kb);
    std::vector<std::string> entries;
    for (const Finding& f : kb.dictionary) {
        if (f.code == kClosingEntryCode) {
            break;
        }
        if (f.code >= boundary && f.text != kTopicEndText && !isHeadingCode(kb, f.code)) {
            entries.push_back(f.text);
        }
    }
    return entries;
}

FindingsList topicFindings(const KnowledgeBase& kb, const std::string& topic) {
    FindingsList list;
    list.heading = topic;
    const auto& dictionary = kb.dictionary;
    std::size_t i = 0;
    while (i < dictionary.size() && dictionary[i].text != topic) {
        ++i;
    }
    if (i == dictionary.size()) {
        return list; // not a dictionary text: an empty list, Label1 unchanged
    }
    list.kindLabel = dictionary[i].code < systemicBoundary(kb) ? " Ocular Findings List"
                                                               : " Systemic Findings List";
    for (++i; i < dictionary.size() && dictionary[i].text != kTopicEndText; ++i) {
        if (!endsWithBang(dictionary[i].text)) {
            list.entries.push_back(dictionary[i].text);
        }
    }
    return list;
}

} // namespace

FindingCode systemicBoundary(const KnowledgeBase& kb) {
    return CodeScaleInfo::systemicBoundary(kb.codeScale);
}

bool isHeadingCode(const KnowledgeBase& kb, FindingCode code) {
    return code > 0 && code % CodeScaleInfo::topicDivisor(kb.codeScale) == 0;
}

FindingsList findingsListFor(const KnowledgeBase& kb, std::int16_t topicSide,
                             const std::string& chosenTopic) {
    if (chosenTopic.empty()) {
        return {"No Topics Selected", " Edit Selected Findings", false, {}};
    }
    if (chosenTopic == kAllTopics) {
        if (topicSide == kSystemicSide) {
            return {"All systemic findings listed in the database", " Systemic Findings List", true,
                    allSystemicFindings(kb)};
        }
        return {"All ocular findings listed in the database", " Ocular Findings List", true,
                allOcularFindings(kb)};
    }
    return topicFindings(kb, chosenTopic);
}

} // namespace velm
