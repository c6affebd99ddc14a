// velm-kb: the command-line companion of VELM for knowledge-base files.

#include "command.h"
#include "exit_codes.h"

#include "kb/keys.h"
#include "kb/version.h"

#include <algorithm>
#include <csignal>
#include <iomanip>
#include <iostream>

namespace velm::tool {

namespace {
std::vector<Command>& registry() {
    static std::vector<Command> commands;
    return commands;
}

void printUsage(std::ostream& out) {
    out << "usage: velm-kb COMMAND [ARGS...]\n       velm-kb --version\n\ncommands:\n";
    auto commands = registeredCommands();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return a.name < b.name; });
    for (const auto& c : commands) {
        out << "  " << c.name << " " << c.synopsis << "\n      " << c.summary << "\n";
    }
    out << "\nexit codes:\n"
           "  0   success\n"
           "  1   check: loaded with inconsistencies; find, listing: no syndrome found\n"
           "  2   input file missing, unreadable or not a VELM database\n"
           "  3   the database is corrupted (a table bound is exceeded)\n"
           "  4   the database stops loading (a text where a number must stand, a cut-off "
           "record)\n"
           "  5   the output file could not be written (or a save was refused)\n"
           "  6   merge: cannot be merged; freetext set: the body contains !Z!\n"
           "  64  wrong arguments, or a key of the wrong length in the environment\n"
           "  65  build, lint, seal-freetext: the sources are invalid\n"
           "Every command lists the exit codes it uses: velm-kb COMMAND --help.\n"
           "\nKeys come from VELM_DATABASE_KEY, VELM_FREETEXT_KEY and VELM_PICTURE_KEY when "
           "set, as in the program.\n";
}
void printCommandHelp(const Command& command, std::ostream& out) {
    out << "usage: velm-kb " << command.name << " " << command.synopsis << "\n"
        << command.summary << "\n";
    const std::vector<ExitCodeMeaning> codes = exitCodesOf(command.name);
    if (!codes.empty()) {
        out << "exit codes:\n";
        for (const ExitCodeMeaning& c : codes) {
            out << "  " << std::left << std::setw(4) << c.code << c.meaning << "\n";
        }
    }
}

bool asksForHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}
} // namespace

void registerCommand(Command command) {
    registry().push_back(std::move(command));
}
const std::vector<Command>& registeredCommands() {
    return registry();
}

} // namespace velm::tool

int main(int argc, char** argv) {
    using namespace velm::tool;
    // A write beyond the file-size limit (ulimit -f) must fail with EFBIG and be reported
    // like a full disk, not end the process halfway through a temporary file.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "velm-kb " << velm::velmVersion() << "\n";
        return kExitOk;
    }
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printUsage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? kExitUsage : kExitOk;
    }
    if (const auto problem = velm::keyOverrideProblem()) {
        std::cerr << "velm-kb: " << *problem << "\n";
        return kExitUsage;
    }
    for (const auto& command : registeredCommands()) {
        if (command.name == args[0]) {
            std::vector<std::string> rest(args.begin() + 1, args.end());
            if (std::any_of(rest.begin(), rest.end(), asksForHelp)) {
                printCommandHelp(command, std::cout);
                return kExitOk;
            }
            return command.run(rest, std::cout, std::cerr);
        }
    }
    std::cerr << "velm-kb: unknown command '" << args[0] << "'\n";
    printUsage(std::cerr);
    return kExitUsage;
}
