#pragma once
// The nine profile groups (laterality, sex, squint, ...): findings that describe the
// patient's profile rather than a sign, each group asked as one multiple-choice question
// per run. The knowledge base's checks and the questioning share this table.

#include "kb/knowledge_base.h"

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

} // namespace velm
