/*
 * Finishes a file the caller has already created: the callback writes it, the descriptor is
 * closed, and only then is it moved over its destination, with Windows errors turned into errno
 * values so that strerror words every failure.
 */
#include "moved_file.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <io.h>

int ErrnoOf(unsigned long error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY: return ENOENT;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_WRITE_PROTECT: return EROFS;
    default: return EACCES;
    }
}

bool FillAndMove(int fd, const std::wstring &temp, const std::wstring &destination,
                 const std::function<bool(int fd)> &fill, std::string &why)
{
    bool ok;
    try {
        ok = fill(fd);
    } catch (...) {
        _close(fd);
        DeleteFileW(temp.c_str());
        throw;
    }
    // Kept before _close and DeleteFileW can change errno; a failing close replaces it only when
    // `fill` succeeded, so the first failure is the one told.
    int saved = errno;
    // _close stands first in the condition so that the descriptor is closed even after a failed
    // `fill`.
    if (_close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && !MoveFileExW(temp.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        ok = false;
        saved = ErrnoOf(GetLastError());
    }
    if (!ok) {
        DeleteFileW(temp.c_str());
        why = std::strerror(saved);
    }
    return ok;
}
