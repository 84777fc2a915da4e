/*
 * Turns a failed read or write into an Error that carries the system's message, and later rewords
 * that error for the user. The first step stores the code, the path and the direction in the
 * error's failure. said_plainly builds its sentence from those three and not from the old text, so
 * they have to stay with the error until then.
 */
#include "commands/output/file_failures.hpp"

#include <cerrno>
#include <cstring>

#include "lib/text.hpp"

namespace tovik::output {
namespace {

namespace fs = std::filesystem;

// Both wordings land after the colon of kCannotWrite or kCannotRead, so they start in lower case
// and end without a period.
struct Reason {
    int os_code;
    std::string_view writing;
    std::string_view reading;
};

constexpr Reason kReasons[] = {
    {EROFS, "the disk it is on is mounted read-only", "the disk it is on is mounted read-only"},
    {EACCES, "this user has no permission to write there", "this user has no permission to read it"},
    {EPERM, "this user has no permission to write there", "this user has no permission to read it"},
    {ENOSPC, "the disk is full", "the disk is full"},
    {EDQUOT, "this user's disk quota is used up", "this user's disk quota is used up"},
    {EFBIG, "the file would be larger than this system allows", "it is larger than this system allows"},
    {EIO, "the disk reported an input/output error", "the disk reported an input/output error"},
    {ENAMETOOLONG, "its name is too long for the file system", "its name is too long for the file system"},
    {EMFILE, "too many files are open", "too many files are open"},
    {ENFILE, "too many files are open", "too many files are open"},
    {ENOMEM, "the system is out of memory", "the system is out of memory"},
    {EBUSY, "another program holds it", "another program holds it"},
    {ETXTBSY, "another program holds it", "another program holds it"},
    {ENOENT, "it or its folder was removed meanwhile", "it or its folder was removed meanwhile"},
    {ENOTDIR, "a file stands where a folder of its path should be",
     "a file stands where a folder of its path should be"},
    {EISDIR, "a folder stands where the file should be", "a folder stands where the file should be"},
};

Error failed(const fs::path& file, int os_code, bool writing) {
    Error error = make_error(path_text(file) + ": " + io_error_text(os_code));
    error.failure = FileFailure{os_code, file.native(), writing};
    return error;
}

}  // namespace

Error write_failed(const fs::path& file, int os_code) {
    return failed(file, os_code, true);
}

Error read_failed(const fs::path& file, int os_code) {
    return failed(file, os_code, false);
}

std::string failure_reason(int os_code, bool writing) {
    // The first entry with the code wins; a code the table lacks falls through to the system's own
    // message.
    for (const Reason& reason : kReasons)
        if (reason.os_code == os_code) return std::string(writing ? reason.writing : reason.reading);
    return "the system reports " + io_error_text(os_code);
}

std::string shown_name(const fs::path& file, const fs::path& resources) {
    // Compares the paths as text without asking the disk, so it also works for a file that is
    // gone.
    const fs::path relative = file.lexically_relative(resources);
    // A file outside the resources folder has no shorter name and is shown by its full path.
    if (relative.empty() || *relative.begin() == "..") return path_text(file);
    fs::path known;
    for (const fs::path& part : relative) {
        // Cuts at the first dot name: "generated/.staging/a.yml" becomes "generated", while
        // ".lock" directly under the resources leaves known empty and names that folder itself.
        if (part.native().starts_with('.')) break;
        known /= part;
    }
    return known.empty() ? path_text(resources) : path_text(known);
}

Error said_plainly(Error error, const fs::path& resources) {
    if (!error.failure) return error;
    const FileFailure& failure = *error.failure;
    error.text = fill_text(
        failure.writing ? kCannotWrite : kCannotRead,
        {shown_name(fs::path(failure.file), resources), failure_reason(failure.os_code, failure.writing)});
    return error;
}

}  // namespace tovik::output
