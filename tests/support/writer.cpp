/*
 * Serialises descriptions of libraries and records into little-endian bytes, and moves such bytes
 * to and from disk. PlainRecord and PackedRecord fill a Record, whose Build encodes the body first
 * because the header's sizes depend on it; Library::Build then joins header, directory and
 * records. A size or count override changes only the number written, not the bytes stored, so the
 * two can disagree.
 */
#include "writer.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace kw {

void PutU8(Bytes &out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }

void PutU16(Bytes &out, uint32_t v)
{
    // PutU8 keeps the low eight bits, so 0x1234 is stored as 34 12.
    PutU8(out, v);
    PutU8(out, v >> 8);
}

void PutU32(Bytes &out, uint32_t v)
{
    PutU16(out, v);
    PutU16(out, v >> 16);
}

void PutBytes(Bytes &out, const Bytes &bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

void PutBytes(Bytes &out, std::string_view bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

void PutFixed(Bytes &out, std::string_view text, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// ---- library ----

Library &Library::Add(std::string entryName, Bytes record)
{
    entries.push_back(Entry{std::move(entryName), std::move(record), {}, 0});
    return *this;
}

static int32_t CountOf(const Library &lib)
{
    // The default narrows to 16 signed bits: 40000 entries would be written as -25536.
    return lib.entryCount ? *lib.entryCount : static_cast<int16_t>(lib.entries.size());
}

static int32_t SizeOf(const Entry &e)
{
    return e.recordSize ? *e.recordSize : static_cast<int32_t>(e.record.size());
}

Bytes Library::Build() const
{
    // The fixed fields must total HeaderSize: 9 + 3 + 4 + 32 + 6 + 2 + 72 = 128, which puts the
    // count at byte 54.
    Bytes out;
    PutFixed(out, magic, 9);
    PutFixed(out, kindTag, 3);
    PutU32(out, 0);
    PutFixed(out, name, 32);
    PutFixed(out, "", 6);
    PutS16(out, CountOf(*this));
    PutFixed(out, "", 72);
    // Every entry gets a directory row of 32 + 4 + 4 + 12 = 52 bytes, even when entryCount says
    // otherwise.
    for (const Entry &e : entries) {
        PutFixed(out, e.name, 32);
        PutS32(out, e.spare32);
        PutS32(out, SizeOf(e));
        PutFixed(out, "", 12);
    }
    for (const Entry &e : entries)
        PutBytes(out, e.record);
    return out;
}

int32_t Library::RecordOffset(size_t i) const
{
    // Follows the declared count and sizes, not the real ones. With two entries of 100 bytes,
    // entry 1 is at 128 + 104 + 100 = 332. Unsigned sums let hostile sizes wrap without signed
    // overflow.
    uint32_t offset = static_cast<uint32_t>(HeaderSize + EntrySize * CountOf(*this));
    for (size_t k = 0; k < i && k < entries.size(); ++k)
        offset += static_cast<uint32_t>(SizeOf(entries[k]));
    return static_cast<int32_t>(offset);
}

// ---- records ----

Bytes EncodeRecordHeader(const RecordHeader &h)
{
    Bytes out;
    // value() throws std::bad_optional_access when the field is unset, so Record::Build fills all
    // three first.
    PutS32(out, h.budget.value());
    PutS32(out, h.unpackedSize.value());
    PutU8(out, h.lengthBits);
    PutU8(out, h.spare9);
    PutU16(out, h.width);
    PutU16(out, h.height);
    PutU16(out, h.spare14);
    PutU16(out, h.tableBytes.value());
    out.insert(out.end(), h.spare18.begin(), h.spare18.end());
    return out;
}

Bytes Record::Build() const
{
    // Defaults go into a copy, so the record keeps its unset fields and can be built again after a
    // change.
    RecordHeader h = header;
    Bytes body;
    if (packed) {
        Bytes stream = packedStream ? *packedStream : Pack(ops, h.lengthBits);
        std::vector<ChunkEntry> chunkTable =
            table ? *table : SplitChunks(static_cast<int32_t>(stream.size()), chunks);
        PutBytes(body, EncodeChunkTable(chunkTable));
        PutBytes(body, stream);
        // Taken from ops even when packedStream replaces the packer's output, so a hand-made
        // stream may need its own unpackedSize.
        if (!h.unpackedSize)
            h.unpackedSize = static_cast<int32_t>(ops.size());
        if (!h.tableBytes)
            h.tableBytes = static_cast<uint16_t>(8 * chunkTable.size());
    } else {
        PutBytes(body, ops);
        if (!h.unpackedSize)
            h.unpackedSize = 0;
        if (!h.tableBytes)
            h.tableBytes = 0;
    }
    PutBytes(body, continuation);
    // Must wait until the body is complete. The budget leaves out its own 4 bytes: a 100-byte body
    // gives 24 - 4 + 100 = 120.
    if (!h.budget)
        h.budget = static_cast<int32_t>(RecordHeaderSize - 4 + body.size());
    Bytes out = EncodeRecordHeader(h);
    PutBytes(out, body);
    return out;
}

Bytes PlainRecord(const Bytes &ops, uint16_t width, uint16_t height)
{
    Record r;
    r.header.width = width;
    r.header.height = height;
    r.ops = ops;
    return r.Build();
}

Bytes PackedRecord(const Bytes &ops, uint16_t width, uint16_t height, int lengthBits, int chunks)
{
    Record r;
    r.header.width = width;
    r.header.height = height;
    r.header.lengthBits = static_cast<uint8_t>(lengthBits);
    r.ops = ops;
    r.packed = true;
    r.chunks = chunks;
    return r.Build();
}

// ---- files ----

void WriteWholeFile(const std::string &path, const Bytes &bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open is caught here too, since writing to a failed stream leaves it failed.
    if (!f)
        throw std::runtime_error("cannot write " + path);
}

Bytes ReadWholeFile(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TempFile::TempFile(const Bytes &bytes, std::string_view suffix)
{
    // A random name per object: tests run in parallel processes sharing the directory.
    static std::atomic<unsigned> serial{0};
    std::random_device seed;
    // The serial separates objects within one process, and the random seed separates processes.
    std::string leaf = "kelvara-" + std::to_string(seed()) + "-" + std::to_string(serial++) + std::string(suffix);
    path_ = (std::filesystem::temp_directory_path() / leaf).string();
    WriteWholeFile(path_, bytes);
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

}  // namespace kw
