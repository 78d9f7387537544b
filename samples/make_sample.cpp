// kelvara-mksample OUT: writes the demo library that `make demo` lists.
#include <cstdio>
#include <exception>

#include "writer.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvara-mksample OUT\n");
        return 2;
    }
    try {
        kw::Library lib("KQA", "Kelvara demo");
        kw::Ops square;
        square.BrushColor(200, 40, 40).Rectangle(0x03, 8, 8, 64, 64).End();
        lib.Add("Square", kw::PlainRecord(square.bytes));
        kw::WriteWholeFile(argv[1], lib.Build());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kelvara-mksample: %s\n", e.what());
        return 1;
    }
    return 0;
}
