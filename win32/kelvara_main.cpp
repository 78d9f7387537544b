// kelvara.exe's entry point: the command's arguments come as UTF-16 and are held as UTF-8 from
// here on, as the Linux host holds them; the verbs are the Linux host's (tools/kelvara).
#include <cstdio>
#include <string>
#include <vector>

#include "console_streams.h"
#include "verbs.h"
#include "wide_text.h"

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
    const int status = RunCommand(argc, pointers.data());
    FinishConsoleStreams();
    return status;
}
