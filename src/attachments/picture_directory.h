#pragma once
// The shared pictures directory of the program directory and the file operations the
// pictures of a syndrome need in it. The directory is found whatever the letter case
// of its name ("Pictures", "pictures"), and files in it are looked up the same way.
// Names are checked before any use (picture_names.h): an unsafe name is never opened,
// copied, renamed or deleted. Copies and renames never replace an existing file.

#include "attachments/picture_cipher.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace velm {

enum class PictureFileStatus {
    Present,
    Missing,
    Unsafe,     // the name could lead out of the directory: never looked up
    Unavailable // the directory is missing or cannot be read
};

struct PictureFileLookup {
    PictureFileStatus status = PictureFileStatus::Missing;
    std::filesystem::path file; // when present: the file as it is spelled on disk
};

// The outcome of a file operation; `error` is the system's description of a refusal, or
// the sentence that names the file when the directory itself failed.
struct PictureFileResult {
    bool ok = false;
    std::string error;
};

enum class PictureCopyOutcome {
    Copied,         // a new file holds the sealed copy
    AlreadyPresent, // a file of that name (any letter case) is there: nothing copied
    Failed,         // see error; nothing left behind
    Unsafe,         // the new name is unsafe: nothing done
};

struct PictureCopyResult {
    PictureCopyOutcome outcome = PictureCopyOutcome::Failed;
    SealKind kind = SealKind::Sealed; // when copied: what was written
    std::string error;
};

class PicturesDirectory {
  public:
    // The pictures directory of `programDir`, whatever the letter case of its name.
    static PicturesDirectory find(const std::filesystem::path& programDir);
    // `dir` itself as the pictures directory.
    static PicturesDirectory at(const std::filesystem::path& dir);

    // Whether the directory exists and can be listed.
    bool available() const { return available_; }
    // The directory (when it is missing: where it belongs).
    const std::filesystem::path& path() const { return dir_; }

    // Looks a stored name (Windows-1252) up without regard to letter case.
    PictureFileLookup lookup(std::string_view name) const;

    // Copies `source` in under `newName`, sealed with `key` (a sealed source is copied as
    // it is; a source under 54 bytes plainly). The copy is written to a temporary file in
    // the directory and linked into place, so the name appears only once the copy is
    // whole, and only where no file was.
    PictureCopyResult copyAndSeal(const std::filesystem::path& source, std::string_view newName,
                                  std::string_view key) const;

    // Renames the file of `oldName` to `newName`; refuses when another file already has
    // that name (any letter case).
    PictureFileResult rename(std::string_view oldName, std::string_view newName) const;

    // Deletes the file of `name`; false when nothing was deleted.
    bool remove(std::string_view name) const;

  private:
    PicturesDirectory(std::filesystem::path dir, bool available)
        : dir_(std::move(dir)), available_(available) {}

    std::filesystem::path dir_;
    bool available_ = false;
};

} // namespace velm
