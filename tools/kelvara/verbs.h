#pragma once
// The verbs of the kelvara command-line host, on Linux and Windows alike. Each takes the
// arguments after its own name and returns the process exit status: 0 success, 1 failure,
// 2 usage error.

#include <initializer_list>
#include <string>

struct Verb {
    const char *name;
    const char *usage;    // the argument synopsis after the verb's name
    const char *summary;  // one line for --help
    int (*run)(int argc, char **argv);
};

int RunList(int argc, char **argv);
int RunImport(int argc, char **argv);
int RunConvert(int argc, char **argv);
int RunSheet(int argc, char **argv);
int RunThumbnail(int argc, char **argv);
int RunView(int argc, char **argv);

const Verb *FindVerb(const char *name);

// The whole command: `kelvara VERB ARGS...` (argv[0] the program), its arguments in UTF-8.
// Returns the exit status. Linux's main and kelvara.exe's wmain both come here.
int RunCommand(int argc, char **argv);

// The formats of `names` ("wmf", "svg", "png", "pdf") that this build writes, in that order,
// each after `prefix`, joined by `separator` and the last by `last` (`separator` when null):
// what a synopsis or a message offers ("wmf|svg|png|pdf" on Linux).
std::string WrittenFormats(const char *separator, std::initializer_list<const char *> names = {"wmf", "svg", "png",
                                                                                               "pdf"},
                           const char *last = nullptr, const char *prefix = "");
