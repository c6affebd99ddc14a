#pragma once
// The diagnosis message that ends questioning: certainty percents, their order and the
// texts of its forms.

#include <cstdint>
#include <string>
#include <vector>

namespace velm {

struct DiagnosisCandidate {
    std::string name;
    std::int16_t score = 0;
    std::int16_t maximum = 0;
    std::int16_t percent = 0;
    bool operator==(const DiagnosisCandidate&) const = default;
};

// The integer part (towards minus infinity) of score / maximum * 100, at most 100. A
// maximum of 0 or below gives no certainty at all: 0.
std::int16_t certaintyPercent(std::int16_t score, std::int16_t maximum);

// Highest percent first; equal percents keep their order (a neighbour moves up only when
// it is strictly higher).
void sortByCertainty(std::vector<DiagnosisCandidate>& candidates);

// The message of the ordinary form, or nothing when no candidate has a name and a
// percent above 0.
struct DiagnosisMessage {
    std::string text;
    std::string title;
    bool informationIcon = false;
};
DiagnosisMessage diagnosisMessage(const std::vector<DiagnosisCandidate>& sorted);
DiagnosisMessage decisiveDiagnosisMessage(const std::string& name, const std::string& reason);
DiagnosisMessage noCandidateLeftMessage();

} // namespace velm
