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
    std::string bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            if (error != nullptr) {
                *error = EISDIR;
            }
            return std::nullopt;
        }
        if (S_ISREG(st.st_mode) && st.st_size > 0) {
            bytes.reserve(static_cast<std::size_t>(st.st_size));
        }
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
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
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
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
