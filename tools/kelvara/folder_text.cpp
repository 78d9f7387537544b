// The text files of an output folder (manifests, contact sheets): written as they are made, and
// with keepSame left alone where they already hold exactly that text. The same on every system,
// over the folder's own calls (output_folder.h).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "output.h"
#include "output_folder.h"

namespace {

bool HoldsExactly(const OutputFolder &folder, const std::string &name, const std::string &text)
{
    const int fd = OpenFolderFileToRead(folder, name);
    if (fd < 0)
        return false;
    std::string held;
    char buffer[65536];
    ssize_t n;
    while (held.size() <= text.size() && (n = ::read(fd, buffer, sizeof buffer)) > 0)
        held.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return held == text;
}

// Whether the file `name` holds exactly what `make` makes, read a buffer at a time beside it.
bool HoldsExactlyMade(const OutputFolder &folder, const std::string &name, const TextMaker &make)
{
    std::vector<char> held(65536);
    const int fd = OpenFolderFileToRead(folder, name);
    if (fd < 0)
        return false;
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    size_t at = 0, filled = 0;
    bool same = true, ended = false;
    make([&](std::string_view piece) {
        while (same && !piece.empty()) {
            if (at == filled && !ended) {
                const ssize_t n = ::read(fd, held.data(), held.size());
                ended = n <= 0;
                at = 0;
                filled = n > 0 ? static_cast<size_t>(n) : 0;
            }
            const size_t n = std::min(piece.size(), filled - at);
            same = n > 0 && std::memcmp(held.data() + at, piece.data(), n) == 0;
            at += n;
            piece.remove_prefix(n);
        }
    });
    char extra;
    return same && at == filled && (ended || ::read(fd, &extra, 1) == 0);
}

// The pieces gathered into writes of a buffer's size; a failed write stops the writing, and a
// maker that runs out of memory fails the file as a full disk would, so that the file is
// dropped, not left.
bool FillMade(int fd, const TextMaker &make)
{
    try {
        std::string buffer;
        buffer.reserve(65536);
        bool ok = true;
        int saved = 0;
        auto flush = [&] {
            if (ok && !WriteAllToDescriptor(fd, std::string_view(buffer))) {
                ok = false;
                saved = errno;
            }
            buffer.clear();
        };
        make([&](std::string_view piece) {
            if (buffer.size() + piece.size() > buffer.capacity())
                flush();
            if (piece.size() >= buffer.capacity()) {
                if (ok && !WriteAllToDescriptor(fd, piece)) {
                    ok = false;
                    saved = errno;
                }
            } else {
                buffer.append(piece);
            }
        });
        flush();
        errno = saved;
        return ok;
    } catch (const std::bad_alloc &) {
        errno = ENOMEM;
        return false;
    }
}

}  // namespace

bool WriteFolderText(const OutputFolder &folder, const std::string &name, const TextMaker &make, bool keepSame,
                     std::string &why)
{
    if (keepSame && HoldsExactlyMade(folder, name, make))
        return true;
    return WriteFolderFileFilled(folder, name, [&](int fd) { return FillMade(fd, make); }, why);
}

bool WriteFolderText(const OutputFolder &folder, const std::string &name, const std::string &text, bool keepSame,
                     std::string &why)
{
    if (keepSame && HoldsExactly(folder, name, text))
        return true;
    return WriteFolderFile(folder, name, std::vector<uint8_t>(text.begin(), text.end()), why);
}
