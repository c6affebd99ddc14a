#include "kb/program_dir.h"

#include "kb/atomic_file.h"
#include "kb/file_bytes.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

namespace velm {

namespace fs = std::filesystem;

namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Copies `source` to `target` unless something is there already: what the user has is
// never replaced. The copy is written beside `target` and renamed into place, so that a
// failure leaves no part of a file that a later start would take as the user's own.
bool copyUnlessPresent(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) {
        return false;
    }
    const std::optional<std::string> bytes = readFileBytes(source);
    return bytes && writeFileAtomically(target, *bytes).ok;
}

fs::path userDataDir(const ProgramDirEnvironment& environment) {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
    if (!environment.xdgDataHome.empty() && fs::path(environment.xdgDataHome).is_absolute()) {
        return fs::path(environment.xdgDataHome) / "velm";
    }
    return fs::path(environment.home) / ".local" / "share" / "velm";
}

int seedDirectory(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) {
        return 0;
    }
    int copied = 0;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path source = it->path();
        const fs::path target = to / source.filename();
        const fs::file_status status = fs::symlink_status(source, ec);
        if (ec) {
            break;
        }
        if (fs::is_directory(status)) {
            copied += seedDirectory(source, target);
        } else if (fs::is_regular_file(status)) {
            if (copyUnlessPresent(source, target)) {
                ++copied;
            }
        }
        // Links and special files in the defaults are not followed or copied.
    }
    return copied;
}

} // namespace

ProgramDirEnvironment ProgramDirEnvironment::fromProcess() {
    return {environmentValue("VELM_HOME"), environmentValue("XDG_DATA_HOME"),
            environmentValue("HOME")};
}

ProgramDir ProgramDir::fromEnvironment(const fs::path& executableDir) {
    return locate(executableDir, ProgramDirEnvironment::fromProcess());
}

ProgramDir ProgramDir::locate(const fs::path& executableDir,
                              const ProgramDirEnvironment& environment) {
    if (!environment.velmHome.empty()) {
        return ProgramDir(environment.velmHome);
    }
    std::error_code ec;
    if (fs::exists(executableDir / "expert.txt", ec)) {
        return ProgramDir(executableDir);
    }
    if (environment.home.empty() && environment.xdgDataHome.empty()) {
        return ProgramDir(executableDir); // no user directory to speak of
    }
    const fs::path userDir = userDataDir(environment);
    const fs::path defaults = executableDir.parent_path() / "share" / "velm";
    if (fs::is_directory(defaults, ec)) {
        seedProgramDir(defaults, userDir);
    }
    return ProgramDir(userDir);
}

int seedProgramDir(const fs::path& defaultsDir, const fs::path& userDir) {
    std::error_code ec;
    if (!fs::is_directory(defaultsDir, ec)) {
        return 0;
    }
    return seedDirectory(defaultsDir, userDir);
}

} // namespace velm
