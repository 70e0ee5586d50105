// Files in the game's data folder.
#pragma once

#include <memory>
#include <string>

#include "platform/interfaces.h"

namespace quorl {

class FileStorage final : public Storage {
public:
    explicit FileStorage(std::string dir);
    // From now on every write is refused and touches nothing: the folder is
    // another game's (FolderLock).
    void keep_nothing() { keep_nothing_ = true; }
    bool keeps_nothing() const { return keep_nothing_; }
    FileRead read_file(const std::string& name, std::size_t max_bytes) override;
    // Writes a temporary file beside the target, flushes it to disk and renames
    // it over the target, so a crash leaves either the old file or the new one.
    bool write_atomic(const std::string& name, const std::string& bytes) override;
    // Removes the temporary files of `name` that a killed save left behind:
    // those of processes that no longer run, and any of our own process id.
    // Returns how many went.
    int remove_stale_temporaries(const std::string& name);
    const std::string& dir() const { return dir_; }

private:
    std::string path(const std::string& name) const;
    std::string dir_;
    bool keep_nothing_ = false;
};

// A data folder taken by one game for the whole of its life, so that a second
// game started on the same folder knows that it must save nothing there:
// each would write its own progress over the other's. The lock goes with the
// process however it ends, and no program the game starts (the browser)
// holds it.
class FolderLock {
public:
    enum class Outcome { Taken, InUse, Unlockable };
    // Takes the lock of `dir`; `why` says why not, when it is not taken.
    static Outcome take(const std::string& dir, std::unique_ptr<FolderLock>& lock, std::string* why = nullptr);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

// Reads a plain file whole (following links) without ever blocking on a FIFO
// or a device; see Storage::read_file for what counts as unreadable.
FileRead read_plain_file(const std::string& path, std::size_t max_bytes);
std::optional<std::string> read_whole_file(const std::string& path);

// Writes `name` in `dir` whole or not at all, with the given permission bits:
// a temporary file beside it, flushed to disk and renamed over it, so a crash
// leaves either the old file or the new one.
bool replace_file_atomic(const std::string& dir, const std::string& name, const std::string& bytes,
                         unsigned mode);

// Makes the folder and its parents; false when it cannot be made.
bool make_dirs(const std::string& dir);

}  // namespace quorl
