#include <cstdio>

#include "verbs.h"

int RunList(int, char **)
{
    std::fprintf(stderr, "kelvara: list is not written yet\n");
    return 1;
}
