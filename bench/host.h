#pragma once
// The filter driven as a host drives it, for the benchmarks: a preference block from
// GetFilterInfo pointed at a library in query mode (no dialogs), imports through ImportGR, and
// plain file reading for the yardsticks.

#include <cstddef>
#include <cstdint>

#include "filter/records.h"

namespace bench {

class Host {
public:
    explicit Host(const char *path, int16_t index = 0);
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    void SetIndex(int16_t index);
    // One import; the metafile is deleted again. Returns the filter's code.
    int16_t Import();
    // One import that keeps the metafile's size in bytes.
    int16_t Import(size_t &metafileBytes);

private:
    HGLOBAL block_ = nullptr;
};

// The least any reader or writer of the bytes must do, as the yardsticks: reading `bytes` bytes
// from the start of the file in reads of 64 KiB (returns the bytes read), and writing `bytes`
// bytes to a file in the temporary directory, made anew each time, in writes of 1 MiB.
size_t ReadFilePrefix(const char *path, size_t bytes);
void WriteOutputFile(size_t bytes);

}  // namespace bench
