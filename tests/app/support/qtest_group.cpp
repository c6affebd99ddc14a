#include "qtest_group.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace velm::test {

namespace {
std::map<std::string, QtTestMain>& registry() {
    static std::map<std::string, QtTestMain> tests;
    return tests;
}

std::string stemOf(const char* sourceFile) {
    std::string name(sourceFile);
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}
} // namespace

bool registerQtTest(const char* sourceFile, QtTestMain main) {
    const bool fresh = registry().emplace(stemOf(sourceFile), main).second;
    if (!fresh) {
        std::fprintf(stderr, "two test files are named %s\n", stemOf(sourceFile).c_str());
        std::abort();
    }
    return true;
}

int runRegisteredQtTest(int argc, char** argv) {
    const auto test = argc >= 2 ? registry().find(argv[1]) : registry().end();
    if (test == registry().end()) {
        std::fprintf(stderr, "usage: %s TEST [Qt Test arguments]\nTESTs:", argv[0]);
        for (const auto& [name, main] : registry()) {
            std::fprintf(stderr, " %s", name.c_str());
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    // The test sees the program's name followed by its own arguments.
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    return test->second(static_cast<int>(args.size()) - 1, args.data());
}

} // namespace velm::test

int main(int argc, char** argv) {
    return velm::test::runRegisteredQtTest(argc, argv);
}
