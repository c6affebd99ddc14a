#include "kb/knowledge_base_store.h"

#include <cassert>

namespace velm {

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

void KnowledgeBaseStore::reindex() {
    index_.rebuild(kb_);
    occurrences_.rebuild(kb_);
    // The indexes describe exactly the tables they were built from.
    assert(occurrences_.matchesSizesOf(kb_));
    assert(kb_.syndromes.empty() || index_.syndromeRow(kb_.syndromes.front().name) == 1);
}

} // namespace velm
