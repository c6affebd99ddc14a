#include "kb/knowledge_base_store.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace velm {

namespace {
// Past these, updating part by part costs more than a rebuild: every insertion or
// removal moves the rows or positions after it in every index, and each changed block
// is spliced into the tables on its own.
constexpr std::size_t kMostStructuralSteps = 16;
std::size_t mostChangedBlocks(const KnowledgeBase& kb) {
    return std::max<std::size_t>(64, kb.syndromes.size() / 8);
}

template <typename T> void sortDistinct(std::vector<T>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}
} // namespace

// Plays the declared steps in order: insertions and removals through `inserted` and
// `removed` (which move the rows or positions after them in the indexes at once).
// Returns the rows or positions, as the tables number them after every step, whose
// contents are new or changed, ascending.
template <typename Inserted, typename Removed>
std::vector<int> KnowledgeBaseStore::replay(const std::vector<EditFootprint::Event>& events,
                                            Inserted inserted, Removed removed) {
    std::vector<int> changed;
    for (const EditFootprint::Event& e : events) {
        switch (e.step) {
        case EditFootprint::Step::Change:
            break;
        case EditFootprint::Step::Insert:
            inserted(e.at);
            for (int& c : changed) {
                c += c >= e.at ? 1 : 0;
            }
            break;
        case EditFootprint::Step::Remove:
            removed(e.at);
            std::erase(changed, e.at);
            for (int& c : changed) {
                c -= c > e.at ? 1 : 0;
            }
            continue;
        }
        const auto it = std::lower_bound(changed.begin(), changed.end(), e.at);
        if (it == changed.end() || *it != e.at) {
            changed.insert(it, e.at);
        }
    }
    return changed;
}

void EditFootprint::syndromeEvent(Step step, int row, int last) {
    if (row < 1 || row > last) {
        wide_ = true; // out of range: the change is not what was declared
        return;
    }
    syndromeEvents_.push_back({step, row});
    if (step != Step::Insert) {
        oldNames_.push_back(kb_.syndrome(row).name);
    }
    syndromes_ += step == Step::Insert ? 1 : step == Step::Remove ? -1 : 0;
}

void EditFootprint::dictionaryEvent(Step step, int position, int last) {
    if (position < 1 || position > last) {
        wide_ = true;
        return;
    }
    dictionaryEvents_.push_back({step, position});
    if (step != Step::Insert) {
        const Finding& entry = kb_.dictionary[static_cast<std::size_t>(position - 1)];
        oldCodes_.push_back(entry.code);
        oldTexts_.push_back(entry.text);
    }
    entries_ += step == Step::Insert ? 1 : step == Step::Remove ? -1 : 0;
}

void EditFootprint::willChangeSyndrome(int row) {
    syndromeEvent(Step::Change, row, syndromes_);
}
void EditFootprint::willRemoveSyndrome(int row) {
    syndromeEvent(Step::Remove, row, syndromes_);
}
void EditFootprint::insertedSyndrome(int row) {
    syndromeEvent(Step::Insert, row, syndromes_ + 1);
}
void EditFootprint::willChangeDictionaryEntry(int position) {
    dictionaryEvent(Step::Change, position, entries_);
}
void EditFootprint::willRemoveDictionaryEntry(int position) {
    dictionaryEvent(Step::Remove, position, entries_);
}
void EditFootprint::insertedDictionaryEntry(int position) {
    dictionaryEvent(Step::Insert, position, entries_ + 1);
}

void KnowledgeBaseStore::insertSyndrome(int row, Syndrome syndrome) {
    if (row < 1 || row > kb_.syndromeCount() + 1) {
        throw std::out_of_range("no syndrome row " + std::to_string(row) + " to insert at");
    }
    editDeclared([&](KnowledgeBase& kb, EditFootprint& footprint) {
        kb.syndromes.insert(kb.syndromes.begin() + (row - 1), std::move(syndrome));
        footprint.insertedSyndrome(row);
    });
}

void KnowledgeBaseStore::removeSyndrome(int row) {
    if (row < 1 || row > kb_.syndromeCount()) {
        throw std::out_of_range("no syndrome row " + std::to_string(row) + " to remove");
    }
    editDeclared([&](KnowledgeBase& kb, EditFootprint& footprint) {
        footprint.willRemoveSyndrome(row);
        kb.syndromes.erase(kb.syndromes.begin() + (row - 1));
    });
}

void KnowledgeBaseStore::replace(KnowledgeBase kb) {
    kb_ = std::move(kb);
    checkpoint_.reset();
    reindex();
    ++revision_;
    savedRevision_ = revision_;
}

void KnowledgeBaseStore::markSaved() {
    savedRevision_ = revision_;
    if (checkpoint_ && checkpoint_->revision != revision_) {
        takeCheckpoint();
    } else if (checkpoint_) {
        checkpoint_->saved = true;
    }
}

void KnowledgeBaseStore::takeCheckpoint() {
    checkpoint_ = Checkpoint{kb_, revision_, revision_ == savedRevision_};
}

bool KnowledgeBaseStore::restoreCheckpoint() {
    if (!checkpoint_) {
        return false;
    }
    Checkpoint back = std::move(*checkpoint_);
    checkpoint_.reset();
    if (back.revision == revision_) {
        return true; // nothing changed since it was taken
    }
    kb_ = std::move(back.kb);
    reindex();
    // A new revision either way, so no older revision number can pass for this state.
    ++revision_;
    if (back.saved) {
        savedRevision_ = revision_;
    }
    return true;
}

void KnowledgeBaseStore::afterChange() {
    reindex();
    ++revision_;
    assert(revision_ != savedRevision_); // a change is never mistaken for the saved state
}

void KnowledgeBaseStore::afterChange(const EditFootprint& footprint) {
    // A declaration that does not add up to the tables as they are is not trusted.
    const bool sizesAsDeclared = footprint.syndromes_ == kb_.syndromeCount() &&
                                 footprint.entries_ == static_cast<int>(kb_.dictionary.size());
    const bool narrow = !footprint.wide_ && sizesAsDeclared &&
                        footprint.dictionaryEvents_.size() <= 4 * kMostStructuralSteps &&
                        updateSyndromeIndexes(footprint);
    if (!narrow) {
        afterChange();
        return;
    }
    updateDictionaryIndexes(footprint);
    ++revision_;
    assert(revision_ != savedRevision_);
    assert(occurrences_.matchesSizesOf(kb_));
}

bool KnowledgeBaseStore::updateSyndromeIndexes(const EditFootprint& footprint) {
    const auto& events = footprint.syndromeEvents_;
    const auto structural = static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(), [](const EditFootprint::Event& e) {
            return e.step != EditFootprint::Step::Change;
        }));
    if (structural > kMostStructuralSteps || events.size() - structural > mostChangedBlocks(kb_)) {
        return false;
    }
    // Insertions and removals move the rows after them in every index at once; the
    // blocks of changed and inserted rows are indexed afresh once all steps are known.
    const std::vector<int> changed = replay(
        events,
        [&](int row) {
            index_.syndromeInserted(row);
            occurrences_.syndromeInserted(row);
        },
        [&](int row) {
            occurrences_.syndromeRemoved(row, index_.indexedCodes(row));
            index_.syndromeRemoved(row);
        });
    std::vector<std::string> names = footprint.oldNames_;
    for (const int row : changed) {
        occurrences_.syndromeChanged(kb_, row, index_.indexedCodes(row));
        names.push_back(kb_.syndrome(row).name);
    }
    index_.syndromesChanged(kb_, changed);
    sortDistinct(names);
    const std::vector<std::vector<int>> rows = rowsBearing(kb_, names);
    index_.namesChanged(names, rows);
    occurrences_.namesChanged(names, rows);
    return true;
}

void KnowledgeBaseStore::updateDictionaryIndexes(const EditFootprint& footprint) {
    const std::vector<int> changed = replay(
        footprint.dictionaryEvents_,
        [&](int position) {
            index_.dictionaryEntryInserted(position);
            occurrences_.dictionaryEntryInserted(position);
        },
        [&](int position) {
            index_.dictionaryEntryRemoved(position);
            occurrences_.dictionaryEntryRemoved(position);
        });
    std::vector<FindingCode> codes = footprint.oldCodes_;
    std::vector<std::string> texts = footprint.oldTexts_;
    for (const int position : changed) {
        const Finding& entry = kb_.dictionary[static_cast<std::size_t>(position - 1)];
        codes.push_back(entry.code);
        texts.push_back(entry.text);
    }
    sortDistinct(codes);
    sortDistinct(texts);
    if (!codes.empty()) {
        index_.dictionaryCodesChanged(kb_, codes);
        occurrences_.dictionaryTextsChanged(kb_, texts);
    }
}

void KnowledgeBaseStore::reindex() {
    index_.rebuild(kb_);
    occurrences_.rebuild(kb_);
    // The indexes describe exactly the tables they were built from.
    assert(occurrences_.matchesSizesOf(kb_));
    assert(kb_.syndromes.empty() || index_.syndromeRow(kb_.syndromes.front().name) == 1);
}

} // namespace velm
