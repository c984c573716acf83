/*
 * Turns Windows file names into host paths and provides the C runtime's flush and Win32's rename
 * on POSIX calls. Each success that touches the disk is recorded through Win32RecordDiskWrite.
 * MoveFileExA converts both names with Win32HostPath, and a write-through rename also fsyncs the
 * target's folder.
 */
#include "win32_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win32_state.h"

namespace {

// These are Shift-JIS lead bytes: the byte after one is copied unchanged, even when it is 0x5C.
bool LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::string Absolute(const std::string& path) {
    char full[PATH_MAX];
    // Falls back to the given path when realpath fails, so the record still names something.
    return realpath(path.c_str(), full) ? std::string(full) : path;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // A name with no slash is in the current folder; one whose only slash comes first is in the
    // root, e.g. "/x" gives "/".
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string Win32HostPath(const char* name) {
    std::string out;
    if (!name) return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        // Checking p[1] stops a lead byte at the end from pulling in the terminator.
        if (LeadByte(*p) && p[1]) {
            out += (char)p[0];
            out += (char)p[1];
            ++p;
        } else {
            out += *p == '\\' ? '/' : (char)*p;
        }
    }
    return out;
}

int _commit(int fd) {
    if (fsync(fd) != 0) return -1;
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // The descriptor's path, read back through procfs, only labels the record; it is '?' when it
    // cannot be read.
    ssize_t n = readlink(link, target, sizeof target - 1);
    Win32RecordDiskWrite("commit " + (n > 0 ? std::string(target, (size_t)n) : std::string("?")));
    return 0;
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags) {
    if (!existing || !target) return FALSE;
    std::string from = Win32HostPath(existing), to = Win32HostPath(target);
    struct stat st;
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && stat(to.c_str(), &st) == 0) return FALSE;
    if (rename(from.c_str(), to.c_str()) != 0) return FALSE;
    Win32RecordDiskWrite("move " + from + " " + to);
    if (flags & MOVEFILE_WRITE_THROUGH) {
        // The new name is durable only once its folder is.
        std::string folder = FolderOf(to);
        int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return FALSE;
        bool synced = fsync(fd) == 0;
        close(fd);
        if (!synced) return FALSE;
        Win32RecordDiskWrite("folder " + Absolute(folder));
    }
    return TRUE;
}
