// kelvara.exe: the Windows command-line host. It knows `import` only, with the Linux host's
// arguments, messages and exit statuses; the filter is kelvara.dll, reached through its exports.
#include <cstdio>
#include <cstring>

#include "options.h"
#include "verbs.h"

const Verb *FindVerb(const char *name) { return std::strcmp(name, ImportVerb.name) == 0 ? &ImportVerb : nullptr; }

int main(int argc, char **argv)
{
    const Verb *verb = argc >= 2 ? FindVerb(argv[1]) : nullptr;
    if (!verb) {
        if (argc >= 2)
            std::fprintf(stderr, "kelvara: unknown verb '%s'\n", argv[1]);
        return UsageError(ImportVerb);
    }
    return verb->run(argc - 2, argv + 2);
}
