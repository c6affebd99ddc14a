#pragma once
// The one owner of the knowledge base in memory and of every index derived from it.
// Reads are const; every change goes through edit(), which keeps the indexes equal to
// freshly built ones and counts a revision. "Unsaved changes" is derived from the
// revision against the last one saved, so no caller has a flag to remember.

#include "kb/finding_occurrences.h"
#include "kb/kb_index.h"
#include "kb/knowledge_base.h"

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

namespace velm {

class KnowledgeBaseStore {
  public:
    KnowledgeBaseStore() { reindex(); }
    explicit KnowledgeBaseStore(KnowledgeBase kb) : kb_(std::move(kb)) { reindex(); }
    KnowledgeBaseStore(const KnowledgeBaseStore&) = delete;
    KnowledgeBaseStore& operator=(const KnowledgeBaseStore&) = delete;

    const KnowledgeBase& kb() const { return kb_; }
    const KnowledgeBaseIndex& index() const { return index_; }
    const FindingOccurrenceIndex& occurrences() const { return occurrences_; }

    // Puts freshly loaded tables in place: they count as saved. Drops a checkpoint.
    void replace(KnowledgeBase kb);

    // Applies `change` to the tables, then brings the indexes up to date and counts a
    // revision. Returns what `change` returns.
    template <typename Change> decltype(auto) edit(Change&& change) {
        struct Reindex {
            KnowledgeBaseStore& store;
            ~Reindex() { store.afterChange(); }
        } reindexWhenDone{*this};
        return std::forward<Change>(change)(kb_);
    }

    std::uint64_t revision() const { return revision_; }
    bool hasUnsavedChanges() const { return revision_ != savedRevision_; }
    // The tables as they are now are the ones on disk. A checkpoint held now moves to
    // them: what was saved is never taken back.
    void markSaved();

    // A checkpoint remembers the tables as they are now, so that a way out that drops
    // changes can bring them back whole (findings, totals, lists, dictionary). One is
    // held at a time; taking one replaces the last.
    void takeCheckpoint();
    bool hasCheckpoint() const { return checkpoint_.has_value(); }
    // Puts the remembered tables back and lets the checkpoint go. They count as saved
    // exactly when they were saved when remembered. False when no checkpoint is held.
    bool restoreCheckpoint();
    void dropCheckpoint() { checkpoint_.reset(); }

  private:
    void afterChange();
    void reindex();

    KnowledgeBase kb_;
    KnowledgeBaseIndex index_;
    FindingOccurrenceIndex occurrences_;
    std::uint64_t revision_ = 0;
    std::uint64_t savedRevision_ = 0;

    struct Checkpoint {
        KnowledgeBase kb;
        std::uint64_t revision = 0;
        bool saved = false;
    };
    std::optional<Checkpoint> checkpoint_;
};

} // namespace velm
