#include "code_page.h"

#include <algorithm>

#include "utf8.h"

namespace {

constexpr int codePages[] = {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 932, 936, 949, 950, 437, 850};

bool DoubleByte(int codePage) { return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950; }

bool StartsWithFolded(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i])
            return false;
    }
    return true;
}

// What a byte the converter refuses stands for, alone.
char32_t Unassigned(int codePage, unsigned char byte)
{
    // Windows maps the unassigned 0x80-0x9F of its single-byte code pages (and the lone 0x80
    // of 932, 949 and 950) to the C1 controls of the same number.
    if (byte >= 0x80 && byte <= 0x9F && (!DoubleByte(codePage) || byte == 0x80))
        return byte;
    // Windows assigns windows-1255's 0xCA to U+05BA; glibc's and ICU's tables predate that.
    if (codePage == 1255 && byte == 0xCA)
        return 0x05BA;
    return 0xFFFD;
}

}  // namespace

bool CodePageNamed(std::string_view label, int &number)
{
    if (StartsWithFolded(label, "windows-"))
        label.remove_prefix(8);
    else if (StartsWithFolded(label, "cp"))
        label.remove_prefix(2);
    if (label.empty() || label.size() > 4 || label[0] == '0')
        return false;
    int n = 0;
    for (const char c : label) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    for (const int known : codePages)
        if (n == known) {
            number = n;
            return true;
        }
    return false;
}

const char *CodePageChoices() { return "1250-1258, 874, 932, 936, 949, 950, 437, 850"; }

bool CodePageAvailable(int number)
{
    for (const int known : codePages)
        if (number == known)
            return ConverterKnows(number);
    return false;
}

std::string DecodeName(std::string_view bytes, int codePage)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    // Every one of the code pages is ASCII below 0x80.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(bytes);
    std::string out;
    if (ConvertStrictly(codePage, bytes, out))
        return out;
    out.clear();
    std::string one;
    for (size_t i = 0; i < bytes.size();) {
        if (ConvertStrictly(codePage, bytes.substr(i, 1), one)) {
            out += one;
            i += 1;
        } else if (DoubleByte(codePage) && i + 1 < bytes.size() && ConvertStrictly(codePage, bytes.substr(i, 2), one)) {
            out += one;
            i += 2;
        } else {
            PutUtf8(out, Unassigned(codePage, static_cast<unsigned char>(bytes[i])));
            i += 1;
        }
    }
    return out;
}
