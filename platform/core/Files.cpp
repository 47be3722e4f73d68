/*
 * Reads and replaces files through POSIX descriptors, turning refusals and errno values into short
 * texts. ReadWholeFile gets its descriptor from OpenRegularFile, which screens the path with
 * PathProblem, opens it and then judges what was opened. WriteWholeFile starts with the same path
 * check but goes through a temporary file and a rename. Descriptors sit in an Fd until they are
 * handed on or closed. The one piece of state shared between calls is the atomic counter that
 * numbers temporary files.
 */
#include "platform/core/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wp {
namespace {

// The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and pass
// for control characters.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

std::string Reason(int err) { return std::strerror(err); }

// Both callers ask only after S_ISREG has failed, so the last line covers whatever kind is left.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a plain file";
}

// Exact multiples of 2^20 read as MB, so 64 << 20 gives "64 MB"; 1500 gives "1500 bytes" rather
// than a rounded figure.
std::string Megabytes(size_t bytes) {
    if (bytes % (size_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

// Closes on every path out, so no error return leaks the descriptor.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Leaves -1 behind, so the destructor does not close the descriptor a second time.
    int Release() { return std::exchange(fd, -1); }
};

// write() may take fewer bytes than offered, so the loop moves on by what was taken. An
// interrupted call is repeated. A write of 0 bytes sets no errno, so it is reported as a full disk
// instead of being retried without end.
bool WriteAll(int fd, std::string_view text, int& err) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (n == 0) {
            err = ENOSPC;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

// "a/b.json" gives "a", "b.json" gives "." and "/b.json" gives "/", where cutting at the slash
// would leave an empty name.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string ShownPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (IsControl(c)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(static_cast<unsigned char>(c)));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

std::string PathProblem(std::string_view path) {
    if (path.empty()) return "the path is empty";
    for (char c : path)
        if (IsControl(c)) return "the path has a control character in it";
    return {};
}

int OpenRegularFile(const std::string& path, size_t maxBytes, std::string& problem) {
    problem = PathProblem(path);
    if (!problem.empty()) return -1;
    // Non-blocking, so opening a pipe returns at once and is refused below.
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0) {
        // Saved before any string is built, as an allocation may change errno.
        int err = errno;
        problem = err == ENOENT ? "no such file" : "cannot read the file: " + Reason(err);
        return -1;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the answer holds for the file that will be
    // read even if the path is replaced meanwhile.
    if (::fstat(file.fd, &st) != 0) {
        problem = "cannot read the file: " + Reason(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = std::string("not a regular file (") + KindOf(st.st_mode) + ")";
        return -1;
    }
    if (st.st_size > 0 && uint64_t(st.st_size) > maxBytes) {
        problem = TooBig(maxBytes);
        return -1;
    }
    return std::exchange(file.fd, -1);
}

std::string TooBig(size_t maxBytes) { return "the file is larger than " + Megabytes(maxBytes); }

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string& text, std::string& problem) {
    text.clear();
    Fd file{OpenRegularFile(path, maxBytes, problem)};
    if (file.fd < 0) return false;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        problem = "cannot read the file: " + Reason(errno);
        return false;
    }
    std::string tooBig = TooBig(maxBytes);
    text.resize(size_t(st.st_size));
    size_t have = 0;
    // A 10-byte file fills its 10-byte buffer in one read, the buffer grows to 4096, and the next
    // read returns 0 and ends the loop. Growing first matters: a read into no space would also
    // return 0 and look like the end of the file.
    while (true) {
        // One byte beyond the limit is enough to know the file has grown past it.
        if (have == text.size()) text.resize(std::min(maxBytes + 1, std::max<size_t>(text.size() * 2, 4096)));
        ssize_t n = ::read(file.fd, text.data() + have, text.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            problem = "cannot read the file: " + Reason(errno);
            text.clear();
            return false;
        }
        if (n == 0) break;
        have += size_t(n);
        if (have > maxBytes) {
            problem = tooBig;
            text.clear();
            return false;
        }
    }
    text.resize(have);
    return true;
}

bool WriteWholeFile(const std::string& path, std::string_view text, std::string& problem) {
    problem = PathProblem(path);
    if (!problem.empty()) return false;
    static std::atomic<unsigned> counter{0};
    // A name of this process's own, so two writers never share a temporary file.
    std::string temp = path + ".tmp" + std::to_string(long(::getpid())) + "-" + std::to_string(counter++);
    // A failed stat counts as no old file; an obstacle such as a missing folder then shows up when
    // the temporary file is created.
    struct stat old {};
    bool hadOld = ::stat(path.c_str(), &old) == 0;
    if (hadOld && !S_ISREG(old.st_mode)) {
        problem = std::string("cannot replace ") + KindOf(old.st_mode);
        return false;
    }
    Fd file{::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
    if (file.fd < 0) {
        problem = "cannot write the file: " + Reason(errno);
        return false;
    }
    int err = 0;
    bool ok = WriteAll(file.fd, text, err);
    if (ok && hadOld) ::fchmod(file.fd, old.st_mode & 07777);  // keeps the old file's permissions
    // The contents must reach the disk before the rename, or a crash could leave the final name on
    // a file whose data was not saved.
    if (ok && ::fsync(file.fd) != 0) ok = false, err = errno;
    if (ok) {
        // close() is where some file systems first report a failed write.
        if (::close(file.Release()) != 0) ok = false, err = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, err = errno;
    // err holds the first failure, because the clean-up calls below may overwrite errno. The
    // descriptor is still open here only if the failure came before close().
    if (!ok) {
        if (file.fd >= 0) ::close(file.Release());
        ::unlink(temp.c_str());
        problem = "cannot write the file: " + Reason(err);
        return false;
    }
    // Makes the rename itself last; the new file is whole either way.
    Fd folder{::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0) ::fsync(folder.fd);
    return true;
}

}  // namespace wp
