// The browser (and node): JavaScript's TextDecoder decodes the code pages, by the labels of the
// Encoding Standard. It has no decoder for 437 and 850.
#include <emscripten/emscripten.h>

#include <string>

#include "code_page.h"

// The decoded text as UTF-8 into `out` (room for `room` bytes): its length, or -1 when the
// decoder refuses the bytes or does not exist.
EM_JS(int, kelvara_text_decode, (int codePage, const char *bytes, int size, char *out, int room), {
    const labels = {932: 'shift_jis', 936: 'gbk', 949: 'euc-kr', 950: 'big5'};
    let text;
    try {
        // Decoded as a stream, then ended: node's one-call decode of windows-1252 takes a path
        // that reads the bytes as Latin-1 (0x80 as U+0080).
        const decoder = new TextDecoder(labels[codePage] || 'windows-' + codePage, {fatal: true});
        text = decoder.decode(HEAPU8.subarray(bytes, bytes + size), {stream: true}) + decoder.decode();
    } catch (e) {
        return -1;
    }
    const written = new TextEncoder().encodeInto(text, HEAPU8.subarray(out, out + room));
    return written.read === text.length ? written.written : -1;
});

EM_JS(int, kelvara_text_knows, (int codePage), {
    const labels = {932: 'shift_jis', 936: 'gbk', 949: 'euc-kr', 950: 'big5'};
    try {
        new TextDecoder(labels[codePage] || 'windows-' + codePage);
        return 1;
    } catch (e) {
        return 0;
    }
});

bool ConverterKnows(int codePage) { return kelvara_text_knows(codePage) != 0; }

bool ConvertStrictly(int codePage, std::string_view bytes, std::string &utf8)
{
    utf8.clear();
    if (bytes.empty())
        return true;
    utf8.resize(bytes.size() * 4);
    const int n = kelvara_text_decode(codePage, bytes.data(), static_cast<int>(bytes.size()), utf8.data(),
                                      static_cast<int>(utf8.size()));
    if (n < 0) {
        utf8.clear();
        return false;
    }
    utf8.resize(static_cast<size_t>(n));
    return true;
}
