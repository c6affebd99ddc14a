#include "diagnosis/profile_questions.h"

namespace velm {

namespace {

constexpr const char* kLateralityOptions[] = {"Unilateral", "Bilateral", "skip"};
constexpr const char* kSexOptions[] = {"Female", "Male", "skip"};
constexpr const char* kSquintOptions[] = {"Estropia", "Exotropia", "Skip"};
constexpr const char* kProgressionOptions[] = {"Ocular findings non-progressive",
                                               "Ocular findings progressive", "skip"};
constexpr const char* kInheritanceOptions[] = {
    "Autosomal recessive", "Autosomal dominant", "X-linked recessive", "X-linked dominent",
    "Mitochondrial",       "Sporadic",           "Not known/skip"};
constexpr const char* kRefractionOptions[] = {"Myopia/high myopia", "Hypermetropia", "Astigmatism",
                                              "Anisometropia",      "Emmetropia",    "Skip"};
constexpr const char* kVisualAcuityOptions[] = {"Good (6/12 or better)", "Fair (6/15-6/24)",
                                                "Poor (6/36-CF)", "Blind/very poor (worse than CF)",
                                                "Skip"};
constexpr const char* kAgeOptions[] = {"Birth",
                                       "Infancy - first year of life",
                                       "Early Childhood (2-9 years)",
                                       "Late Childhood (10-16 years)",
                                       "Adulthood",
                                       "Skip"};

// In the order of ProfileGroupId.
constexpr ProfileWording kWordings[kProfileGroupCount] = {
    {"Which eye is affected?", kLateralityOptions},
    {"What is the sex of your patient?", kSexOptions},
    {"Does the patient has?", kSquintOptions},
    {"Does the patient has?", kProgressionOptions},
    {"What is the mode of inheritance in your patient?", kInheritanceOptions},
    {"Does the patient has?", kRefractionOptions},
    {"What is the best corrected visual acuity?", kVisualAcuityOptions},
    {"What is the age of ONSET of the disease?", kAgeOptions},
    {"What is the age of first ATTENDANCE?", kAgeOptions},
};

} // namespace

ProfileWording profileWording(ProfileGroupId id) {
    return kWordings[static_cast<std::size_t>(id)];
}

std::string eliminationReason(FindingCode code, int option, const std::string& reasonText) {
    const ProfileGroup* group = profileGroupOf(code);
    if (group == nullptr || option < 1 ||
        option > static_cast<int>(group->eliminationReasons.size())) {
        return "Must have " + reasonText;
    }
    return group->eliminationReasons[static_cast<std::size_t>(option - 1)];
}

std::string eliminationMessageText(const std::string& candidateName, const std::string& reason) {
    return "I want to remove " + candidateName + " from my list because:\r\n\r\nPatients with " +
           candidateName + " Syndrome\r\n\r\n" + reason;
}

} // namespace velm
