// Windows: the system's own MultiByteToWideChar decodes the code pages.
#include <windows.h>

#include <string>
#include <vector>

#include "code_page.h"
#include "utf8.h"

bool ConverterKnows(int codePage) { return IsValidCodePage(static_cast<UINT>(codePage)) != 0; }

bool ConvertStrictly(int codePage, std::string_view bytes, std::string &utf8)
{
    utf8.clear();
    if (bytes.empty())
        return true;
    const int size = static_cast<int>(bytes.size());
    std::vector<wchar_t> wide(bytes.size());
    // The buffer has one UTF-16 unit for each byte. With MB_ERR_INVALID_CHARS a byte without
    // meaning makes the call return 0 instead of being replaced, and DecodeName then goes
    // character by character.
    const int n = MultiByteToWideChar(static_cast<UINT>(codePage), MB_ERR_INVALID_CHARS, bytes.data(), size,
                                      wide.data(), size);
    if (n <= 0)
        return false;
    for (int i = 0; i < n; ++i) {
        char32_t cp = wide[i];
        // A surrogate pair becomes one code point, D83D DE00 giving U+1F600; encoded apart, the
        // halves would not be valid UTF-8.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[++i] - 0xDC00);
        PutUtf8(utf8, cp);
    }
    return true;
}
