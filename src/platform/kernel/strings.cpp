#include "platform/win32.h"

// Copies at most maxLength - 1 characters and always ends the copy with a NUL, so a long
// source is cut; a maxLength of 0 or less writes nothing.
LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int maxLength)
{
    if (!dst || !src)
        return nullptr;
    if (maxLength <= 0)
        return dst;
    int i = 0;
    for (; i < maxLength - 1 && src[i]; ++i)
        dst[i] = src[i];
    dst[i] = '\0';
    return dst;
}
