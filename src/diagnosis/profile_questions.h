#pragma once
// The profile question's title and place, its wording as the report gives it, and the
// elimination message shared by profile groups and ordinary findings.

#include "kb/box_titles.h"
#include "kb/profile_groups.h"

#include <span>
#include <string>

namespace velm {

// Pre-filled reply and place of the profile question and the NF-I question (their title
// is kProfileQuestionTitle).
inline constexpr const char* kProfileQuestionDefault = " 1";
inline constexpr int kProfileQuestionLeftTwips = 7500;
inline constexpr int kProfileQuestionTopTwips = 5000;

// The reason a candidate is removed: for a profile code, the reason of `option` (the
// option whose code the candidate holds at 99%); for any other code (option 0),
// "Must have " and the finding's reason text.
std::string eliminationReason(FindingCode code, int option, const std::string& reasonText);

// "I want to remove <name> from my list because: ... Patients with <name> Syndrome ..."
std::string eliminationMessageText(const std::string& candidateName, const std::string& reason);

// A profile question in one line, without the colon that leads to its options, and its
// options' names (the skip option last), as the question's box words them.
struct ProfileWording {
    const char* question;
    std::span<const char* const> options;
};
ProfileWording profileWording(ProfileGroupId id);

} // namespace velm
