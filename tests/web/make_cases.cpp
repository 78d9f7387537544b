// kelvara-webcases DIR: the libraries on which the web build must answer as the native build
// does, byte for byte and code for code, and the one it must refuse for memory:
//   every-KIND.kqlib  every operation in each point encoding, plain and packed (lengthBits 0, 4,
//                     8 and 16, one and three chunks), in the three library kinds
//   hostile-*.kqlib   damaged libraries and records, each with the code it answers
//   bomb.kqlib        a few kilobytes that unpack to a gigabyte: the module answers 5311
//   names.kqlib       8-bit names, read in windows-1252, 1251 and 932 by the tests
#include <cstdio>
#include <exception>
#include <string>

#include "every_operation.h"
#include "writer.h"

namespace {

using kw::Bytes;

constexpr uint8_t Encodings[] = {0x00, 0x04, 0x08};
const char *EncodingName(uint8_t e) { return e == 0x00 ? "bytes" : e == 0x04 ? "absolute" : "nibbles"; }

kw::Library Every(const char *tag)
{
    kw::Library lib(tag, std::string("Every operation ") + tag);
    for (uint8_t e : Encodings) {
        const Bytes ops = kw::EveryOperation(e);
        const std::string name = EncodingName(e);
        lib.Add(name + " plain", kw::PlainRecord(ops, 120, 90));
        for (int bits : {0, 4, 8, 16})
            lib.Add(name + " packed " + std::to_string(bits), kw::PackedRecord(ops, 90, 120, bits));
        lib.Add(name + " packed in 3 chunks", kw::PackedRecord(ops, 72, 72, 4, 3));
    }
    return lib;
}

Bytes Triangle()
{
    kw::Ops o;
    o.BrushColor(200, 40, 40).Polygon(0x03, {{0, 0}, {60, 0}, {30, 50}, {0, 0}}).End();
    return o.bytes;
}

// One good graphic first, so that a listing succeeds where only a record is damaged.
kw::Library WithGood(const char *what, Bytes record)
{
    kw::Library lib("KQA", what);
    lib.Add("good", kw::PlainRecord(Triangle()));
    lib.Add(what, std::move(record));
    return lib;
}

void Write(const std::string &dir, const std::string &name, const kw::Library &lib)
{
    kw::WriteWholeFile(dir + "/" + name + ".kqlib", lib.Build());
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvara-webcases DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        Write(dir, "every-square", Every("KQA"));
        Write(dir, "every-tall", Every("KQB"));
        Write(dir, "every-wide", Every("KQC"));

        kw::Library names("KQA", "B\xfcro Clip-Art");
        for (const char *name : {"Caf\xe9 cr\xe8me", "Stra\xdf" "e \x80", "\xc4\xee\xec", "\x93\xfa\x96\x7b"})
            names.Add(name, kw::PlainRecord(Triangle()));
        Write(dir, "names", names);

        kw::Library lib = WithGood("wrong magic", {});
        lib.magic = "KQLIBRARX";
        Write(dir, "hostile-magic", lib);
        lib = WithGood("unknown kind", {});
        lib.kindTag = "KQD";
        Write(dir, "hostile-kind", lib);
        lib = WithGood("count past the directory", {});
        lib.entryCount = 32767;
        Write(dir, "hostile-count", lib);
        lib = WithGood("record before the file", kw::PlainRecord(Triangle()));
        lib.entries[0].recordSize = -10000;
        Write(dir, "hostile-before", lib);
        lib = WithGood("record past the end", kw::PlainRecord(Triangle()));
        lib.entries[0].recordSize = 1 << 24;
        Write(dir, "hostile-past", lib);

        kw::Record r;
        r.ops = Triangle();
        r.header.budget = 19;
        Write(dir, "hostile-budget", WithGood("budget inside the header", r.Build()));
        r = kw::Record{};
        r.ops = Triangle();
        r.packed = true;
        r.header.unpackedSize = -1;
        Write(dir, "hostile-window", WithGood("negative window", r.Build()));
        r.header.unpackedSize = {};
        r.packedStream = kw::Pack(r.ops, 4);
        r.header.lengthBits = 17;
        Write(dir, "hostile-bits", WithGood("lengthBits 17", r.Build()));
        kw::Ops bad;
        bad.Raw({kw::OpPolygon, 0x0F, 3, 0, 1, 2, 3, 4, 5, 6}).End();
        Write(dir, "hostile-encoding", WithGood("encoding 0x0C", kw::PlainRecord(bad.bytes)));
        kw::Ops undefined;
        undefined.Undefined(0x33).End();
        Write(dir, "hostile-operation", WithGood("undefined operation", kw::PlainRecord(undefined.bytes)));
        Bytes cut = kw::PlainRecord(Triangle());
        cut.resize(cut.size() - 6);
        lib = WithGood("cut short", cut);
        lib.entries[1].recordSize = static_cast<int32_t>(cut.size()) + 6;
        Write(dir, "hostile-truncated", lib);

        // Matches of the longest kind (lengthBits 16: 65538 bytes from two) fill the window a
        // gigabyte asks for from a few kilobytes.
        std::vector<kw::Token> tokens{kw::Literal(0)};
        tokens.insert(tokens.end(), 16500, kw::Match(16, 65538, 0));
        r = kw::Record{};
        r.packed = true;
        r.header.lengthBits = 16;
        r.header.unpackedSize = 1 << 30;
        r.packedStream = kw::EncodeTokens(tokens);
        Write(dir, "bomb", WithGood("bomb", r.Build()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kelvara-webcases: %s\n", e.what());
        return 1;
    }
    return 0;
}
