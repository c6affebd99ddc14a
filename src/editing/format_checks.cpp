#include "editing/format_checks.h"

#include "kb/format_limits.h"

#include <algorithm>

namespace velm {

namespace {
// Typed texts are single lines: a control character could not be shown or read back.
bool hasControl(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127;
    });
}
} // namespace

// The file's own limits come from the one list of what the format cannot carry; the
// editors add what a typed entry must also be (not empty, one line).
bool syndromeNameFitsFile(const std::string& name) {
    if (name.empty() || hasControl(name) || refusalForNewSyndromeName(name)) {
        return false;
    }
    // A leading "@" reads like a selected finding on the questioning screen.
    return name.front() != '@';
}

bool findingTextFitsFile(const std::string& text) {
    return !text.empty() && !hasControl(text) && !refusalForFindingText(text);
}

bool weightTotalFitsFile(double total, CodeScale scale) {
    return !refusalForWeightTotal("", total, scale);
}

bool roomForAnotherSyndrome(const KnowledgeBase& kb) {
    return !refusalForSyndromeCount(static_cast<std::size_t>(kb.syndromeCount()) + 1);
}

} // namespace velm
