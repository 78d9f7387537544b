// getopt_long over a verb's table and the common options. glibc and mingw-w64 both have it;
// where they differ in what they return for a mistake (a flag given a value is '?' in one, ':'
// in the other), the option is found again by the `optopt` both set.
#include "options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>

#include "code_page.h"
#include "kelvara_version.h"
#include "verbs.h"

namespace {

// Options that have no letter are told apart by values past any character's.
constexpr int LongOnly = 0x100;

// A getopt_long value for each option; -1 for none.
struct OptionTable {
    std::vector<const Option *> all;
    std::vector<struct option> longs;
    std::string letters;

    const Option *ByValue(int value) const
    {
        for (size_t i = 0; i < all.size(); ++i)
            if (value != 0 && ValueOf(i) == value)
                return all[i];
        return nullptr;
    }
    int ValueOf(size_t i) const { return all[i]->letter ? all[i]->letter : LongOnly + static_cast<int>(i); }
};

OptionTable MakeTable(std::span<const Option> options)
{
    OptionTable t;
    for (const Option &o : options)
        t.all.push_back(&o);
    for (const Option &o : CommonOptions)
        t.all.push_back(&o);
    // ':' first: a missing value is told from an unknown option.
    t.letters.push_back(':');
    for (size_t i = 0; i < t.all.size(); ++i) {
        const Option &o = *t.all[i];
        t.longs.push_back({o.name, o.value ? required_argument : no_argument, nullptr, t.ValueOf(i)});
        if (o.letter) {
            t.letters += o.letter;
            if (o.value)
                t.letters += ':';
        }
    }
    t.longs.push_back({nullptr, 0, nullptr, 0});
    return t;
}

std::string Spelled(const Option &o) { return std::string("--") + o.name; }

// What getopt_long refused in `arg`, the argument it was reading, as the line that says so.
std::string Mistake(const OptionTable &table, int optopt, const char *arg)
{
    if (const Option *o = table.ByValue(optopt))
        return Spelled(*o) + (o->value ? " needs a value" : " takes no value");
    if (optopt != 0)
        return std::string("unknown option '-") + static_cast<char>(optopt) + "'";
    const std::string given(arg);
    return "unknown option '" + given.substr(0, given.find('=')) + "'";
}

void PrintHelp(const Verb &verb, const OptionTable &table, const char *notes)
{
    std::printf("%s\n%s\n\noptions:\n", UsageLine(verb).c_str(), verb.summary);
    for (const Option *o : table.all) {
        std::string spelled = (o->letter ? std::string("-") + o->letter + ", " : std::string("    ")) + Spelled(*o);
        if (o->value)
            spelled += std::string(" ") + o->value;
        std::printf("  %-20s %s\n", spelled.c_str(), o->help);
    }
    if (notes)
        std::printf("\n%s", notes);
}

}  // namespace

const ParsedArgs::Given *ParsedArgs::Find(const char *name) const
{
    for (auto g = given.rbegin(); g != given.rend(); ++g)
        if (std::strcmp(g->option->name, name) == 0)
            return &*g;
    return nullptr;
}

std::optional<int> ParseArgs(const Verb &verb, std::span<const Option> options, int argc, char **argv,
                             ParsedArgs &args, const char *notes)
{
    const OptionTable table = MakeTable(options);
    // getopt_long reads from the second element on and moves the operands behind the options:
    // it is given a copy.
    std::string program = std::string("kelvara ") + verb.name;
    std::vector<char *> copy{program.data()};
    copy.insert(copy.end(), argv, argv + argc);
    copy.push_back(nullptr);
    const int count = static_cast<int>(copy.size()) - 1;

    std::string problem;
    bool help = false, version = false;
    opterr = 0;
    optind = 0;  // both start over from here, whatever an earlier parse left
    for (;;) {
        const int got = getopt_long(count, copy.data(), table.letters.c_str(), table.longs.data(), nullptr);
        if (got == -1)
            break;
        if (got == '?' || got == ':') {
            // A long name refused is the argument before optind (a letter is in optopt).
            if (problem.empty())
                problem = Mistake(table, optopt, copy[static_cast<size_t>(optind > 1 ? optind - 1 : 1)]);
            continue;
        }
        const Option *o = table.ByValue(got);
        if (std::strcmp(o->name, "help") == 0)
            help = true;
        else if (std::strcmp(o->name, "version") == 0)
            version = true;
        else
            args.given.push_back({o, o->value ? optarg : nullptr});
    }
    for (int i = optind; i < count; ++i)
        args.operands.push_back(copy[static_cast<size_t>(i)]);
    // The operands point into argv, not into the copy, which goes now.
    if (help) {
        PrintHelp(verb, table, notes);
        return 0;
    }
    if (!problem.empty())
        return UsageProblem(verb, problem);
    if (version) {
        std::printf("kelvara %s\n", KELVARA_VERSION_STRING);
        return 0;
    }
    return std::nullopt;
}

std::string UsageLine(const Verb &verb)
{
    std::string line = std::string("usage: kelvara ") + verb.name + " " + verb.usage;
    for (const Option &o : CommonOptions)
        if (std::strcmp(o.name, "help") != 0 && std::strcmp(o.name, "version") != 0)
            line += std::string(" [--") + o.name + (o.value ? std::string(" ") + o.value : "") + "]";
    return line;
}

int UsageError(const Verb &verb)
{
    std::fprintf(stderr, "%s\n", UsageLine(verb).c_str());
    return 2;
}

int UsageProblem(const Verb &verb, const std::string &problem)
{
    std::fprintf(stderr, "kelvara %s: %s\n", verb.name, problem.c_str());
    return UsageError(verb);
}

int CheckOperands(const Verb &verb, const ParsedArgs &args, std::initializer_list<const char *> names, bool more)
{
    const size_t given = args.operands.size();
    if (given < names.size())
        return UsageProblem(verb, std::string(names.begin()[given]) + " is missing");
    if (given > names.size() && !more)
        return UsageProblem(verb, std::string("unexpected argument '") + args.operands[names.size()] + "'");
    return 0;
}

int CodePageOption(const Verb &verb, const ParsedArgs &args, int &codePage)
{
    const char *label = args.Value("codepage");
    if (!label) {
        codePage = DefaultCodePage;
        return 0;
    }
    int number = 0;
    if (!CodePageNamed(label, number) || !CodePageAvailable(number))
        return UsageProblem(verb, std::string("unknown code page '") + label + "' (one of " + CodePageChoices() + ")");
    codePage = number;
    return 0;
}

int NumberOption(const Verb &verb, const char *name, const char *text, int64_t low, int64_t high, int32_t &out)
{
    errno = 0;
    char *end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0')
        return UsageProblem(verb, std::string("--") + name + " '" + text + "' is not a number");
    if (errno == ERANGE || v < low || v > high)
        return UsageProblem(verb, std::string("--") + name + " must be " + std::to_string(low) + " to " +
                                      std::to_string(high));
    out = static_cast<int32_t>(v);
    return 0;
}
