#pragma once
// Reading a whole file as bytes.

#include <filesystem>
#include <optional>
#include <string>

namespace velm {

// The file's bytes, or nothing when it cannot be opened or read, or is not a regular file
// (a directory, a named pipe or a device is refused: the program never waits on one).
std::optional<std::string> readFileBytes(const std::filesystem::path& file);

// What a file delivers until its end: a regular file, and also a pipe, a named pipe, a
// process substitution (/dev/fd/N) or a character device. A directory is refused. On
// failure `error` (when given) receives the errno value, EISDIR for a directory.
std::optional<std::string> readStreamBytes(const std::filesystem::path& file, int* error = nullptr);

// Everything still to be read from an open descriptor (standard input, say), which stays
// open.
std::optional<std::string> readDescriptorBytes(int fd, int* error = nullptr);

} // namespace velm
