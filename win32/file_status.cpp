// What convert asks of a path on Windows, by its UTF-16 name. A symbolic link tells its own
// time and size; a library is no link as file managers show it.
#include <windows.h>

#include "file_status.h"
#include "wide_text.h"

namespace {

bool Look(const std::string &path, WIN32_FILE_ATTRIBUTE_DATA &data)
{
    return GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

}  // namespace

bool IsFolder(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return Look(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<FileTime> ModifiedTime(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!Look(path, data))
        return std::nullopt;
    return static_cast<FileTime>((uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                 data.ftLastWriteTime.dwLowDateTime);
}

int64_t FileSize(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!Look(path, data))
        return -1;
    return static_cast<int64_t>((uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}
