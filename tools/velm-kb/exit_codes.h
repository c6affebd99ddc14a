#pragma once
// The exit codes each velm-kb command can give, as its --help lists them.

#include <string>
#include <utility>
#include <vector>

namespace velm::tool {

struct ExitCodeMeaning {
    int code;
    std::string meaning;
};

// Every exit code `command` uses, in ascending order; empty for an unknown command.
std::vector<ExitCodeMeaning> exitCodesOf(const std::string& command);

} // namespace velm::tool
