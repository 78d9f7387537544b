// kelvara-benchimport LIBRARY [INDEX]: one import through the filter's exports by a host that
// keeps the metafile's handle and never copies its bits, so that the process's peak memory is
// the import's own (the library's window, the recording) over the program's base.
#include <cstdio>
#include <cstdlib>

#include "host.h"

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: kelvara-benchimport LIBRARY [INDEX]\n");
        return 2;
    }
    bench::Host host(argv[1], static_cast<int16_t>(argc == 3 ? std::atoi(argv[2]) : 0));
    size_t bytes = 0;
    const int16_t code = host.Import(bytes);
    std::printf("%d %zu\n", code, bytes);
    return code == 0 ? 0 : 1;
}
