#pragma once
// The system calls by which VELM changes or commits a file: every writer makes them
// here, never directly, so that a test can make any one of them fail and see what the
// writer then leaves on disk and tells the user. Each call behaves exactly as the system
// call of the same name (a failure returns -1 and sets errno); while no fault is armed
// it costs one relaxed atomic read.
//
// Calls that only read (opening a file read-only, listing a directory) and the flush of
// a directory after a file is already in place are not made here: a failure of theirs
// changes nothing a user could lose.

#include <sys/types.h>

namespace velm::fileCalls {

int open(const char* path, int flags, mode_t mode = 0);
// mkostemp(3): a new file from `pattern` ("...XXXXXX"), opened for writing.
int makeTemporary(char* pattern, int flags);
ssize_t write(int fd, const void* data, size_t size);
int fsync(int fd);
int fchmod(int fd, mode_t mode);
// The descriptor is closed even when a fault is injected, as close(2) does on Linux.
int close(int fd);
int rename(const char* from, const char* to);
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags);
int link(const char* existing, const char* newName);
int linkat(int existingDir, const char* existing, int newDir, const char* newName, int flags);
int unlink(const char* path);

} // namespace velm::fileCalls

// The test switch. Arming starts a count of the calls above; the call whose number is
// `failCall` (1 for the first after arming; 0 for none) fails with `error` without being
// made. `linkError`, when not 0, makes every link and linkat fail with it, as on a file
// system without hard links. Not for use by the program itself.
//
// A process that cannot be armed from a test in the same process (velm-kb) is armed from
// its environment when it starts: VELM_FAULT_CALL=N fails the N-th call, with the errno
// number VELM_FAULT_ERRNO (default EIO); VELM_FAULT_COUNT_FILE=PATH writes the number of
// calls made to PATH when the process exits. These variables are a test hook only.
namespace velm::faultInjection {

struct FaultPlan {
    long failCall = 0;
    int error = 0; // 0: EIO
    int linkError = 0;
};

void arm(const FaultPlan& plan);
// Stops injecting; returns the number of calls made since arming.
long disarm();
long callsSinceArmed();
// Whether the planned failure was injected since arming.
bool fired();

} // namespace velm::faultInjection
