/*
 * Answers questions about a path with one stat call each, turning a failed call into false, no
 * value or -1.
 */
#include "file_status.h"

#include <sys/stat.h>

bool IsFolder(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<FileTime> ModifiedTime(const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    // Converted before multiplying, so the product is computed as FileTime: 5 s and 20 ns give
    // 5000000020.
    return FileTime(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

int64_t FileSize(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}
