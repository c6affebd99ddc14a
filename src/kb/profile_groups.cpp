#include "kb/profile_groups.h"

#include <array>
#include <unordered_map>

namespace velm {

namespace {

constexpr FindingCode kLateralityCodes[] = {230010, 230011};
constexpr FindingCode kSexCodes[] = {570015, 570016};
constexpr FindingCode kSquintCodes[] = {130023, 130029};
constexpr FindingCode kProgressionCodes[] = {260022, 260023};
constexpr FindingCode kInheritanceCodes[] = {570028, 570029, 570030, 570036, 570038, 570039};
// Option 2 is 210014 and option 3 is 210013: the option order, not the code order.
constexpr FindingCode kRefractionCodes[] = {210008, 210014, 210013, 210015, 210016};
constexpr FindingCode kVisualAcuityCodes[] = {210017, 210018, 210019, 210020};
constexpr FindingCode kOnsetCodes[] = {260001, 260012, 260013, 260014, 260015};
constexpr FindingCode kAttendanceCodes[] = {260016, 260017, 260018, 260019, 260020};

constexpr const char* kLateralityReasons[] = {"Must be unilateral", "Must be bilateral "};
constexpr const char* kSexReasons[] = {"Should be females", "Should be males"};
constexpr const char* kSquintReasons[] = {"Must have estropia", "Must have exotropia"};
constexpr const char* kProgressionReasons[] = {"Ocular findings must be non-progressive",
                                               "Ocular findings must be progressive"};
constexpr const char* kInheritanceReasons[] = {
    "Must have recessive inheritance",          "Must have dominant inheritance",
    "Must have X-linked recessive inheritance", "Must have X-linked dominant inheritance",
    "Must have Mitochondrial inheritance",      "Should be sporadic"};
constexpr const char* kRefractionReasons[] = {
    "Should have myopia/high myopia", "Should have hypermetropia", "Should have Astigmatism",
    "Should have anisometropia", "Should have no significant refractive errors"};
constexpr const char* kVisualAcuityReasons[] = {
    "Should have good vision(6/12 or better)", "Should have fair vision(6/15-6/24)",
    "Should have poor vision(6/36-CF)", "Should have have very poor/blind vision(worse than CF)"};
constexpr const char* kOnsetReasons[] = {
    "Must have Ocular findings start at birth", "Must have Ocular findings start in infancy",
    "Must have Ocular findings start in early Childhood (2-9 years)",
    "Must have Ocular findings start in late Childhood (10-16 years)",
    "Must have Ocular findings start in Adulthood"};
constexpr const char* kAttendanceReasons[] = {
    "Should present at birth", "Should present at Infancy",
    "Should present at Early Childhood (2-9 years)",
    "Should present at Late Childhood (10-16 years)", "Should present at Adulthood\r\n"};

constexpr const char* kCrLf = "\r\n";

// Question line, empty line, options, empty line, entry line; every line but the entry
// line ends with CR LF.
std::string promptText(const char* question, std::initializer_list<const char*> options,
                       const char* entryLine) {
    std::string text = question;
    text += kCrLf;
    text += kCrLf;
    for (const char* option : options) {
        text += option;
        text += kCrLf;
    }
    text += kCrLf;
    text += entryLine;
    return text;
}

std::string agePrompt(const char* question) {
    return promptText(question,
                      {"1. Birth", "2. Infancy - first year of life",
                       "3. Early Childhood (2-9 years)", "4. Late Childhood (10-16 years)",
                       "5. Adulthood", "6. Skip"},
                      "Enter (1-6) ");
}

const std::array<ProfileGroup, kProfileGroupCount>& groups() {
    static const std::array<ProfileGroup, kProfileGroupCount> table = {{
        {ProfileGroupId::Laterality, kLateralityCodes, kLateralityReasons,
         promptText("Which eye is affected?: ", {"1. Unilateral", "2. Bilateral", "3. skip"},
                    "Enter (1-3) ")},
        {ProfileGroupId::Sex, kSexCodes, kSexReasons,
         promptText("What is the sex of your patient?: ", {"[1] Female", "[2] Male", "[3] skip"},
                    "Enter (1-3)")},
        {ProfileGroupId::Squint, kSquintCodes, kSquintReasons,
         promptText("Does the patient has?", {"1. Estropia", "2. Exotropia", "3. Skip "},
                    "Enter (1-3) ")},
        {ProfileGroupId::Progression, kProgressionCodes, kProgressionReasons,
         promptText(
             "Does the patient has?",
             {"[1] Ocular findings non-progressive", "[2] Ocular findings progressive", "[3] skip"},
             "Enter (1-3)")},
        {ProfileGroupId::Inheritance, kInheritanceCodes, kInheritanceReasons,
         promptText("What is the mode of inheritance in your patient?: ",
                    {"1. Autosomal recessive", "2. Autosomal dominant ", "3. X-linked recessive",
                     "4. X-linked dominent ", "5. Mitochondrial", "6. Sporadic",
                     "7. Not known/skip"},
                    "Enter (1-7) ")},
        {ProfileGroupId::Refraction, kRefractionCodes, kRefractionReasons,
         promptText("Does the patient has?: ",
                    {"1. Myopia/high myopia", "2. Hypermetropia", "3. Astigmatism",
                     "4. Anisometropia", "5. Emmetropia", "6. Skip"},
                    "Enter (1-6)")},
        {ProfileGroupId::VisualAcuity, kVisualAcuityCodes, kVisualAcuityReasons,
         promptText("What is the best corrected visual acuity?: ",
                    {"1. Good (6/12 or better)", "2. Fair (6/15-6/24)", "3. Poor (6/36-CF)",
                     "4. Blind/very poor (worse than CF)", "5. Skip"},
                    "Enter (1-5) \r\n")},
        {ProfileGroupId::AgeOfOnset, kOnsetCodes, kOnsetReasons,
         agePrompt("What is the age of ONSET of the disease?: ")},
        {ProfileGroupId::AgeOfFirstAttendance, kAttendanceCodes, kAttendanceReasons,
         agePrompt("What is the age of first ATTENDANCE?: ")},
    }};
    return table;
}

const std::unordered_map<FindingCode, const ProfileGroup*>& groupByCode() {
    static const auto map = [] {
        std::unordered_map<FindingCode, const ProfileGroup*> m;
        for (const ProfileGroup& group : groups()) {
            for (const FindingCode code : group.codes) {
                m.emplace(code, &group);
            }
        }
        return m;
    }();
    return map;
}

} // namespace

const ProfileGroup* profileGroupOf(FindingCode code) {
    const auto& map = groupByCode();
    const auto it = map.find(code);
    return it == map.end() ? nullptr : it->second;
}

const ProfileGroup& profileGroup(ProfileGroupId id) {
    return groups()[static_cast<std::size_t>(id)];
}

} // namespace velm
