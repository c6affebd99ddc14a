#include "diagnosis/profile_questions.h"

namespace velm {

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
