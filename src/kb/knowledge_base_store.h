#pragma once
// The one owner of the knowledge base in memory and of every index derived from it.
// Reads are const; every change goes through edit() or one of its narrow variants,
// which keep the indexes equal to freshly built ones and count a revision. "Unsaved
// changes" is derived from the revision against the last one saved, so no caller has a
// flag to remember.
//
// edit() rebuilds every index, which suits rare, wide changes. The narrow variants are
// told which syndromes and dictionary entries a change touches (EditFootprint) and bring
// only their part of the indexes up to date, so an edit of one syndrome costs about as
// much as that syndrome, not the whole database.

#include "kb/finding_occurrences.h"
#include "kb/kb_index.h"
#include "kb/knowledge_base.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace velm {

// What a narrow edit says it does to the tables, step by step. Rows and positions are
// 1-based and counted as the tables stand at the moment of the call: a change or a
// removal is declared before it is made (the footprint notes the name, code and text
// the row or entry held), an insertion after it. Anything else the change does to the
// syndromes or the dictionary must be declared too; the change log is not indexed.
class EditFootprint {
  public:
    void willChangeSyndrome(int row);
    void willRemoveSyndrome(int row);
    void insertedSyndrome(int row);
    void willChangeDictionaryEntry(int position);
    void willRemoveDictionaryEntry(int position);
    void insertedDictionaryEntry(int position);
    // The change goes beyond what can be declared: every index is rebuilt.
    void touchesEverything() { wide_ = true; }

  private:
    friend class KnowledgeBaseStore;
    explicit EditFootprint(const KnowledgeBase& kb) : kb_(kb) {}

    enum class Step { Change, Insert, Remove };
    struct Event {
        Step step;
        int at;
    };
    void syndromeEvent(Step step, int row, int last);
    void dictionaryEvent(Step step, int position, int last);

    const KnowledgeBase& kb_;
    // The row count and dictionary size as the declared steps leave them, so that a
    // declaration out of range is caught as it is made.
    int syndromes_ = kb_.syndromeCount();
    int entries_ = static_cast<int>(kb_.dictionary.size());
    std::vector<Event> syndromeEvents_;
    std::vector<Event> dictionaryEvents_;
    std::vector<std::string> oldNames_;
    std::vector<FindingCode> oldCodes_;
    std::vector<std::string> oldTexts_;
    bool wide_ = false;
};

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

    // Applies `change(kb, footprint)`, which declares in `footprint` what it does to the
    // tables; the indexes are then brought up to date for those parts only, and a
    // revision is counted. A change that throws leaves every index rebuilt.
    template <typename Change> decltype(auto) editDeclared(Change&& change) {
        struct Upkeep {
            KnowledgeBaseStore& store;
            EditFootprint footprint;
            int exceptions = std::uncaught_exceptions();
            ~Upkeep() {
                if (std::uncaught_exceptions() > exceptions) {
                    footprint.touchesEverything();
                }
                store.afterChange(footprint);
            }
        } upkeep{*this, EditFootprint(kb_)};
        return std::forward<Change>(change)(kb_, upkeep.footprint);
    }

    // `change(syndrome)` on the syndrome at `row` (its name included). Returns what
    // `change` returns.
    template <typename Change> decltype(auto) editSyndrome(int row, Change&& change) {
        return editDeclared([&](KnowledgeBase& kb, EditFootprint& footprint) -> decltype(auto) {
            footprint.willChangeSyndrome(row);
            return std::forward<Change>(change)(kb.syndrome(row));
        });
    }
    // Puts `syndrome` in at `row` (1 .. count + 1); later rows move down by one.
    void insertSyndrome(int row, Syndrome syndrome);
    // Takes the syndrome at `row` out; later rows move up by one.
    void removeSyndrome(int row);
    // `change(kb)` takes the syndrome at `row` out and puts one in (itself, changed) at
    // the row it returns, counted without the removed one.
    template <typename Change> int moveSyndrome(int row, Change&& change) {
        return editDeclared([&](KnowledgeBase& kb, EditFootprint& footprint) {
            footprint.willRemoveSyndrome(row);
            const int to = std::forward<Change>(change)(kb);
            footprint.insertedSyndrome(to);
            return to;
        });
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
    void afterChange(const EditFootprint& footprint);
    void reindex();
    // Brings the indexes up to date for what `footprint` declares; false when it
    // declares too much for that to pay, and nothing was done.
    bool updateSyndromeIndexes(const EditFootprint& footprint);
    void updateDictionaryIndexes(const EditFootprint& footprint);
    template <typename Inserted, typename Removed>
    static std::vector<int> replay(const std::vector<EditFootprint::Event>& events,
                                   Inserted inserted, Removed removed);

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
