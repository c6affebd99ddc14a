#include "kb/format_limits.h"

#include "kb/database_writer.h"

#include <algorithm>
#include <cmath>

namespace velm {

namespace {

std::string inQuotes(std::string_view text) {
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

std::string syndromeLabel(std::string_view name) {
    return "the syndrome " + inQuotes(name);
}

const char* entryWord(ListKind kind) {
    return kind == ListKind::Pictures ? "picture entry" : "reference";
}
const char* pluralWord(ListKind kind) {
    return kind == ListKind::Pictures ? "pictures" : "references";
}

bool containsQuote(std::string_view text) {
    return text.find('"') != std::string_view::npos;
}

// Whether `read` is `written` as the file stores it (double quotes as apostrophes).
bool sameWritten(std::string_view written, std::string_view read) {
    if (written.size() != read.size()) {
        return false;
    }
    if (!containsQuote(written)) {
        return written == read;
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        if ((written[i] == '"' ? '\'' : written[i]) != read[i]) {
            return false;
        }
    }
    return true;
}

// Rows 2..e-1 of both columns agree in their written form (missing rows read as empty).
bool sameWrittenEntries(const Syndrome& saved, const Syndrome& loaded, ListKind kind) {
    const bool pictures = kind == ListKind::Pictures;
    const int savedEnd =
        std::max(pictures ? saved.effectivePictureEnd() : saved.effectiveReferenceEnd(), 2);
    const int loadedEnd =
        std::max(pictures ? loaded.effectivePictureEnd() : loaded.effectiveReferenceEnd(), 2);
    if (savedEnd != loadedEnd) {
        return false;
    }
    const Column& a = pictures ? saved.pictureColumn : saved.referenceColumn;
    const Column& b = pictures ? loaded.pictureColumn : loaded.referenceColumn;
    auto row = [](const Column& c, int r) -> std::string_view {
        const auto i = static_cast<std::size_t>(r - 1);
        return i < c.size() ? std::string_view(c[i]) : std::string_view();
    };
    for (int r = 2; r < savedEnd; ++r) {
        if (!sameWritten(row(a, r), row(b, r))) {
            return false;
        }
    }
    return true;
}

bool sameWrittenLog(const ChangeLogEntry& a, const ChangeLogEntry& b) {
    return sameWritten(a.syndromeName, b.syndromeName) && sameWritten(a.date, b.date) &&
           sameWritten(a.userName, b.userName) && sameWritten(a.computerName, b.computerName);
}

} // namespace

int maxListEntries(ListKind kind) {
    return (kind == ListKind::Pictures ? kPictureRows : kReferenceRows) - 2;
}

std::optional<std::string> refusalForSyndromeName(std::string_view name) {
    auto who = [name] { return "The syndrome name " + inQuotes(name) + " cannot be stored: "; };
    if (containsQuote(name)) {
        return who() + "a name may not contain a double quote.";
    }
    if (name == "SYMPTOMS" || name == "-4" || name == "-5") {
        return who() + "the file reads it as a section marker.";
    }
    if (!name.empty() && name.back() == '*') {
        return who() + "a name may not end in \"*\".";
    }
    return std::nullopt;
}

std::optional<std::string> refusalForNewSyndromeName(std::string_view name) {
    if (auto refusal = refusalForSyndromeName(name)) {
        return refusal;
    }
    if (name.find('!') != std::string_view::npos) {
        return "The syndrome name " + inQuotes(name) +
               " cannot be used: a name may not contain \"!\", which marks the start and end "
               "of a syndrome's name in the free text.";
    }
    return std::nullopt;
}

std::optional<std::string> refusalForFindingText(std::string_view text) {
    auto who = [text] { return "The finding text " + inQuotes(text) + " cannot be stored: "; };
    if (containsQuote(text)) {
        return who() + "a finding text may not contain a double quote.";
    }
    if (!text.empty() && text.front() == '@') {
        return who() + "a finding text may not begin with \"@\".";
    }
    return std::nullopt;
}

std::optional<std::string> refusalForEntry(std::string_view syndromeName, ListKind kind,
                                           std::string_view entry) {
    if (entry == "END") {
        return std::string("The ") + entryWord(kind) + " \"END\" of " +
               syndromeLabel(syndromeName) +
               " cannot be stored: the file reads it as the end of the list.";
    }
    return std::nullopt;
}

std::optional<std::string> refusalForWeightTotal(std::string_view syndromeName, double total,
                                                 CodeScale scale) {
    const double floor = CodeScaleInfo::codeFloor(scale);
    if (std::isfinite(total) && total > 100 && total < floor) {
        return std::nullopt;
    }
    return "The weight total " + formatFileReal(total) + " of " + syndromeLabel(syndromeName) +
           " cannot be stored: it must lie above 100 and below " + formatFileReal(floor) + ".";
}

std::optional<std::string> refusalForSyndromeCount(std::size_t count) {
    if (count <= static_cast<std::size_t>(kMaxSyndromes)) {
        return std::nullopt;
    }
    return "The knowledge base cannot be stored with " + std::to_string(count) +
           " syndromes: the file holds at most " + std::to_string(kMaxSyndromes) + ".";
}

std::optional<std::string> refusalForListLength(std::string_view syndromeName, ListKind kind,
                                                int entries) {
    const int most = maxListEntries(kind);
    if (entries <= most) {
        return std::nullopt;
    }
    std::string sentence = "The syndrome " + inQuotes(syndromeName) + " cannot be stored with " +
                           std::to_string(entries) + " " + pluralWord(kind) +
                           ": the file holds at most " + std::to_string(most) + ".";
    return sentence;
}

std::vector<std::string> syndromeRefusals(const Syndrome& s, CodeScale scale) {
    std::vector<std::string> refusals;
    auto add = [&refusals](std::optional<std::string> refusal) {
        if (refusal) {
            refusals.push_back(std::move(*refusal));
        }
    };
    add(refusalForSyndromeName(s.name));
    add(refusalForWeightTotal(s.name, s.weightTotal, scale));
    for (const ListKind kind : {ListKind::Pictures, ListKind::References}) {
        const int end =
            kind == ListKind::Pictures ? s.effectivePictureEnd() : s.effectiveReferenceEnd();
        add(refusalForListLength(s.name, kind, end - 2));
        const Column& column = kind == ListKind::Pictures ? s.pictureColumn : s.referenceColumn;
        // Rows 2..e-1 are the entries; rows past the column read as empty texts.
        for (int row = 2; row < end && static_cast<std::size_t>(row - 1) < column.size(); ++row) {
            add(refusalForEntry(s.name, kind, column[static_cast<std::size_t>(row - 1)]));
        }
    }
    return refusals;
}

std::vector<std::string> formatRefusals(const KnowledgeBase& kb) {
    std::vector<std::string> refusals;
    if (auto tooMany = refusalForSyndromeCount(kb.syndromes.size())) {
        refusals.push_back(std::move(*tooMany));
    }
    for (const Syndrome& s : kb.syndromes) {
        for (std::string& r : syndromeRefusals(s, kb.codeScale)) {
            refusals.push_back(std::move(r));
        }
    }
    for (std::string& r : dictionaryRefusals(kb.dictionary)) {
        refusals.push_back(std::move(r));
    }
    return refusals;
}

std::vector<std::string> dictionaryRefusals(const std::vector<Finding>& dictionary) {
    std::vector<std::string> refusals;
    bool closedOnce = !dictionary.empty() && dictionary.back().code == kClosingEntryCode;
    for (std::size_t i = 0; i < dictionary.size(); ++i) {
        const Finding& f = dictionary[i];
        if (auto refusal = refusalForFindingText(f.text)) {
            refusals.push_back(std::move(*refusal));
        }
        if (f.code == kClosingEntryCode && i + 1 != dictionary.size()) {
            closedOnce = false;
        }
    }
    if (!closedOnce) {
        refusals.push_back("The dictionary cannot be stored: its closing entry (code -3) must be "
                           "its last entry, and only there.");
    }
    return refusals;
}

std::optional<std::string> differenceAfterReload(const KnowledgeBase& saved,
                                                 const KnowledgeBase& loaded) {
    if (saved.syndromes.size() != loaded.syndromes.size()) {
        return "The file would read back " + std::to_string(loaded.syndromes.size()) +
               " syndromes instead of " + std::to_string(saved.syndromes.size()) + ".";
    }
    for (std::size_t k = 0; k < saved.syndromes.size(); ++k) {
        const Syndrome& a = saved.syndromes[k];
        const Syndrome& b = loaded.syndromes[k];
        // The sentence's subject is only built when there is something to say.
        auto who = [&a] { return "The syndrome " + inQuotes(a.name); };
        if (a.name != b.name) {
            return who() + " would read back as " + inQuotes(b.name) + ".";
        }
        if (a.mim != b.mim || a.auxiliary != b.auxiliary) {
            return who() + " would read back with another MIM or auxiliary number.";
        }
        if (a.findings != b.findings) {
            return who() + " would read back with other findings.";
        }
        if (a.weightTotal != b.weightTotal) {
            return "The weight total " + formatFileReal(a.weightTotal) + " of " +
                   syndromeLabel(a.name) + " would read back as " + formatFileReal(b.weightTotal) +
                   ".";
        }
        for (const ListKind kind : {ListKind::Pictures, ListKind::References}) {
            if (!sameWrittenEntries(a, b, kind)) {
                return who() + " would read back with other " + pluralWord(kind) + ".";
            }
        }
    }
    if (saved.dictionary != loaded.dictionary) {
        std::size_t i = 0;
        while (i < saved.dictionary.size() && i < loaded.dictionary.size() &&
               saved.dictionary[i] == loaded.dictionary[i]) {
            ++i;
        }
        return "The dictionary would read back differently from its entry " +
               std::to_string(i + 1) + " on.";
    }
    if (saved.changeLog.size() != loaded.changeLog.size()) {
        return "The change log would read back with " + std::to_string(loaded.changeLog.size()) +
               " entries instead of " + std::to_string(saved.changeLog.size()) + ".";
    }
    for (std::size_t i = 0; i < saved.changeLog.size(); ++i) {
        if (!sameWrittenLog(saved.changeLog[i], loaded.changeLog[i])) {
            return "The change-log entry " + std::to_string(i + 1) +
                   " would read back differently.";
        }
    }
    if (saved.codeScale != loaded.codeScale) {
        return std::string("The finding codes would read back on the ") +
               (loaded.codeScale == CodeScale::SixDigit ? "six-digit" : "five-digit") +
               " code scale.";
    }
    return std::nullopt;
}

} // namespace velm
