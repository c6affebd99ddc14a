#include "diagnosis/findings_search.h"

#include "diagnosis/findings_lists.h"
#include "kb/text_trim.h"
#include "kb/topic_lists.h"

#include <array>

namespace velm {

namespace {

constexpr const char* kTopicEndText = "END";

// The folded form of each Windows-1252 byte from 0x80 on; an empty entry keeps the
// byte as it is.
const std::array<const char*, 128>& upperHalfFolds() {
    static const std::array<const char*, 128> folds = [] {
        std::array<const char*, 128> f{};
        auto set = [&f](unsigned char byte, const char* folded) { f[byte - 0x80] = folded; };
        set(0x8A, "s");  // Š
        set(0x8C, "oe"); // Œ
        set(0x8E, "z");  // Ž
        set(0x9A, "s");  // š
        set(0x9C, "oe"); // œ
        set(0x9E, "z");  // ž
        set(0x9F, "y");  // Ÿ
        for (unsigned char c = 0xE0; c <= 0xE5; ++c)
            set(c, "a");
        set(0xE6, "ae");
        set(0xE7, "c");
        for (unsigned char c = 0xE8; c <= 0xEB; ++c)
            set(c, "e");
        for (unsigned char c = 0xEC; c <= 0xEF; ++c)
            set(c, "i");
        set(0xF0, "d");
        set(0xF1, "n");
        for (unsigned char c = 0xF2; c <= 0xF6; ++c)
            set(c, "o");
        set(0xF8, "o");
        for (unsigned char c = 0xF9; c <= 0xFC; ++c)
            set(c, "u");
        set(0xFD, "y");
        set(0xDF, "ss");
        set(0xFE, "\xFE"); // þ stays, so that Þ lowers to it
        set(0xFF, "y");
        // The capitals À..Þ sit 0x20 below their small letters (× at 0xD7 is no letter);
        // ß at 0xDF has no capital here.
        for (unsigned char c = 0xC0; c <= 0xDE; ++c) {
            if (c != 0xD7) {
                f[c - 0x80u] = f[c + 0x20u - 0x80u];
            }
        }
        return f;
    }();
    return folds;
}

std::string_view trimmed(std::string_view text) {
    return trimmedView(text, " \t");
}

bool isMarker(FindingCode code) {
    return code == kEndMarkerCode || code == kSystemicPartCode || code == kClosingEntryCode;
}

} // namespace

std::string foldForSearch(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 'A' && byte <= 'Z') {
            folded.push_back(static_cast<char>(byte - 'A' + 'a'));
        } else if (byte >= 0x80 && upperHalfFolds()[byte - 0x80] != nullptr) {
            folded += upperHalfFolds()[byte - 0x80];
        } else {
            folded.push_back(ch);
        }
    }
    return folded;
}

std::vector<FindingHit> searchFindings(const KnowledgeBase& kb, std::string_view query) {
    std::vector<FindingHit> hits;
    const std::string wanted = foldForSearch(trimmed(query));
    if (wanted.empty()) {
        return hits;
    }
    const FindingCode boundary = systemicBoundary(kb);
    const auto& dictionary = kb.dictionary;
    // A topic opens the dictionary and follows every topic end; the markers that
    // follow a topic end open or close a half instead.
    std::string topic;
    bool topicNext = true;
    for (const Finding& entry : dictionary) {
        if (entry.code == kClosingEntryCode) {
            break;
        }
        if (isMarker(entry.code) || entry.text == kTopicEndText) {
            topicNext = entry.code == kEndMarkerCode || entry.code == kSystemicPartCode ||
                        entry.text == kTopicEndText;
            continue;
        }
        if (topicNext) {
            topic = entry.text;
            topicNext = false;
        }
        if (isHeadingCode(kb, entry.code)) {
            continue;
        }
        if (foldForSearch(entry.text).find(wanted) != std::string::npos) {
            hits.push_back(
                {entry.text, topic, entry.code >= boundary ? kSystemicSide : kOcularSide});
        }
    }
    return hits;
}

} // namespace velm
