#pragma once
// The verbs of the kelvara command-line host. Each takes the arguments after its own name and
// returns the process exit status: 0 success, 1 failure, 2 usage error.

struct Verb {
    const char *name;
    const char *usage;    // the argument synopsis after the verb's name
    const char *summary;  // one line for --help
    int (*run)(int argc, char **argv);
};

int RunList(int argc, char **argv);
int RunImport(int argc, char **argv);
int RunConvert(int argc, char **argv);

// Prints "usage: kelvara NAME USAGE" to stderr and returns 2.
int UsageError(const Verb &verb);
const Verb *FindVerb(const char *name);
