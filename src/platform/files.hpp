// File access for the core: open files and folders, positioned reads and writes, syncs, renames
// and locks. Errors are OS error numbers (errno values), which each caller turns into its own text.
// The one implementation is posix/files.cpp; a Windows one would be one more file.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lib/result.hpp"

namespace tovik::files {

struct OsError {
    int code = 0;
};

template <class T>
using OsResult = Result<T, OsError>;

// An open file or folder, closed when it goes.
class Handle {
   public:
    Handle() = default;
    explicit Handle(int fd) : fd_(fd) {}
    Handle(Handle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Handle() { reset(); }

    bool is_open() const { return fd_ >= 0; }
    int native() const { return fd_; }
    // Closes now and reports the close's error: a write may fail only here.
    OsResult<void> close();
    void reset();

   private:
    int fd_ = -1;
};

enum class Access { Read, Write, ReadWrite };

struct OpenOptions {
    Access access = Access::Read;
    bool create = false;
    bool exclusive = false;  // with create: fails with EEXIST when the name is taken
    bool truncate = false;
    bool no_follow = false;     // a link at the last component fails (ELOOP) instead of being followed
    bool non_blocking = false;  // a named pipe does not wait for its writer
    bool folder = false;        // fails with ENOTDIR unless the name is a folder
    unsigned mode = 0666;       // permissions of a created file, before the umask
};

// Every handle is closed in programs the core starts.
// A second handle of the same open (its locks and offset shared).
OsResult<Handle> duplicate(const Handle& file);
// Each name in the open folder `folder` but "." and "..", in no order.
OsResult<void> for_each_name_at(const Handle& folder, const std::function<void(const char* name)>& visit);
OsResult<Handle> open(const std::filesystem::path& path, const OpenOptions& options);
// `name` relative to the open folder `folder`.
OsResult<Handle> open_at(const Handle& folder, const std::string& name, const OpenOptions& options);

enum class FileKind { Regular, Folder, Link, Other };

struct FileInfo {
    FileKind kind = FileKind::Other;
    std::uint64_t size_in_bytes = 0;
    std::int64_t modified_seconds = 0;  // since 1970, UTC
    std::int64_t modified_nanoseconds = 0;
    unsigned permissions = 0;  // the mode's permission bits (07777)
    std::uint64_t device = 0;  // with `inode`, which file this is
    std::uint64_t inode = 0;
};

OsResult<FileInfo> status(const Handle& file);
// Follows links.
OsResult<FileInfo> status(const std::filesystem::path& path);
// Does not follow a link at `name`.
OsResult<FileInfo> link_status_at(const Handle& folder, const std::string& name);

// Opens a file to read (and write when asked) without waiting on a named pipe, and says what was
// opened: the name may point elsewhere a moment later, the handle does not. The handle blocks again.
struct OpenedFile {
    Handle handle;
    FileInfo info;
};
OsResult<OpenedFile> open_existing(const std::filesystem::path& path, Access access = Access::Read);

// Interrupted calls are retried. A read gives fewer bytes only at the end of the file (0 there)
// or for pipes and terminals.
OsResult<std::size_t> read(const Handle& file, char* buffer, std::size_t size);
OsResult<std::size_t> read_at(const Handle& file, char* buffer, std::size_t size, std::uint64_t offset);
OsResult<void> write_all(const Handle& file, std::string_view bytes);
OsResult<void> write_all_at(const Handle& file, std::string_view bytes, std::uint64_t offset);
// Copies up to `size` bytes in the kernel from the current offsets; 0 at the end of `from`.
// Fails (EXDEV, EINVAL, ...) where the file systems cannot, so the caller copies through a buffer.
OsResult<std::size_t> copy_in_kernel(const Handle& from, const Handle& to, std::size_t size);

// Flushes content and metadata to the disk; sync_data skips metadata that reading does not need.
OsResult<void> sync(const Handle& file);
OsResult<void> sync_data(const Handle& file);
// Writes the file's changed pages to the disk and waits for them: its data only, not the metadata
// that finds it, so it is no sync (a sync after it has less to wait for). Where the system cannot,
// nothing happens.
void write_back(const Handle& file);
OsResult<void> truncate(const Handle& file, std::uint64_t size_in_bytes);
// Back to the start of the file.
OsResult<void> rewind(const Handle& file);
// To byte `offset` of the file.
OsResult<void> seek(const Handle& file, std::uint64_t offset);
OsResult<void> set_permissions(const Handle& file, unsigned permissions);

OsResult<void> rename(const std::filesystem::path& from, const std::filesystem::path& to);
OsResult<void> rename_at(const Handle& from_folder, const std::string& from, const Handle& to_folder,
                         const std::string& to);
// A rename that never replaces: EEXIST when `to` is taken, file or folder. Where the file system
// cannot rename so, a file moves by a second name and the first one's removal.
OsResult<void> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);
OsResult<void> remove_file(const std::filesystem::path& path);
OsResult<void> remove_file_at(const Handle& folder, const std::string& name);
// A second name for the file `from`; EEXIST when `to` is taken.
OsResult<void> link(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes an empty folder.
OsResult<void> remove_folder(const std::filesystem::path& path);
// Removes the empty folder `name` of the open folder `folder`; a link there is not followed (ENOTDIR).
OsResult<void> remove_folder_at(const Handle& folder, const std::string& name);
// EEXIST when the name is taken, folder or not.
OsResult<void> make_folder_at(const Handle& folder, const std::string& name, unsigned mode = 0777);

// A new file of a unique name made from `pattern`, which ends in "XXXXXX" and receives the name;
// readable and writable by its owner only.
OsResult<Handle> make_unique_file(std::string& pattern);

// A new folder of a unique name made from `pattern` (ending in "XXXXXX"), its owner's only.
OsResult<void> make_unique_folder(std::string& pattern);

// True when the file system refuses to replace or remove the file whatever the permissions
// (immutable or append-only); false where the file system keeps no such marks.
OsResult<bool> is_locked_against_change(const Handle& file);

// An exclusive advisory lock on the whole file, held until every handle of this open is closed.
// False when another open holds it.
OsResult<bool> try_lock_exclusive(const Handle& file);
// try_lock_exclusive again until it holds or `wait` has passed; false when another open still
// holds it then.
OsResult<bool> lock_exclusive_within(const Handle& file, std::chrono::milliseconds wait);
// Waits until the lock of try_lock_exclusive holds; a holder that ends lets it go at once.
OsResult<void> lock_exclusive(const Handle& file);

// A write past the file-size limit (ulimit -f) then fails with EFBIG instead of ending the process.
void ignore_file_size_signal();

// This process's id (unique names of temporary files).
long process_id();
// The machine's name, as file URLs name their host.
std::optional<std::string> host_name();

}  // namespace tovik::files
