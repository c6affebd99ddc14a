#include "attachments/references.h"

#include "kb/knowledge_base_store.h"
#include "kb/reply_reading.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velm {

namespace {

constexpr const char* kEndText = "END";

std::string blankSigned(int n) {
    return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n);
}

unsigned char lowerByte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<unsigned char>(c + 32);
    }
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return static_cast<unsigned char>(c + 32);
    }
    switch (c) {
    case 0x8A: // S caron
    case 0x8C: // OE ligature
    case 0x8E: // Z caron
        return static_cast<unsigned char>(c + 16);
    case 0x9F: // Y diaeresis
        return 0xFF;
    default:
        return c;
    }
}

// Rows lo .. hi of the keys and the texts, sorted together. `keys[i]` is the lower-cased
// text of `rows[i]`; both are indexed by row number.
void quickSort(std::vector<std::string>& rows, std::vector<std::string>& keys, int lo, int hi) {
    int i = lo;
    int j = hi;
    // The midpoint rounded halves to even: (2 + 3) / 2 = 2.5 gives 2, (3 + 4) / 2 gives 4.
    const int sum = lo + hi;
    int m = sum / 2;
    if (sum % 2 != 0 && m % 2 != 0) {
        ++m;
    }
    const std::string pivot = keys[static_cast<std::size_t>(m)];
    do {
        while (keys[static_cast<std::size_t>(i)] < pivot) {
            ++i;
        }
        while (keys[static_cast<std::size_t>(j)] > pivot) {
            --j;
        }
        if (i <= j) {
            std::swap(rows[static_cast<std::size_t>(i)], rows[static_cast<std::size_t>(j)]);
            std::swap(keys[static_cast<std::size_t>(i)], keys[static_cast<std::size_t>(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j) {
        quickSort(rows, keys, lo, j);
    }
    if (i < hi) {
        quickSort(rows, keys, i, hi);
    }
}

// Rows 1 .. e of the column, missing rows as empty texts, the rest of the column kept.
Column& columnUpTo(Syndrome& s, int endIndex) {
    if (s.referenceColumn.size() < static_cast<std::size_t>(endIndex)) {
        s.referenceColumn.resize(static_cast<std::size_t>(endIndex));
    }
    return s.referenceColumn;
}

std::string& row(Column& column, int r) {
    return column[static_cast<std::size_t>(r - 1)];
}

ReferencesListing listingOf(const Syndrome& s, const std::string& syndromeName) {
    ReferencesListing listing;
    listing.endIndex = s.effectiveReferenceEnd();
    listing.references = s.referenceEntries();
    listing.text = referenceListingText(listing.references);
    listing.caption = syndromeName + ": References";
    listing.countLabel = referenceCountLabel(static_cast<int>(listing.references.size()));
    return listing;
}

bool validSyndrome(const KnowledgeBaseStore& store, int syndrome) {
    return syndrome >= 1 && syndrome <= store.kb().syndromeCount();
}

} // namespace

std::string referenceCountLabel(int count) {
    return "References for this syndrome: " + blankSigned(count);
}

std::string referenceRangeMessage(int count) {
    return "The number of references is between 1 and " + blankSigned(count);
}

std::string referencesHelpText() {
    const std::string pp = "\r\r";
    return std::string("In this screen you can view the selected syndrome references. The "
                       "number of references ") +
           "for the current syndrome is as indicated. You can add/edit references" +
           "for the current syndrome as needed. Before you can add or edit a reference you "
           "must " +
           "click the 'Add Reference' or 'Edit Reference' button as appropriate." + pp +
           "You may wish to type the reference in a word processor of your choice. " +
           "Select the text you have typed and press the copy " +
           "button in your word processor. Now turn to the VELM reference entry text box " +
           "and make sure the cursor is that box; " + "press Ctrl-V key to paste your entry. " +
           pp + "You can only enter one reference at a time and each time you need " +
           "to click the 'Add Reference' button. The maximum number of references that can "
           "be" +
           "added is 200/syndrome" + pp +
           "Please do not add the reference number since this will be added automatically" + pp +
           "The references are sorted alphabetically." + pp +
           "You have to save the changes you made to the " +
           "VELM database when asked. Otherwise the added/amendment to references will be "
           "lost." +
           pp;
}

std::string lowerCase1252(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(lowerByte(static_cast<unsigned char>(c)));
    }
    return lower;
}

void QSort(Column& column, int lo, int hi) {
    if (lo < 1 || hi > static_cast<int>(column.size()) || lo >= hi) {
        return;
    }
    // Indexed by row number; row 0 is unused.
    std::vector<std::string> rows(static_cast<std::size_t>(hi) + 1);
    std::vector<std::string> keys(static_cast<std::size_t>(hi) + 1);
    for (int r = lo; r <= hi; ++r) {
        rows[static_cast<std::size_t>(r)] = std::move(row(column, r));
        keys[static_cast<std::size_t>(r)] = lowerCase1252(rows[static_cast<std::size_t>(r)]);
    }
    quickSort(rows, keys, lo, hi);
    for (int r = lo; r <= hi; ++r) {
        row(column, r) = std::move(rows[static_cast<std::size_t>(r)]);
    }
}

std::vector<std::string> sortedReferences(std::vector<std::string> references) {
    Column column;
    column.reserve(references.size() + 2);
    column.emplace_back();
    for (auto& r : references) {
        column.push_back(std::move(r));
    }
    column.emplace_back(kEndText);
    const int e = static_cast<int>(column.size());
    QSort(column, 2, e - 1);
    return {std::make_move_iterator(column.begin() + 1), std::make_move_iterator(column.end() - 1)};
}

std::string referenceListingText(const std::vector<std::string>& references) {
    std::string text;
    for (std::size_t k = 0; k < references.size(); ++k) {
        if (k > 0) {
            text += '\n';
        }
        text += ' ';
        text += std::to_string(k + 1);
        text += ".\t";
        text += references[k];
    }
    return text;
}

ReferencesListing allocateFiles(KnowledgeBaseStore& store, int syndrome,
                                const std::string& syndromeName) {
    if (!validSyndrome(store, syndrome)) {
        return ReferencesListing{{}, {}, syndromeName + ": References", referenceCountLabel(0)};
    }
    const Syndrome& current = store.kb().syndrome(syndrome);
    const std::vector<std::string> entries = current.referenceEntries();
    const std::vector<std::string> sorted = sortedReferences(entries);
    if (sorted != entries) {
        store.edit([&](KnowledgeBase& kb) {
            Syndrome& s = kb.syndrome(syndrome);
            Column& column = columnUpTo(s, s.effectiveReferenceEnd());
            for (std::size_t k = 0; k < sorted.size(); ++k) {
                row(column, static_cast<int>(k) + 2) = sorted[k];
            }
        });
    }
    return listingOf(store.kb().syndrome(syndrome), syndromeName);
}

EntryCommit cleanEntry(std::string text) {
    EntryCommit commit;
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
        text.pop_back();
    }
    if (text.empty()) {
        commit.kind = EntryCommit::Kind::Empty;
        return commit;
    }
    if (text.size() < 4) {
        commit.kind = EntryCommit::Kind::TooShort;
        commit.text = std::move(text);
        return commit;
    }
    // Numbering typed or pasted in front of a reference: every leading character up to
    // '@' (controls, blank, digits and signs).
    std::size_t first = 0;
    while (first < text.size() && static_cast<unsigned char>(text[first]) <= 64) {
        ++first;
    }
    text.erase(0, first);
    if (text.empty()) {
        // An entry of numbers and signs only leaves nothing to store.
        commit.kind = EntryCommit::Kind::Empty;
        return commit;
    }
    // The file stores texts as quoted fields without an escape.
    std::replace(text.begin(), text.end(), '"', '\'');
    // A row reading END ends the column when the file is read back.
    if (text == kEndText) {
        commit.kind = EntryCommit::Kind::Refused;
        commit.message = kReferenceEndRefusedMessage;
        return commit;
    }
    commit.kind = EntryCommit::Kind::Ready;
    commit.text = std::move(text);
    return commit;
}

std::optional<std::string> addRefusal(const KnowledgeBaseStore& store, int syndrome) {
    if (validSyndrome(store, syndrome) &&
        store.kb().syndrome(syndrome).effectiveReferenceEnd() >= kReferenceRows) {
        return std::string(kReferencesFullMessage);
    }
    return std::nullopt;
}

ReferenceChange addReference(KnowledgeBaseStore& store, int syndrome,
                             const std::string& syndromeName, const std::string& text) {
    ReferenceChange change;
    if (!validSyndrome(store, syndrome)) {
        return change;
    }
    if (auto refusal = addRefusal(store, syndrome)) {
        change.message = std::move(refusal);
        change.listing = listingOf(store.kb().syndrome(syndrome), syndromeName);
        return change;
    }
    store.edit([&](KnowledgeBase& kb) {
        Syndrome& s = kb.syndrome(syndrome);
        const int e = s.effectiveReferenceEnd() + 1;
        Column& column = columnUpTo(s, e);
        row(column, e - 1) = text;
        row(column, e) = kEndText;
        s.referenceEnd = static_cast<std::int16_t>(e);
    });
    change.changed = true;
    change.listing = allocateFiles(store, syndrome, syndromeName);
    return change;
}

ReferenceChange amendReference(KnowledgeBaseStore& store, int syndrome,
                               const std::string& syndromeName, int number,
                               const std::string& text) {
    ReferenceChange change;
    if (!validSyndrome(store, syndrome)) {
        return change;
    }
    const int count = store.kb().syndrome(syndrome).effectiveReferenceEnd() - 2;
    if (number >= 1 && number <= count) {
        store.edit([&](KnowledgeBase& kb) {
            Syndrome& s = kb.syndrome(syndrome);
            row(columnUpTo(s, s.effectiveReferenceEnd()), number + 1) = text;
        });
        change.changed = true;
    }
    change.listing = allocateFiles(store, syndrome, syndromeName);
    return change;
}

ReferenceChange removeReference(KnowledgeBaseStore& store, int syndrome,
                                const std::string& syndromeName, int number) {
    ReferenceChange change;
    if (!validSyndrome(store, syndrome)) {
        return change;
    }
    const int count = store.kb().syndrome(syndrome).effectiveReferenceEnd() - 2;
    if (number >= 1 && number <= count) {
        store.edit([&](KnowledgeBase& kb) {
            Syndrome& s = kb.syndrome(syndrome);
            const int e = s.effectiveReferenceEnd();
            Column& column = columnUpTo(s, e);
            for (int r = number + 2; r <= e; ++r) {
                row(column, r - 1) = std::move(row(column, r));
            }
            row(column, e - 1) = kEndText;
            s.referenceEnd = static_cast<std::int16_t>(e - 1);
        });
        change.changed = true;
    }
    change.listing = allocateFiles(store, syndrome, syndromeName);
    return change;
}

NumberChoice chooseReferenceNumber(const std::optional<std::string>& answer, int shownCount) {
    NumberChoice choice;
    const double number = answer ? leadingNumber(*answer) : 0.0;
    if (number == 0.0 || std::isnan(number)) {
        return choice;
    }
    // Compared as typed, before any narrowing: 1e9 is out of range, not a wrapped number.
    if (number > shownCount || std::nearbyint(number) < 1.0) {
        choice.kind = NumberChoice::Kind::OutOfRange;
        choice.message = referenceRangeMessage(shownCount);
        return choice;
    }
    choice.kind = NumberChoice::Kind::Chosen;
    choice.number = static_cast<int>(std::nearbyint(number));
    return choice;
}

} // namespace velm
