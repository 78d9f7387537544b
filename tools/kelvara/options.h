#pragma once
// The options of every verb, read by getopt_long as GNU programs read theirs: `--opt=value` and
// `--opt value`, a long name cut short while it stays unambiguous, single letters that may be
// run together (`-qo DIR`), operands anywhere, `--` to end the options. Each verb declares a
// table of its own; the table of common options below is every verb's too.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct Verb;

struct Option {
    const char *name;   // the long name, without its dashes
    char letter;        // the short form, or 0
    const char *value;  // the value's placeholder in the help ("N"), or nullptr for a flag
    const char *help;   // what it does, for --help
};

// Every verb takes these. An option added here is parsed, listed in each verb's --help and
// usage line, and found in ParsedArgs by every verb.
inline constexpr Option CommonOptions[] = {
    {"help", 'h', nullptr, "print this help and exit"},
    {"version", 0, nullptr, "print the version and exit"},
    {"codepage", 0, "CP", "the Windows code page of the library's names: 1250-1258, 874, 932, 936, 949, 950, 437 "
                          "or 850, as the number, cpN or windows-N (default 1252)"},
};

struct ParsedArgs {
    struct Given {
        const Option *option;
        const char *value;  // nullptr for a flag
    };
    std::vector<Given> given;           // in the order given
    std::vector<const char *> operands;  // the arguments that are no options, in order

    bool Has(const char *name) const { return Find(name) != nullptr; }
    // The value given last for the option, or nullptr when it was not given.
    const char *Value(const char *name) const
    {
        const Given *g = Find(name);
        return g ? g->value : nullptr;
    }

private:
    const Given *Find(const char *name) const;
};

// Reads the verb's arguments (those after its name). Empty when the verb goes on with `args`;
// else the status it returns: 0 after printing --help (the usage line, the summary, each
// option, then `notes`) or --version to stdout, 2 after a usage error, reported on stderr.
// --help wins over any error beside it. Throws bad_alloc.
std::optional<int> ParseArgs(const Verb &verb, std::span<const Option> options, int argc, char **argv,
                             ParsedArgs &args, const char *notes = nullptr);

// "usage: kelvara NAME USAGE", the common options' synopsis after the verb's own.
std::string UsageLine(const Verb &verb);
// Prints "kelvara NAME: PROBLEM" and the usage line to stderr and returns 2.
int UsageProblem(const Verb &verb, const std::string &problem);
// Prints the usage line to stderr and returns 2.
int UsageError(const Verb &verb);

// The operands against their names ("LIBRARY", "OUT.png"): each name one operand, the last any
// number of them too when `more`. Reports "NAME is missing" or "unexpected argument 'ARG'" and
// returns 2; 0 when they match.
int CheckOperands(const Verb &verb, const ParsedArgs &args, std::initializer_list<const char *> names,
                  bool more = false);

// The code page --codepage names (DefaultCodePage when it is not given); otherwise reports
// "unknown code page 'LABEL' (one of ...)" and returns 2, leaving `codePage` alone. 0 when read.
int CodePageOption(const Verb &verb, const ParsedArgs &args, int &codePage);

// The option's value as a whole decimal number (as strtol reads one) within [low, high];
// otherwise reports "--NAME 'TEXT' is not a number" or "--NAME must be LOW to HIGH" and
// returns 2, leaving `out` alone. 0 when read.
int NumberOption(const Verb &verb, const char *name, const char *text, int64_t low, int64_t high, int32_t &out);
