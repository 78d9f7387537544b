// The output folder on Windows. The folder is opened once and held without FILE_SHARE_DELETE,
// so that it cannot be renamed or replaced while the run writes into it; a folder that is a
// reparse point (a junction, a link) is refused, never followed. Each file is made under a
// temporary name of its own (CREATE_NEW: never something already there, a planted link
// included) and then moved over its name (MoveFileExW with MOVEFILE_REPLACE_EXISTING, which
// replaces an entry of that name, a link too, without following it). Names are UTF-8 and reach
// the system as UTF-16.
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>

#include "moved_file.h"
#include "output.h"
#include "output_folder.h"
#include "wide_text.h"

namespace {

std::atomic<uint32_t> tempSerial{0};

std::string Reason(DWORD error) { return std::strerror(ErrnoOf(error)); }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The folder at `path`, opened as itself: false (with the system's error) when it is missing,
// no folder or a reparse point.
bool OpenFolderAt(const std::wstring &path, OutputFolder &folder, DWORD &error)
{
    const HANDLE handle = CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(handle);
        error = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? ERROR_ACCESS_DENIED : ERROR_DIRECTORY;
        return false;
    }
    CloseOutputFolder(folder);
    folder.handle = handle;
    folder.path = path;
    if (folder.path.empty() || !IsSeparator(folder.path.back()))
        folder.path.push_back(L'\\');
    return true;
}

// mkdir -p: each missing folder on the way is made.
bool MakeFolders(const std::wstring &path, DWORD &error)
{
    for (size_t at = 0;;) {
        const size_t slash = path.find_first_of(L"\\/", at);
        const std::wstring part = path.substr(0, slash);
        // "C:" and "\\server\share" are no folders to make.
        if (!part.empty() && part.back() != L':' && !(part.size() > 1 && IsSeparator(part[0]) && IsSeparator(part[1])) &&
            !CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS &&
            GetLastError() != ERROR_ACCESS_DENIED) {
            error = GetLastError();
            return false;
        }
        if (slash == std::wstring::npos)
            return true;
        at = slash + 1;
    }
}

std::wstring TemporaryName()
{
    return L".kelvara-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(tempSerial++) + L".tmp";
}

}  // namespace

bool IsPlainName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool OpenOutputFolder(const std::string &path, OutputFolder &folder, std::string &why)
{
    if (path.empty()) {
        why = "no folder given";
        return false;
    }
    const std::wstring wide = WideFromUtf8(path);
    DWORD error = 0;
    if (!MakeFolders(wide, error) || !OpenFolderAt(wide, folder, error)) {
        why = Reason(error);
        return false;
    }
    return true;
}

bool OpenFolderIn(const OutputFolder &parent, const std::string &name, OutputFolder &folder, std::string &why)
{
    if (!IsPlainName(name)) {
        why = "not a plain folder name";
        return false;
    }
    const std::wstring path = parent.path + WideFromUtf8(name);
    DWORD error = 0;
    if ((!CreateDirectoryW(path.c_str(), nullptr) && (error = GetLastError()) != ERROR_ALREADY_EXISTS) ||
        !OpenFolderAt(path, folder, error)) {
        why = Reason(error);
        return false;
    }
    return true;
}

bool OpenExistingFolderIn(const OutputFolder &parent, const std::string &name, OutputFolder &folder)
{
    DWORD error = 0;
    return IsPlainName(name) && OpenFolderAt(parent.path + WideFromUtf8(name), folder, error);
}

void CloseOutputFolder(OutputFolder &folder)
{
    if (folder.handle)
        CloseHandle(folder.handle);
    folder.handle = nullptr;
    folder.path.clear();
}

OutputFolder::~OutputFolder() { CloseOutputFolder(*this); }

bool WriteFolderFile(const OutputFolder &folder, const std::string &name, const std::vector<uint8_t> &bytes,
                     std::string &why)
{
    return WriteFolderFileFilled(folder, name, [&](int fd) { return WriteAllToDescriptor(fd, bytes); }, why);
}

bool WriteFolderFileFilled(const OutputFolder &folder, const std::string &name, const FileFill &fill,
                           std::string &why)
{
    if (!IsPlainName(name)) {
        why = "not a plain file name";
        return false;
    }
    std::wstring temp;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; handle == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        temp = folder.path + TemporaryName();
        handle = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        why = Reason(GetLastError());
        return false;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        DeleteFileW(temp.c_str());
        why = std::strerror(ENOMEM);
        return false;
    }
    return FillAndMove(fd, temp, folder.path + WideFromUtf8(name), fill, why);
}

// The entry is first replaced by an empty file of our own (a move replaces a link, never what
// it names), which is then deleted: Wine's DeleteFileW on a symbolic link of the host's file
// system deletes the file it names.
void RemoveFolderFile(const OutputFolder &folder, const std::string &name)
{
    if (!IsPlainName(name))
        return;
    const std::wstring path = folder.path + WideFromUtf8(name);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
        return;
    const std::wstring temp = folder.path + TemporaryName();
    const HANDLE handle = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(handle);
    if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        DeleteFileW(path.c_str());
    else
        DeleteFileW(temp.c_str());
}

void RemoveEmptyFolderIn(const OutputFolder &parent, const std::string &name)
{
    if (!IsPlainName(name))
        return;
    const std::wstring path = parent.path + WideFromUtf8(name);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        RemoveDirectoryW(path.c_str());  // refused while anything is in it
}

namespace {

// The regular file `name` opened as itself, for reading; INVALID_HANDLE_VALUE when it is
// missing, a folder, a device or a reparse point.
HANDLE OpenRegularFile(const OutputFolder &folder, const std::string &name, BY_HANDLE_FILE_INFORMATION &info)
{
    if (!IsPlainName(name))
        return INVALID_HANDLE_VALUE;
    const HANDLE handle =
        CreateFileW((folder.path + WideFromUtf8(name)).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return handle;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

}  // namespace

int OpenFolderFileToRead(const OutputFolder &folder, const std::string &name)
{
    BY_HANDLE_FILE_INFORMATION info;
    const HANDLE handle = OpenRegularFile(folder, name, info);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0)
        CloseHandle(handle);
    return fd;
}

bool FolderFileModified(const OutputFolder &folder, const std::string &name, FileTime &modified)
{
    BY_HANDLE_FILE_INFORMATION info;
    const HANDLE handle = OpenRegularFile(folder, name, info);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    modified = static_cast<FileTime>((uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                     info.ftLastWriteTime.dwLowDateTime);
    return true;
}
