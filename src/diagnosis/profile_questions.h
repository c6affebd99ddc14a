#pragma once
// The nine profile groups (laterality, sex, squint, ...): findings that describe the
// patient's profile and are asked as one multiple-choice question per run, and the
// elimination message shared with ordinary findings.

#include "kb/knowledge_base.h"

#include <array>
#include <span>
#include <string>

namespace velm {

enum class ProfileGroupId {
    Laterality,
    Sex,
    Squint,
    Progression,
    Inheritance,
    Refraction,
    VisualAcuity,
    AgeOfOnset,
    AgeOfFirstAttendance,
};
inline constexpr int kProfileGroupCount = 9;

struct ProfileGroup {
    ProfileGroupId id;
    std::span<const FindingCode> codes;              // option 1 first
    std::span<const char* const> eliminationReasons; // per coded option
    std::string prompt; // the whole text of the question, options and entry line

    // The option after the last coded one.
    int skipOption() const { return static_cast<int>(codes.size()) + 1; }
};

// The group that holds `code`, or nullptr for an ordinary finding.
const ProfileGroup* profileGroupOf(FindingCode code);
const ProfileGroup& profileGroup(ProfileGroupId id);

// Title, pre-filled reply and place of the profile question and the NF-I question.
inline constexpr const char* kProfileQuestionTitle = "Exper System (VELM)";
inline constexpr const char* kProfileQuestionDefault = " 1";
inline constexpr int kProfileQuestionLeftTwips = 7500;
inline constexpr int kProfileQuestionTopTwips = 5000;

// The reason a candidate is removed: for a profile code, the reason of `option` (the
// option whose code the candidate holds at 99%); for any other code (option 0),
// "Must have " and the finding's reason text.
std::string eliminationReason(FindingCode code, int option, const std::string& reasonText);

// "I want to remove <name> from my list because: ... Patients with <name> Syndrome ..."
std::string eliminationMessageText(const std::string& candidateName, const std::string& reason);

} // namespace velm
