#include "platform/file_storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorl {

namespace {

FileRead unreadable(std::string why) {
    return {FileRead::Status::Unreadable, {}, std::move(why)};
}

// Reads an open file whole. Its size is taken first, so a file that gives
// fewer bytes (a short read) or more (a file that is not what it says, such as
// those under /proc) is unreadable rather than half read.
FileRead read_open_file(int fd, std::size_t max_bytes) {
    struct stat st{};
    if (::fstat(fd, &st) != 0) return unreadable(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return unreadable("not a plain file");
    if (st.st_size < 0 || std::uintmax_t(st.st_size) > max_bytes)
        return unreadable("larger than " + std::to_string(max_bytes) + " bytes");
    FileRead out{FileRead::Status::Read, std::string(std::size_t(st.st_size), '\0'), {}};
    std::size_t done = 0;
    for (;;) {
        char probe;
        bool at_end = done == out.bytes.size();
        ssize_t n = at_end ? ::read(fd, &probe, 1) : ::read(fd, &out.bytes[done], out.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return unreadable(std::strerror(errno));
        if (at_end) return n == 0 ? out : unreadable("it changed while being read");
        if (n == 0) return unreadable("short read");
        done += std::size_t(n);
    }
}

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// A new file at `temp`, never one reached through a link planted there.
int create_exclusive(const std::string& temp, mode_t mode) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.c_str(), flags, mode);
    // The name is taken: left by an earlier process with our id, or planted.
    // Unlinking removes the name itself, never what a link points to.
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) fd = ::open(temp.c_str(), flags, mode);
    // The umask may only take rights away; a private file must not keep more.
    if (fd >= 0 && ::fchmod(fd, mode) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return -1;
    }
    return fd;
}

// The process id in "<name>.tmp<digits>", or 0 when `entry` is not one of ours.
pid_t temporary_owner(const std::string& entry, const std::string& prefix) {
    if (entry.size() <= prefix.size() || entry.size() > prefix.size() + 9 ||
        entry.compare(0, prefix.size(), prefix) != 0)
        return 0;
    pid_t pid = 0;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
        if (entry[i] < '0' || entry[i] > '9') return 0;
        pid = pid * 10 + (entry[i] - '0');
    }
    return pid;
}

}  // namespace

FileStorage::FileStorage(std::string dir) : dir_(std::move(dir)) {
    while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
}

std::string FileStorage::path(const std::string& name) const { return dir_ + "/" + name; }

FileRead FileStorage::read_file(const std::string& name, std::size_t max_bytes) {
    return read_plain_file(path(name), max_bytes);
}

FileRead read_plain_file(const std::string& path, std::size_t max_bytes) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer for good.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT || error == ENOTDIR) return {};
        return unreadable(std::strerror(error));
    }
    FileRead out = read_open_file(fd, max_bytes);
    ::close(fd);
    return out;
}

std::optional<std::string> read_whole_file(const std::string& path) {
    FileRead f = read_plain_file(path, SIZE_MAX);
    if (f.status != FileRead::Status::Read) return std::nullopt;
    return std::move(f.bytes);
}

bool FileStorage::write_atomic(const std::string& name, const std::string& bytes) {
    if (keep_nothing_) return false;
    return replace_file_atomic(dir_, name, bytes, 0644);
}

FolderLock::Outcome FolderLock::take(const std::string& dir, std::unique_ptr<FolderLock>& lock, std::string* why) {
    lock.reset();
    // The folder itself is locked, so that nothing is added to it.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = dir + ": " + std::strerror(errno);
        return Outcome::Unlockable;
    }
    int r;
    while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
        int error = errno;
        ::close(fd);
        if (why) *why = dir + ": " + std::strerror(error);
        return error == EWOULDBLOCK ? Outcome::InUse : Outcome::Unlockable;
    }
    lock.reset(new FolderLock(fd));
    return Outcome::Taken;
}

FolderLock::~FolderLock() { ::close(fd_); }

bool replace_file_atomic(const std::string& dir, const std::string& name, const std::string& bytes,
                         unsigned mode) {
    const std::string target = dir + "/" + name;
    const std::string temp = target + ".tmp" + std::to_string(::getpid());
    int fd = create_exclusive(temp, mode_t(mode));
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

int FileStorage::remove_stale_temporaries(const std::string& name) {
    DIR* d = ::opendir(dir_.c_str());
    if (!d) return 0;
    const std::string prefix = name + ".tmp";
    int removed = 0;
    while (dirent* entry = ::readdir(d)) {
        pid_t owner = temporary_owner(entry->d_name, prefix);
        if (owner <= 0) continue;
        // A save in progress in another running copy of the game is left alone.
        bool stale = owner == ::getpid() || (::kill(owner, 0) != 0 && errno == ESRCH);
        if (stale && ::unlinkat(::dirfd(d), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

bool make_dirs(const std::string& dir) {
    std::string partial;
    for (std::size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
        if (i < dir.size()) partial += dir[i];
    }
    struct stat st{};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace quorl
