// The files of `kelvara view` on Windows: the command's folder (program_folder.cpp), a new
// folder under the user's temporary folder (GetTempPathW, inside the user's profile, which
// only the user and the system enter). Paths reach the system as UTF-16.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "program_folder.h"
#include "view_files.h"
#include "wide_text.h"

std::string ExecutableFolder()
{
    const std::wstring folder = ProgramFolder();
    return folder.empty() ? std::string() : Utf8FromWide(folder.substr(0, folder.size() - 1));
}

bool IsReadableFile(const std::string &path)
{
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ReadWholeFile(const std::string &path, std::vector<uint8_t> &bytes, std::string &why)
{
    struct File {
        std::FILE *f;
        ~File()
        {
            if (f)
                std::fclose(f);
        }
    } file{_wfopen(WideFromUtf8(path).c_str(), L"rb")};
    if (!file.f) {
        why = std::strerror(errno);
        return false;
    }
    bytes.clear();
    uint8_t chunk[1 << 16];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    if (std::ferror(file.f)) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

bool NewPrivateFolder(std::string &folder, std::string &why)
{
    std::wstring base(MAX_PATH + 1, L'\0');
    const DWORD n = GetTempPathW(static_cast<DWORD>(base.size()), base.data());
    if (n == 0 || n > base.size()) {
        why = "no folder for temporary files";
        return false;
    }
    base.resize(n);
    // A name no other run takes: this process's number and a count, the clock for a number reused.
    const unsigned long long started = GetTickCount64();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[64];
        std::swprintf(name, 64, L"kelvara-view-%lx-%llx-%u", GetCurrentProcessId(), started, attempt);
        const std::wstring path = base + name;
        if (CreateDirectoryW(path.c_str(), nullptr)) {
            folder = Utf8FromWide(path);
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS) {
            why = Utf8FromWide(path) + ": cannot be made (error " + std::to_string(error) + ")";
            return false;
        }
    }
    why = Utf8FromWide(base) + ": no new folder could be made there";
    return false;
}
