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
int RunSheet(int argc, char **argv);
int RunThumbnail(int argc, char **argv);
int RunView(int argc, char **argv);

// kelvara.exe offers the same import, under the same synopsis.
inline constexpr Verb ImportVerb = {
    "import", "LIBRARY [--index N | --name NAME] [--format wmf|svg|png|pdf] [--dpi N | --size PX] [--quiet] -o OUT",
    "render one graphic to a placeable .wmf, an .svg, a .png (--dpi, default 96, or --size of the longer edge) or a "
    ".pdf (OUT - is stdout)",
    RunImport};

// The same on Linux and Windows: the library in the viewer page, in the default browser.
inline constexpr Verb ViewVerb = {"view", "LIBRARY", "show the library in the viewer page, in the default browser", RunView};

const Verb *FindVerb(const char *name);
