// kelvara.exe: the Windows command-line host. It knows `import`, with the Linux host's
// arguments, messages and exit statuses; the filter is kelvara.dll, reached through its exports.
// Arguments come as UTF-16 and are held as UTF-8 from here on, as the Linux host holds them.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "console_streams.h"
#include "failure.h"
#include "kelvara_version.h"
#include "options.h"
#include "verbs.h"
#include "wide_text.h"

namespace {

// The formats this build writes, and nothing else, in the synopsis.
constexpr Verb WindowsImport = {"import", "LIBRARY [--index N | --name NAME] [--format wmf|svg] [--quiet] -o OUT",
                                "import one graphic into a placeable .wmf or an .svg (OUT - is stdout)", RunImport};

void PrintHelp(std::FILE *to)
{
    std::fprintf(to, "usage: kelvara VERB ARGS...\n\nverbs:\n  kelvara %s %s\n      %s\n", WindowsImport.name,
                 WindowsImport.usage, WindowsImport.summary);
    std::fprintf(to, "\nkelvara --help, or kelvara VERB --help, prints this text; kelvara --version the version.\n");
}

int RunVerb(int argc, char **argv)
{
    int status = 0;
    try {
        if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
            PrintHelp(stdout);
        } else if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
            std::printf("kelvara %s\n", KELVARA_VERSION_STRING);
        } else if (const Verb *verb = argc >= 2 ? FindVerb(argv[1]) : nullptr) {
            status = verb->run(argc - 2, argv + 2);
        } else if (argc >= 2) {
            std::fprintf(stderr, "kelvara: %s '%s'\n", argv[1][0] == '-' ? "unknown option" : "unknown verb", argv[1]);
            return UsageError(WindowsImport);
        } else {
            PrintHelp(stderr);
            return 2;
        }
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "kelvara: standard output: %s\n", std::strerror(errno));
            return 1;
        }
    } catch (const std::bad_alloc &) {
        return ReportOutOfMemory(argc >= 2 ? argv[1] : "kelvara");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kelvara: %s\n", e.what());
        return 1;
    }
    return status;
}

}  // namespace

const Verb *FindVerb(const char *name) { return std::strcmp(name, WindowsImport.name) == 0 ? &WindowsImport : nullptr; }

int wmain(int argc, wchar_t **argv)
{
    // msvcrt buffers stderr when it is a file or a pipe; C's stderr is not fully buffered, and a
    // message must be out before anything later can stop the process.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    StartConsoleStreams();
    std::vector<std::string> args;
    std::vector<char *> pointers;
    for (int i = 0; i < argc; ++i)
        args.push_back(Utf8FromWide(argv[i]));
    for (std::string &a : args)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    const int status = RunVerb(argc, pointers.data());
    FinishConsoleStreams();
    return status;
}
