#include "kb/syndrome_table_ops.h"

#include "kb/text_encoding.h"

#include <cmath>

namespace velm {

namespace {
std::size_t at(int row) {
    return static_cast<std::size_t>(row - 1);
}

std::vector<std::string> firstRows(const Column& column, int count) {
    std::vector<std::string> rows;
    for (int row = 1; row <= count; ++row) {
        rows.push_back(at(row) < column.size() ? column[at(row)] : std::string());
    }
    return rows;
}

// Rows 1..rows.size() of the column are replaced; rows past them keep what they held.
void overwriteRows(Column& column, const std::vector<std::string>& rows) {
    if (column.size() < rows.size()) {
        column.resize(rows.size());
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        column[i] = rows[i];
    }
}
} // namespace

CaptureRecord GetSS(const KnowledgeBase& kb, int s, const std::string& name) {
    const Syndrome& row = kb.syndrome(s);
    CaptureRecord capture;
    capture.mim = row.mim;
    capture.auxiliary = row.auxiliary;
    capture.weightTotal = row.weightTotal;
    capture.pictureEnd = static_cast<std::int16_t>(row.effectivePictureEnd());
    capture.referenceEnd = static_cast<std::int16_t>(row.effectiveReferenceEnd());
    // The block is the one of the syndrome bearing `name` (names are unique).
    const int blockOwner = kb.findSyndromeByName(name);
    const Syndrome& owner = blockOwner > 0 ? kb.syndrome(blockOwner) : row;
    capture.block = owner.findings;
    capture.block.push_back({kEndMarkerCode, -9, -9});
    capture.pictureRows = firstRows(row.pictureColumn, capture.pictureEnd);
    capture.referenceRows = firstRows(row.referenceColumn, capture.referenceEnd);
    return capture;
}

BinarySearchResult BinarySearch(const KnowledgeBase& kb, const std::string& name) {
    BinarySearchResult result;
    int lo = 1;
    int hi = kb.syndromeCount();
    while (hi >= lo) {
        const int mid = static_cast<int>(std::nearbyint((lo + hi) / 2.0));
        const std::string& here = kb.syndrome(mid).name;
        if (here == name) {
            result.foundRow = mid;
            return result;
        }
        // Character codes compare as unsigned bytes.
        if (std::string_view(name).compare(here) < 0) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    result.highBound = hi;
    result.lowBound = lo;
    return result;
}

int Insertionsort(KnowledgeBase& kb, const std::string& name) {
    int r = kb.syndromeCount() + 1;
    for (int row = 1; row <= kb.syndromeCount(); ++row) {
        if (compareUpperCase1252(kb.syndrome(row).name, name) >= 0) {
            r = row;
            break;
        }
    }
    Syndrome added;
    added.name = name;
    kb.syndromes.insert(kb.syndromes.begin() + (r - 1), std::move(added));
    return r;
}

void AllocateData(KnowledgeBase& kb, int p, std::int32_t newMim) {
    Syndrome& s = kb.syndrome(p);
    s.mim = newMim;
    s.auxiliary = 0;
    s.weightTotal = 101;
    s.pictureEnd = kEmptyListEndIndex;
    s.referenceEnd = kEmptyListEndIndex;
    overwriteRows(s.pictureColumn, {s.name, "END"});
    overwriteRows(s.referenceColumn, {s.name, "END"});
}

void AllocateData(KnowledgeBase& kb, int p, const CaptureRecord& captured) {
    Syndrome& s = kb.syndrome(p);
    s.mim = captured.mim;
    s.auxiliary = captured.auxiliary;
    s.weightTotal = captured.weightTotal;
    s.pictureEnd = captured.pictureEnd;
    s.referenceEnd = captured.referenceEnd;
    overwriteRows(s.pictureColumn, captured.pictureRows);
    overwriteRows(s.referenceColumn, captured.referenceRows);
}

void AllocateS_S(KnowledgeBase& kb, int p) {
    kb.syndrome(p).findings.clear();
}

void WriteOSS(KnowledgeBase& kb, int p, const CaptureRecord& captured) {
    auto& findings = kb.syndrome(p).findings;
    findings.clear();
    for (const SyndromeFinding& f : captured.block) {
        if (f.code == kEndMarkerCode && f.percent == -9 && f.value == -9) {
            break;
        }
        findings.push_back(f);
    }
}

bool DeleteSynd(KnowledgeBase& kb, const std::string& name) {
    const int row = kb.findSyndromeByName(name);
    if (row == 0) {
        return false;
    }
    kb.syndromes.erase(kb.syndromes.begin() + (row - 1));
    return true;
}

int addNewSyndrome(KnowledgeBase& kb, const std::string& name, std::int32_t mim) {
    const int p = Insertionsort(kb, name);
    AllocateData(kb, p, mim);
    AllocateS_S(kb, p);
    return p;
}

int moveRenamedSyndrome(KnowledgeBase& kb, int oldRow, const std::string& newName) {
    const std::string oldName = kb.syndrome(oldRow).name;
    const CaptureRecord captured = GetSS(kb, oldRow, oldName);
    const int p = Insertionsort(kb, newName);
    AllocateData(kb, p, captured);
    WriteOSS(kb, p, captured);
    DeleteSynd(kb, oldName);
    // The old row was removed; the new one moved up when it lay after it.
    return kb.findSyndromeByName(newName);
}

} // namespace velm
