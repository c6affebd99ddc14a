#pragma once
// The walk of a writer under faults: a run that fails nothing counts the file calls the
// writer makes (kb/file_calls.h); then, for each N, a fresh fixture is written with its
// N-th call failing, and afterwards the directory must hold exactly what it held before
// (the old file byte for byte, no temporary file, no backup), the user must have been
// told once, naming the file and the system's reason, and an in-memory state must
// still say "unsaved". Last, the write succeeds once nothing fails.
//
// Header-only and framework-free, so that the core tests (GoogleTest) and the screen
// tests (Qt Test) walk their writers alike; it returns what went wrong, one line each.

#include "kb/atomic_file.h"
#include "kb/file_calls.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace velm::test {

// What one run of a writer showed.
struct WriterRun {
    bool failed = false;
    std::vector<std::string> messages; // what the user was told, one entry a box or line
    std::optional<bool> unsaved;       // where the writer has an in-memory state
    long calls = 0;                    // file calls made while armed
    bool fired = false;                // whether the planned failure was injected
};

struct WriterUnderFaults {
    std::string name;
    // Makes a fresh fixture and returns the directory the writer writes in.
    std::function<std::filesystem::path()> setUp;
    // Runs the writer once with `plan` armed.
    std::function<WriterRun(const faultInjection::FaultPlan& plan)> run;
    // The file the failure sentence must name.
    std::string namedFile;
};

// Runs `write` in this process with `plan` armed; `write` fills in the rest.
inline WriterRun runArmed(const faultInjection::FaultPlan& plan,
                          const std::function<void(WriterRun&)>& write) {
    WriterRun run;
    faultInjection::arm(plan);
    write(run);
    run.fired = faultInjection::fired();
    run.calls = faultInjection::disarm();
    return run;
}

// Every file below `dir` (relative name → bytes).
inline std::map<std::string, std::string> directoryBytes(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = std::filesystem::relative(it->path(), dir).string();
        if (it->is_directory(ec)) {
            files[name + "/"] = "";
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[name] = bytes.str();
    }
    return files;
}

inline std::string changesBetween(const std::map<std::string, std::string>& before,
                                  const std::map<std::string, std::string>& after) {
    std::string changes;
    for (const auto& [name, bytes] : after) {
        const auto old = before.find(name);
        if (old == before.end()) {
            changes += " new file " + name + ";";
        } else if (old->second != bytes) {
            changes += " " + name + " changed;";
        }
    }
    for (const auto& [name, bytes] : before) {
        if (after.count(name) == 0) {
            changes += " " + name + " gone;";
        }
    }
    return changes;
}

// The errno the N-th failure injects: a failing disk and a full one, by turns.
inline int walkError(long n) {
    return n % 2 == 1 ? EIO : ENOSPC;
}

// Walks `writer`; `calls` receives the number of file calls of a run that fails nothing.
inline std::vector<std::string> walkUnderFaults(const WriterUnderFaults& writer, long& calls) {
    std::vector<std::string> problems;
    auto problem = [&](long n, const std::string& what) {
        problems.push_back(writer.name + ", call " + std::to_string(n) + " failing: " + what);
    };

    const std::filesystem::path counted = writer.setUp();
    const auto untouched = directoryBytes(counted);
    const WriterRun clean = writer.run({});
    calls = clean.calls;
    if (clean.failed || calls == 0 || changesBetween(untouched, directoryBytes(counted)).empty()) {
        problem(0, "the run without faults did not write (" + std::to_string(calls) + " calls)");
        return problems;
    }

    for (long n = 1; n <= calls; ++n) {
        const std::filesystem::path dir = writer.setUp();
        const auto before = directoryBytes(dir);
        const int error = walkError(n);
        const WriterRun run = writer.run({n, error, 0});
        if (!run.fired) {
            problem(n, "the writer made fewer calls than the run without faults");
            continue;
        }
        if (!run.failed) {
            problem(n, "reported success");
        }
        if (const std::string changes = changesBetween(before, directoryBytes(dir));
            !changes.empty()) {
            problem(n, "the directory changed:" + changes);
        }
        if (run.messages.size() != 1) {
            problem(n, "told the user " + std::to_string(run.messages.size()) + " times");
        }
        for (const std::string& message : run.messages) {
            if (message.find(writer.namedFile) == std::string::npos ||
                message.find(systemErrorText(error)) == std::string::npos) {
                problem(n, "the message does not name " + writer.namedFile + " and \"" +
                               systemErrorText(error) + "\": " + message);
            }
        }
        if (run.unsaved && !*run.unsaved) {
            problem(n, "the changes no longer count as unsaved");
        }
    }

    const std::filesystem::path dir = writer.setUp();
    const auto before = directoryBytes(dir);
    const WriterRun last = writer.run({calls + 1, EIO, 0});
    if (last.failed || last.fired || last.calls != calls ||
        changesBetween(before, directoryBytes(dir)).empty() || (last.unsaved && *last.unsaved)) {
        problem(calls + 1, "the write did not succeed once nothing failed");
    }
    return problems;
}

} // namespace velm::test
