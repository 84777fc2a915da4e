// File access on POSIX systems.
#include "platform/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <thread>

namespace tovik::files {
namespace {

// Call it straight after the failing call, before another call can overwrite errno.
OsError last_error() {
    return OsError{errno};
}

int open_flags(const OpenOptions& options) {
    int flags = O_CLOEXEC;
    switch (options.access) {
        case Access::Read:
            flags |= O_RDONLY;
            break;
        case Access::Write:
            flags |= O_WRONLY;
            break;
        case Access::ReadWrite:
            flags |= O_RDWR;
            break;
    }
    if (options.create) flags |= O_CREAT;
    // O_EXCL counts together with O_CREAT: an existing name then fails with EEXIST instead of
    // being opened.
    if (options.exclusive) flags |= O_EXCL;
    if (options.truncate) flags |= O_TRUNC;
    if (options.no_follow) flags |= O_NOFOLLOW;
    if (options.non_blocking) flags |= O_NONBLOCK;
    if (options.folder) flags |= O_DIRECTORY;
    return flags;
}

FileInfo info_of(const struct stat& st) {
    FileInfo info;
    // stat and fstat look through symbolic links, so Link is an answer for link_status_at.
    // Sockets, pipes and devices become Other.
    info.kind = S_ISREG(st.st_mode)   ? FileKind::Regular
                : S_ISDIR(st.st_mode) ? FileKind::Folder
                : S_ISLNK(st.st_mode) ? FileKind::Link
                                      : FileKind::Other;
    info.size_in_bytes = static_cast<std::uint64_t>(st.st_size);
    info.modified_seconds = st.st_mtim.tv_sec;
    info.modified_nanoseconds = st.st_mtim.tv_nsec;
    // Drops the file type but keeps set-uid, set-gid and sticky beside the ordinary permissions:
    // 0100644 becomes 0644.
    info.permissions = static_cast<unsigned>(st.st_mode & 07777);
    info.device = static_cast<std::uint64_t>(st.st_dev);
    info.inode = static_cast<std::uint64_t>(st.st_ino);
    return info;
}

}  // namespace

OsResult<void> Handle::close() {
    if (fd_ < 0) return {};
    // The handle forgets the descriptor before closing it, so a failed close is not repeated.
    // Linux has released the number by then, and another thread may already have been given it.
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return last_error();
    return {};
}

// Like close(), but for callers that have no use for the error; a handle that holds nothing is
// left alone.
void Handle::reset() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

OsResult<Handle> duplicate(const Handle& file) {
    // The copy shares the open file with the original: they have one position, one set of status
    // flags and one flock lock between them.
    int fd = ::fcntl(file.native(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return last_error();
    return Handle(fd);
}

// The name passed to visit lies in the directory stream's memory, so a visitor that keeps it must
// copy it. Names come in the order the filesystem gives them, unsorted.
OsResult<void> for_each_name_at(const Handle& folder, const std::function<void(const char* name)>& visit) {
    // The listing reads through a handle of its own, so the folder's stays where it is.
    int fd = ::openat(folder.native(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return last_error();
    // On success the stream owns fd and closedir closes it too; on failure fd is still ours to
    // close.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        // Saved first, because close may change errno.
        OsError e = last_error();
        ::close(fd);
        return e;
    }
    // readdir returns null both at the end and on failure. Only an errno cleared beforehand tells
    // the two apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // Skips exactly "." and ".."; names such as ".x" or "..a" are still visited.
        if (!(name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))) visit(name);
        // visit may have left errno set, which would look like a failed listing at the end.
        errno = 0;
    }
    OsError e = last_error();
    ::closedir(dir);
    if (e.code != 0) return e;
    return {};
}

OsResult<Handle> open(const std::filesystem::path& path, const OpenOptions& options) {
    // The mode matters only when a file is created, and the process umask takes bits away from it.
    int fd = ::open(path.c_str(), open_flags(options), static_cast<mode_t>(options.mode));
    if (fd < 0) return last_error();
    return Handle(fd);
}

OsResult<Handle> open_at(const Handle& folder, const std::string& name, const OpenOptions& options) {
    // A relative name is looked up from the open folder, so it still works after that folder is
    // renamed. An absolute name ignores the folder.
    int fd = ::openat(folder.native(), name.c_str(), open_flags(options), static_cast<mode_t>(options.mode));
    if (fd < 0) return last_error();
    return Handle(fd);
}

OsResult<FileInfo> status(const Handle& file) {
    struct stat st {};
    if (::fstat(file.native(), &st) != 0) return last_error();
    return info_of(st);
}

OsResult<FileInfo> status(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return last_error();
    return info_of(st);
}

OsResult<FileInfo> link_status_at(const Handle& folder, const std::string& name) {
    struct stat st {};
    // Describes a link itself, not its target, so a dangling link still has a status.
    if (::fstatat(folder.native(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return last_error();
    return info_of(st);
}

OsResult<OpenedFile> open_existing(const std::filesystem::path& path, Access access) {
    // Without the non-blocking flag, opening a named pipe for reading would hang until a writer
    // came, and the kind is not known before the open.
    OsResult<Handle> opened = open(path, {.access = access, .non_blocking = true});
    if (!opened) return opened.take_error();
    // Asked of the handle, not the path, so the info belongs to the opened file even if the path
    // has since been given to another.
    OsResult<FileInfo> info = status(*opened);
    if (!info) return info.take_error();
    // Regular files go back to ordinary blocking mode. Other kinds keep the flag, so reading an
    // empty pipe that has a writer fails with EAGAIN instead of waiting.
    if (info->kind == FileKind::Regular) {
        int fd = opened->native();
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return OpenedFile{std::move(*opened), *info};
}

OsResult<std::size_t> read(const Handle& file, char* buffer, std::size_t size) {
    for (;;) {
        ssize_t n = ::read(file.native(), buffer, size);
        // May be fewer bytes than asked for; 0 for a nonzero size means the end of the file.
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return last_error();
    }
}

OsResult<std::size_t> read_at(const Handle& file, char* buffer, std::size_t size, std::uint64_t offset) {
    for (;;) {
        // pread leaves the handle's position alone, so reads at different offsets can share one
        // handle.
        ssize_t n = ::pread(file.native(), buffer, size, static_cast<off_t>(offset));
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return last_error();
    }
}

OsResult<void> write_all(const Handle& file, std::string_view bytes) {
    // One write may accept only part: of 10 bytes with 4 taken, the next round sends the other 6.
    // After an error, the earlier parts stay written.
    while (!bytes.empty()) {
        ssize_t n = ::write(file.native(), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

OsResult<void> write_all_at(const Handle& file, std::string_view bytes, std::uint64_t offset) {
    while (!bytes.empty()) {
        ssize_t n = ::pwrite(file.native(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        // Must move along with the bytes: 4 written at offset 100 puts the rest at 104.
        offset += static_cast<std::uint64_t>(n);
    }
    return {};
}

OsResult<std::size_t> copy_in_kernel(const Handle& from, const Handle& to, std::size_t size) {
    for (;;) {
        // The null offsets make both files use and advance their own positions. The count may be
        // below size, so a caller repeats until it has everything or gets 0 at the source's end.
        ssize_t n = ::copy_file_range(from.native(), nullptr, to.native(), nullptr, size, 0);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return last_error();
    }
}

OsResult<void> sync(const Handle& file) {
    if (::fsync(file.native()) != 0) return last_error();
    return {};
}

OsResult<void> sync_data(const Handle& file) {
    // Leaves out metadata that is not needed to read the data back, such as the modification time;
    // a changed size is still written.
    if (::fdatasync(file.native()) != 0) return last_error();
    return {};
}

// Offset 0 with length 0 means the whole file. It starts the writing of changed pages and waits
// for it, but writes no metadata and does not flush the disk's cache, so it cannot stand in for
// sync. Errors are dropped.
void write_back(const Handle& file) {
    (void)::sync_file_range(file.native(), 0, 0,
                            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}

OsResult<void> truncate(const Handle& file, std::uint64_t size_in_bytes) {
    // Growing the file fills it with zeros. The position does not move, so writing on after a cut
    // leaves a gap unless the caller rewinds or seeks.
    if (::ftruncate(file.native(), static_cast<off_t>(size_in_bytes)) != 0) return last_error();
    return {};
}

OsResult<void> rewind(const Handle& file) {
    // lseek returns the new position, so success here is exactly 0, while seek accepts whatever is
    // not negative.
    if (::lseek(file.native(), 0, SEEK_SET) != 0) return last_error();
    return {};
}

OsResult<void> seek(const Handle& file, std::uint64_t offset) {
    if (::lseek(file.native(), static_cast<off_t>(offset), SEEK_SET) < 0) return last_error();
    return {};
}

OsResult<void> set_permissions(const Handle& file, unsigned permissions) {
    if (::fchmod(file.native(), static_cast<mode_t>(permissions)) != 0) return last_error();
    return {};
}

OsResult<void> rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    // An existing file at the target is replaced in one step. Moving to another filesystem fails
    // with EXDEV.
    if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
    return {};
}

OsResult<void> rename_at(const Handle& from_folder, const std::string& from, const Handle& to_folder,
                         const std::string& to) {
    if (::renameat(from_folder.native(), from.c_str(), to_folder.native(), to.c_str()) != 0)
        return last_error();
    return {};
}

OsResult<void> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    // These two codes can mean that the filesystem or kernel lacks the no-replace flag; other
    // errors, such as EEXIST, are final.
    if (errno != EINVAL && errno != ENOSYS) return last_error();
    // link also refuses an existing target, so nothing is overwritten on this path either. It does
    // not work for folders, and for a moment the file has both names; if unlink fails, both
    // remain.
    if (::link(from.c_str(), to.c_str()) != 0) return last_error();
    if (::unlink(from.c_str()) != 0) return last_error();
    return {};
}

OsResult<void> remove_file(const std::filesystem::path& path) {
    // Only the name goes at once; the data lives on while another link or an open handle holds it.
    if (::unlink(path.c_str()) != 0) return last_error();
    return {};
}

OsResult<void> remove_file_at(const Handle& folder, const std::string& name) {
    if (::unlinkat(folder.native(), name.c_str(), 0) != 0) return last_error();
    return {};
}

OsResult<void> link(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::link(from.c_str(), to.c_str()) != 0) return last_error();
    return {};
}

OsResult<void> remove_folder(const std::filesystem::path& path) {
    if (::rmdir(path.c_str()) != 0) return last_error();
    return {};
}

OsResult<void> remove_folder_at(const Handle& folder, const std::string& name) {
    // AT_REMOVEDIR makes unlinkat act as rmdir, which takes empty folders only; remove_file_at
    // passes 0 and is for non-folders.
    if (::unlinkat(folder.native(), name.c_str(), AT_REMOVEDIR) != 0) return last_error();
    return {};
}

OsResult<void> make_folder_at(const Handle& folder, const std::string& name, unsigned mode) {
    if (::mkdirat(folder.native(), name.c_str(), static_cast<mode_t>(mode)) != 0) return last_error();
    return {};
}

OsResult<Handle> make_unique_file(std::string& pattern) {
    // The pattern must end in XXXXXX. The chosen name is written into it, which is how the caller
    // learns it.
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return last_error();
    return Handle(fd);
}

OsResult<void> make_unique_folder(std::string& pattern) {
    if (::mkdtemp(pattern.data()) == nullptr) return last_error();
    return {};
}

OsResult<bool> is_locked_against_change(const Handle& file) {
    int flags = 0;
    if (::ioctl(file.native(), FS_IOC_GETFLAGS, &flags) != 0) {
        // A filesystem that has no such flags cannot have set them, so these errors mean "not
        // locked".
        if (errno == ENOTTY || errno == EINVAL || errno == EOPNOTSUPP) return false;
        return last_error();
    }
    return (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}

OsResult<bool> try_lock_exclusive(const Handle& file) {
    for (;;) {
        // The lock belongs to the open file, not the process: a second open of the same path
        // conflicts even here, while a duplicate shares it. It ends when the last duplicate
        // closes.
        if (::flock(file.native(), LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        return last_error();
    }
}

OsResult<bool> lock_exclusive_within(const Handle& file, std::chrono::milliseconds wait) {
    constexpr std::chrono::milliseconds kPoll{25};
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        auto locked = try_lock_exclusive(file);
        // Tested after the attempt, so a wait of 0 still tries once. A wait of 60 ms tries at
        // about 0, 25, 50 and 75 ms, passing the deadline by up to one pause. False means time ran
        // out.
        if (!locked || *locked || std::chrono::steady_clock::now() >= deadline) return locked;
        std::this_thread::sleep_for(kPoll);
    }
}

OsResult<void> lock_exclusive(const Handle& file) {
    for (;;) {
        if (::flock(file.native(), LOCK_EX) == 0) return {};
        if (errno != EINTR) return last_error();
    }
}

void ignore_file_size_signal() {
    // By default, passing the file size limit kills the process. With the signal ignored, the
    // write fails with EFBIG and write_all can report it.
    std::signal(SIGXFSZ, SIG_IGN);
}

long process_id() {
    return static_cast<long>(::getpid());
}

std::optional<std::string> host_name() {
    char name[256] = {};
    // The last byte stays zero, so a name cut to fit is still terminated.
    if (::gethostname(name, sizeof name - 1) != 0) return std::nullopt;
    return std::string(name);
}

}  // namespace tovik::files
