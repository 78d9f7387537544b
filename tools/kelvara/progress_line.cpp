#include "progress_line.h"

#include <cstdio>
#include <cstring>

// Drawn without allocating, from a loop that must not fail while the jobs run.
void DrawProgressLine(int32_t done, int32_t total)
{
    constexpr int32_t width = 40;
    const int32_t filled = total > 0 ? static_cast<int32_t>(int64_t(done) * width / total) : width;
    char bar[width + 1];
    std::memset(bar, '#', static_cast<size_t>(filled));
    std::memset(bar + filled, '.', static_cast<size_t>(width - filled));
    bar[width] = '\0';
    std::fprintf(stderr, "\r[%s] %d/%d graphics", bar, done, total);
    std::fflush(stderr);
}

void ClearProgressLine()
{
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
}
