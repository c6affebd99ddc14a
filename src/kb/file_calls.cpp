#include "kb/file_calls.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velm {

namespace {

std::atomic<bool> g_armed{false};
std::atomic<long> g_calls{0};
std::atomic<long> g_failCall{0};
std::atomic<int> g_error{EIO};
std::atomic<int> g_linkError{0};
std::atomic<bool> g_fired{false};

enum class CallKind { Other, Link };

bool failsArmed(CallKind kind) {
    const long number = g_calls.fetch_add(1, std::memory_order_relaxed) + 1;
    if (number == g_failCall.load(std::memory_order_relaxed)) {
        g_fired.store(true, std::memory_order_relaxed);
        errno = g_error.load(std::memory_order_relaxed);
        return true;
    }
    if (kind == CallKind::Link) {
        if (const int linkError = g_linkError.load(std::memory_order_relaxed); linkError != 0) {
            errno = linkError;
            return true;
        }
    }
    return false;
}

// Whether this call is to fail (errno is then set); counts it while armed.
inline bool fails(CallKind kind = CallKind::Other) {
    if (!g_armed.load(std::memory_order_relaxed)) [[likely]] {
        return false;
    }
    return failsArmed(kind);
}

long environmentNumber(const char* name, long otherwise) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return otherwise;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' ? value : otherwise;
}

void writeCountFile() {
    const char* path = std::getenv("VELM_FAULT_COUNT_FILE");
    if (path == nullptr) {
        return;
    }
    if (std::FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%ld\n", faultInjection::callsSinceArmed());
        std::fclose(file);
    }
}

// The test hook of processes that a test runs rather than links (see the header).
[[maybe_unused]] const bool g_armedFromEnvironment = [] {
    const long failCall = environmentNumber("VELM_FAULT_CALL", 0);
    const bool counts = std::getenv("VELM_FAULT_COUNT_FILE") != nullptr;
    if (failCall <= 0 && !counts) {
        return false;
    }
    faultInjection::arm(
        {failCall, static_cast<int>(environmentNumber("VELM_FAULT_ERRNO", EIO)), 0});
    if (counts) {
        std::atexit(writeCountFile);
    }
    return true;
}();

} // namespace

namespace fileCalls {

int open(const char* path, int flags, mode_t mode) {
    return fails() ? -1 : ::open(path, flags, mode);
}

int makeTemporary(char* pattern, int flags) {
    return fails() ? -1 : ::mkostemp(pattern, flags);
}

ssize_t write(int fd, const void* data, size_t size) {
    return fails() ? -1 : ::write(fd, data, size);
}

int fsync(int fd) {
    return fails() ? -1 : ::fsync(fd);
}

int fchmod(int fd, mode_t mode) {
    return fails() ? -1 : ::fchmod(fd, mode);
}

int close(int fd) {
    if (fails()) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return ::close(fd);
}

int rename(const char* from, const char* to) {
    return fails() ? -1 : ::rename(from, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    return fails() ? -1 : ::renameat2(fromDir, from, toDir, to, flags);
}

int link(const char* existing, const char* newName) {
    return fails(CallKind::Link) ? -1 : ::link(existing, newName);
}

int linkat(int existingDir, const char* existing, int newDir, const char* newName, int flags) {
    return fails(CallKind::Link) ? -1 : ::linkat(existingDir, existing, newDir, newName, flags);
}

int unlink(const char* path) {
    return fails() ? -1 : ::unlink(path);
}

} // namespace fileCalls

namespace faultInjection {

void arm(const FaultPlan& plan) {
    g_armed.store(false, std::memory_order_relaxed);
    g_calls.store(0, std::memory_order_relaxed);
    g_failCall.store(plan.failCall, std::memory_order_relaxed);
    g_error.store(plan.error != 0 ? plan.error : EIO, std::memory_order_relaxed);
    g_linkError.store(plan.linkError, std::memory_order_relaxed);
    g_fired.store(false, std::memory_order_relaxed);
    g_armed.store(true, std::memory_order_release);
}

long disarm() {
    g_armed.store(false, std::memory_order_relaxed);
    return g_calls.load(std::memory_order_relaxed);
}

long callsSinceArmed() {
    return g_calls.load(std::memory_order_relaxed);
}

bool fired() {
    return g_fired.load(std::memory_order_relaxed);
}

} // namespace faultInjection

} // namespace velm
