// kelvara-listlib CASE OUT: writes one library for the `kelvara list` command-line tests.
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include "writer.h"

namespace {

using kw::Bytes;

// Records of 100, 0 and 50 bytes, so an empty record sits between two filled ones. Callers vary
// only the tag or spoil one property of the result.
kw::Library Three(const char *tag)
{
    kw::Library lib(tag, "Three");
    lib.Add("first", Bytes(100, 0)).Add("second", {}).Add("third", Bytes(50, 0));
    return lib;
}

// Builds the whole file in memory; a name that matches no case throws, which main turns into
// status 1.
Bytes Make(const std::string &name)
{
    if (name == "three")
        return Three("KQA").Build();
    if (name == "tall")
        return Three("KQB").Build();
    if (name == "wide")
        return Three("KQC").Build();
    if (name == "empty")
        return kw::Library("KQA", "Empty").Build();
    if (name == "minus-one") {
        kw::Library lib = Three("KQA");
        // Set after the three Adds, so the count disagrees with the entries really added.
        lib.entryCount = -1;
        return lib.Build();
    }
    if (name == "full-names") {
        kw::Library lib("KQA", "LIBRARYNAMEOFTHIRTYTWOCHARACTERS");
        lib.Add("GRAPHICNAMEOFTHIRTYTWOCHARACTERS", {});
        return lib.Build();
    }
    if (name == "truncated") {
        Bytes b = Three("KQA").Build();
        // Keeps the first 200 bytes; resize would pad with zeros if the build were shorter.
        b.resize(128 + 52 + 20);
        return b;
    }
    if (name == "wrong-magic") {
        kw::Library lib = Three("KQA");
        lib.magic = "KQLIBRARX";
        return lib.Build();
    }
    if (name == "unknown-kind")
        return Three("KQa").Build();
    if (name == "odd-names") {
        kw::Library lib("KQA", "Quote \" and \\ backslash");
        // Control bytes in one name, bytes that are not valid UTF-8 in the other.
        lib.Add(std::string("tab\tnew\nline\x01\x7F"), {}).Add("caf\xE9 \xFF\x80", {});
        return lib.Build();
    }
    throw std::runtime_error("unknown case " + name);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kelvara-listlib CASE OUT\n");
        return 2;
    }
    try {
        // Make runs before the write starts, so an unknown case leaves OUT untouched.
        kw::WriteWholeFile(argv[2], Make(argv[1]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kelvara-listlib: %s\n", e.what());
        return 1;
    }
    return 0;
}
