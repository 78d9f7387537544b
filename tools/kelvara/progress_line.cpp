#include "progress_line.h"

#include <cstdio>
#include <string>

void DrawProgressLine(int32_t done, int32_t total)
{
    constexpr int32_t width = 40;
    const int32_t filled = total > 0 ? static_cast<int32_t>(int64_t(done) * width / total) : width;
    const std::string bar = std::string(filled, '#') + std::string(width - filled, '.');
    std::fprintf(stderr, "\r[%s] %d/%d graphics", bar.c_str(), done, total);
    std::fflush(stderr);
}

void ClearProgressLine()
{
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
}
