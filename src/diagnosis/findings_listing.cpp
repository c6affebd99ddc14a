#include "diagnosis/findings_listing.h"

#include "kb/number_format.h"

namespace velm {

FindingsListing listSyndromesWithFinding(const KnowledgeBase& kb,
                                         const FindingOccurrenceIndex& index,
                                         const std::string& findingText) {
    FindingsListing listing;
    const auto positions = index.dictionaryPositions(findingText);
    if (positions.empty()) {
        return listing;
    }
    const FindingCode code = kb.dictionary[static_cast<std::size_t>(positions.front() - 1)].code;
    for (const FindingOccurrence& hit : index.occurrences(code)) {
        listing.lines.push_back({kb.syndrome(hit.row).name, hit.percent, hit.value});
    }
    if (!listing.lines.empty()) {
        listing.heading = findingsListingHeading(findingText, listing.lines.size());
    }
    return listing;
}

std::string findingsListingHeading(const std::string& findingText, std::size_t syndromes) {
    return findingText + " :\r\nIs found in" + blankSigned(static_cast<long long>(syndromes)) +
           (syndromes == 1 ? " Syndrome" : " syndromes");
}

} // namespace velm
