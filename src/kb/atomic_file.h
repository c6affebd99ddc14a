#pragma once
// The one way VELM replaces a file: the new bytes go to a temporary file beside the
// target, are flushed to disk, proven where the caller can prove them, and only then
// renamed over the target. A crash at any moment leaves the old file or the new one,
// whole; a failure leaves the target exactly as it was and removes the temporary file.
// A target the user may not write is refused, not replaced, and so is an existing target
// that is not a regular file (a directory, named pipe, device or socket), before anything
// is written. Temporary files that writers killed meanwhile left in the directory are
// removed. A symbolic link is followed:
// the file it points to is replaced (the temporary file lies beside that file) and the
// link stays. The replacement keeps the permission bits, and the owner where allowed.
// The replaced file is released on a thread of its own, after the call has returned.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace velm {

struct FileWriteResult {
    bool ok = false;
    std::string reason; // why it failed, without a final period; empty when ok
};

struct AtomicWriteSteps {
    // Runs on the bytes as written, before anything is replaced; a non-empty answer
    // refuses the replacement and becomes the reason.
    std::function<std::string(std::string_view written)> prove;
    // The proof only reads the bytes in memory, so it may run on a thread of its own while
    // they are written and flushed; it must then touch nothing the caller changes meanwhile.
    bool proveWhileWriting = false;
    // Runs once the temporary file is complete and proven, right before it replaces the
    // target (the merge keeps its backup here); a non-empty answer refuses, likewise.
    std::function<std::string()> beforeReplace;
};

FileWriteResult writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                    const AtomicWriteSteps& steps = {});

// The text of an errno value, as the reason of a failed write. A file-size limit (EFBIG)
// is reported like a full disk, provided SIGXFSZ is ignored so that the write fails
// instead of ending the process.
std::string systemErrorText(int error);

} // namespace velm
