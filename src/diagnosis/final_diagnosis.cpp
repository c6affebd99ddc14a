#include "diagnosis/final_diagnosis.h"

#include "kb/box_titles.h"
#include "kb/number_format.h"

#include <algorithm>
#include <cmath>

namespace velm {

namespace {
constexpr const char* kHeading = "FROM YOUR REPLIES,\r\nTHE MOST LIKELY DIAGNOSIS IS:\r\n\r\n";
constexpr const char* kFooter = "Press OK to return to Main Menu";
} // namespace

std::int16_t certaintyPercent(std::int16_t score, std::int16_t maximum) {
    if (maximum <= 0) {
        return 0;
    }
    const double percent = std::floor(static_cast<double>(score) / maximum * 100.0);
    return roundToInt16(std::min(percent, 100.0));
}

void sortByCertainty(std::vector<DiagnosisCandidate>& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const DiagnosisCandidate& a, const DiagnosisCandidate& b) {
                         return a.percent > b.percent;
                     });
}

DiagnosisMessage diagnosisMessage(const std::vector<DiagnosisCandidate>& sorted) {
    std::string lines;
    for (const DiagnosisCandidate& candidate : sorted) {
        if (candidate.name.empty() || candidate.percent <= 0) {
            continue;
        }
        lines += candidate.name;
        lines += "  SCORING...";
        lines += blankSigned(static_cast<long long>(candidate.percent));
        lines += "%\r\n";
    }
    if (lines.empty()) {
        return {"From The Score Resulting From Your Replies,\r\n\r\nSorry, I Cann't Achieve Any "
                "Definite Diagnosis",
                "", false};
    }
    return {kHeading + lines + "\r\n\r\n" + kFooter, kExpertSystemTitle, true};
}

DiagnosisMessage decisiveDiagnosisMessage(const std::string& name, const std::string& reason) {
    return {kHeading + name + "  SCORING... 100%\r\n\r\nBecause " + reason +
                " is only seen in this syndrome\r\n\r\n" + kFooter,
            kExpertSystemTitle, true};
}

DiagnosisMessage noCandidateLeftMessage() {
    return {"I Have No More Syndromes On My list\r\n\r\nNO DIAGNOSIS CAN BE GIVEN....", "", false};
}

} // namespace velm
