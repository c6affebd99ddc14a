#include "kb/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velm {

std::optional<std::string> readFileBytes(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    return readStreamBytes(file);
}

std::optional<std::string> readDescriptorBytes(int fd, int* error) {
    // The bytes are read straight into the string: for a regular file it is sized once
    // from its length (plus one byte, so that the end is met without growing), and it
    // doubles only for a file that grows meanwhile, a pipe or a device.
    std::string bytes;
    std::size_t capacity = 1 << 16;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            if (error != nullptr) {
                *error = EISDIR;
            }
            return std::nullopt;
        }
        if (S_ISREG(st.st_mode) && st.st_size > 0) {
            capacity = static_cast<std::size_t>(st.st_size) + 1;
        }
    }
    std::size_t used = 0;
    bytes.resize(capacity);
    for (;;) {
        if (used == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (error != nullptr) {
                *error = errno;
            }
            return std::nullopt;
        }
        if (n == 0) {
            bytes.resize(used);
            return bytes;
        }
        used += static_cast<std::size_t>(n);
    }
}

std::optional<std::string> readStreamBytes(const std::filesystem::path& file, int* error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error != nullptr) {
            *error = errno;
        }
        return std::nullopt;
    }
    std::optional<std::string> bytes = readDescriptorBytes(fd, error);
    ::close(fd);
    return bytes;
}

} // namespace velm
