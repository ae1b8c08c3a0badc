#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace quinzenas::package {

// The prefix of the names of the temporary files a save makes beside its output: a dot and
// these words, then six letters or digits.
inline constexpr const char* TEMP_FILE_PREFIX = ".quinzenas-salvando-";

// A new empty file beside an output, open for writing and reading, that disappears with the
// process wherever the system allows: on Linux a file without a name (where the file system can
// make one; else a named one), on Windows a hidden file marked to be deleted when it is closed.
// Unless `replace_with` has put it in the output's place, it is closed and removed when it goes,
// so that a failed save leaves nothing behind. Making one first removes the temporary files of
// earlier runs in that folder that no running program holds.
struct TempFile {
    explicit TempFile(const std::string& out_path);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    std::string dir;   // the output's folder
    std::string path;  // the file's name in it, or empty while it has none
    std::FILE* file = nullptr;
};

// Moves the position of `file` as fseek does, with 64-bit offsets everywhere; 0 on success.
int seek_file(std::FILE* file, std::int64_t offset, int whence);

// The position of `file`, or -1.
std::int64_t tell_file(std::FILE* file);

// Flushes the finished file to the disk, closes it and renames it over `out_path` in one step,
// then (where the system allows) flushes the folder so that the new name is on the disk too: a
// power cut leaves the earlier output or the new one, whole. A device that cannot flush is no
// failure, nor is a folder flush that fails once the new output is in place. On Windows a rename
// that another program's open handle refuses (an antivirus or a cloud-sync client looking at a
// new file, a presentation program showing the output) is tried again for about two seconds.
// There, from the moment the file is no longer deleted on close until it is renamed (or removed,
// when the rename fails), the save holds core::exit_lock, so that a process ended through that
// lock never leaves the file behind.
void replace_with(TempFile& tmp, const std::string& out_path);

// Throws the unexpected-path failure for a write into `tmp` (for `out_path`) that failed with
// the C library's error `error`: a full disk or quota says so and where.
[[noreturn]] void fail_to_write(const TempFile& tmp, const std::string& out_path, int error);

}  // namespace quinzenas::package
