#pragma once
// The program directory: every file VELM reads or writes lies in it.

#include <filesystem>

namespace velm {

class ProgramDir {
public:
    explicit ProgramDir(std::filesystem::path dir) : dir_(std::move(dir)) {}
    // VELM_HOME when it is set and not empty, otherwise `executableDir`.
    static ProgramDir fromEnvironment(const std::filesystem::path& executableDir);

    const std::filesystem::path& path() const { return dir_; }
    std::filesystem::path databaseFile() const { return dir_ / "expert.txt"; }
    std::filesystem::path freeTextFile() const { return dir_ / "VELM.rtf"; }
    std::filesystem::path picturesDir() const { return dir_ / "Pictures"; }
    std::filesystem::path helpFile() const { return dir_ / "VELM.chm"; }

private:
    std::filesystem::path dir_;
};

}  // namespace velm
