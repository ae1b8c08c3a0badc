#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace quinzenas::package {

// A new empty file beside an output, under a name no other file has, open for writing and
// reading. Unless `replace_with` has put it in the output's place, it is closed and removed when
// it goes, so that a failed save leaves nothing behind.
struct TempFile {
    explicit TempFile(const std::string& out_path);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    std::string path;
    std::FILE* file = nullptr;
};

// Moves the position of `file` as fseek does, with 64-bit offsets everywhere; 0 on success.
int seek_file(std::FILE* file, std::int64_t offset, int whence);

// The position of `file`, or -1.
std::int64_t tell_file(std::FILE* file);

// Flushes the finished file to the disk, closes it and renames it over `out_path` in one step,
// then (where the system allows) flushes the folder so that the new name is on the disk too: a
// power cut leaves the earlier output or the new one, whole. On Linux the file first gets the
// permissions a new file gets.
void replace_with(TempFile& tmp, const std::string& out_path);

}  // namespace quinzenas::package
