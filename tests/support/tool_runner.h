#pragma once
// Runs the built velm-kb program with arguments and captures what it prints.

#include <string>
#include <vector>

namespace velm::test {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Arguments are passed as they are (no shell); `environment` entries are "NAME=value".
ToolRun runVelmKb(const std::vector<std::string>& args,
                  const std::vector<std::string>& environment = {});

}  // namespace velm::test
