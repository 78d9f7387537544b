// Linux: glibc's iconv decodes the code pages.
#include <cerrno>
#include <iconv.h>
#include <new>
#include <string>

#include "code_page.h"

namespace {

std::string IconvName(int codePage) { return "CP" + std::to_string(codePage); }

struct Descriptor {
    iconv_t cd;
    explicit Descriptor(int codePage) : cd(iconv_open("UTF-8", IconvName(codePage).c_str())) {}
    ~Descriptor()
    {
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
    explicit operator bool() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

}  // namespace

bool ConverterKnows(int codePage) { return static_cast<bool>(Descriptor(codePage)); }

bool ConvertStrictly(int codePage, std::string_view bytes, std::string &utf8)
{
    utf8.clear();
    if (bytes.empty())
        return true;
    // glibc has every code page a user may name: only a lack of memory or of files (its modules
    // are loaded on first use) keeps one from opening.
    const Descriptor d(codePage);
    if (!d)
        throw std::bad_alloc();
    // No code page here gives a byte more than three bytes of UTF-8.
    utf8.resize(bytes.size() * 4);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = bytes.size();
    char *out = utf8.data();
    size_t outLeft = utf8.size();
    if (iconv(d.cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
        utf8.clear();
        return false;
    }
    utf8.resize(utf8.size() - outLeft);
    return true;
}
