#pragma once
// Our library writer: builds Kelvara graphics library files in memory for the tests, the
// samples and the benchmarks. Every field the filter reads can be overridden, so that hostile
// files are as easy to build as good ones.
//
//   kw::Ops ops;                                    // an operation stream
//   ops.PenColor(255, 0, 0).Polygon(StyleBrush | StylePen, {{0, 0}, {10, 0}, {5, 8}, {0, 0}}).End();
//   kw::Library lib("KQA", "Shapes");
//   lib.Add("Triangle", kw::PlainRecord(ops.bytes, 72, 72));
//   lib.Add("Packed", kw::PackedRecord(ops.bytes, 72, 72, /*lengthBits*/ 4));
//   kw::TempFile file(lib.Build());                 // file.Path() for LibraryReader::Open
//
// Points are given as absolute source coordinates; the builder tracks the current point as the
// filter does and encodes each point relative to it in the encoding the style byte selects.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kw {

using Bytes = std::vector<uint8_t>;

// ---- little-endian appenders ----
void PutU8(Bytes &out, uint32_t v);
void PutU16(Bytes &out, uint32_t v);
void PutU32(Bytes &out, uint32_t v);
inline void PutS16(Bytes &out, int32_t v) { PutU16(out, static_cast<uint32_t>(v)); }
inline void PutS32(Bytes &out, int32_t v) { PutU32(out, static_cast<uint32_t>(v)); }
void PutBytes(Bytes &out, const Bytes &bytes);
void PutBytes(Bytes &out, std::string_view bytes);
// Exactly `width` bytes: the text, cut or padded with NULs (a full-width name has no NUL).
void PutFixed(Bytes &out, std::string_view text, size_t width);

// ---- library file: 128-byte header, 52-byte directory entries, records back to back ----
struct Entry {
    std::string name;                  // up to 32 bytes are written
    Bytes record;                      // the record's bytes as stored
    std::optional<int32_t> recordSize; // the directory's size field; default record.size()
    int32_t spare32 = 0;               // entry bytes 32..35, not read by the filter
};

struct Library {
    std::string kindTag = "KQA";        // any 3 bytes ("KQA", "KQB", "KQC" or hostile ones)
    std::string name = "Library";       // up to 32 bytes are written
    std::vector<Entry> entries;
    std::optional<int16_t> entryCount;  // the header's count; default entries.size()
    std::string magic = "KQLIBRARY";    // 9 bytes are written

    Library() = default;
    Library(std::string tag, std::string libraryName) : kindTag(std::move(tag)), name(std::move(libraryName)) {}
    Library &Add(std::string entryName, Bytes record);
    Bytes Build() const;
    // Absolute file offset of entry i's record, as the directory implies (signed 32-bit wrap).
    int32_t RecordOffset(size_t i) const;
};

constexpr int32_t HeaderSize = 128;
constexpr int32_t EntrySize = 52;
constexpr int32_t RecordHeaderSize = 24;

// ---- records ----
// Every field is overridable; unset optionals are derived from the record's content.
struct RecordHeader {
    std::optional<int32_t> budget;        // default: the bytes that follow this field
    std::optional<int32_t> unpackedSize;  // default: the operation stream's size when packed, else 0
    uint8_t lengthBits = 4;
    uint8_t spare9 = 0;
    uint16_t width = 72;
    uint16_t height = 72;
    uint16_t spare14 = 0;
    std::optional<uint16_t> tableBytes;   // default: 8 per chunk when packed, else 0
    std::array<uint8_t, 6> spare18{};
};

struct ChunkEntry {
    int32_t packedBytes;
    int32_t other;  // read and ignored by the filter
};

struct Record {
    RecordHeader header;
    Bytes ops;                                     // the operation stream (unpacked)
    bool packed = false;
    int chunks = 1;                                // the packed stream split into this many chunks
    std::optional<std::vector<ChunkEntry>> table;  // replaces the computed chunk table
    std::optional<Bytes> packedStream;             // replaces the packer's output
    Bytes continuation;                            // stored bytes after the packed data

    Bytes Build() const;
};

Bytes EncodeRecordHeader(const RecordHeader &h);  // every optional must be set
Bytes PlainRecord(const Bytes &ops, uint16_t width = 72, uint16_t height = 72);
Bytes PackedRecord(const Bytes &ops, uint16_t width = 72, uint16_t height = 72, int lengthBits = 4,
                   int chunks = 1);

// ---- LZSS packer (packer.cpp) ----
// The packed stream for `input` with match codes split by `lengthBits` (0..16): exactly what
// LibraryReader::Unpack turns back into `input`. Real match search, including sources in the
// zero-filled positions before the first byte.
Bytes Pack(const Bytes &input, int lengthBits);
// Hand-made packed streams: tokens in order, a flag byte before every eight of them.
struct Token {
    bool literal;
    uint16_t value;  // the literal byte, or the 16-bit match code
};
inline Token Literal(uint8_t byte) { return Token{true, byte}; }
// A match of `length` (3 .. 2^b + 2) and `offset` (below 2^(16 - b)) for lengthBits b.
Token Match(int lengthBits, int length, int offset);
Bytes EncodeTokens(const std::vector<Token> &tokens);
// A chunk table of `chunks` entries (at least one) whose packedBytes add up to `packedSize`.
std::vector<ChunkEntry> SplitChunks(int32_t packedSize, int chunks);
Bytes EncodeChunkTable(const std::vector<ChunkEntry> &table);

// ---- points (points.cpp) ----
struct Point {
    int32_t x, y;
    friend bool operator==(Point, Point) = default;
};

// The encodings of the style byte's bits 2-3.
enum Encoding : uint8_t { EncBytes = 0x00, EncAbsolute = 0x04, EncNibbles = 0x08, EncInvalid = 0x0C };

// Each appends one point moving `current` to `target`; throws std::out_of_range when the
// encoding cannot express it (absolute coordinates are signed 16-bit).
void EncodeBytePoint(Bytes &out, Point &current, Point target);     // delta pair or 0x80 X Y
void EncodeAbsolutePoint(Bytes &out, Point &current, Point target); // X Y
void EncodeNibblePoint(Bytes &out, Point &current, Point target);   // nibbles, 0xFF dx dy, 0xF0 X Y
void EncodePoint(Bytes &out, Point &current, Point target, uint8_t style);
// Bytes one point takes in an encoding; 0 when it cannot be expressed.
size_t PointSize(uint8_t encoding, Point current, Point target);
// The encoding that writes `points`, starting at `current`, in the fewest bytes.
uint8_t ShortestEncoding(Point current, const std::vector<Point> &points);

// ---- path command strings ----
// Collects commands and the points they call for, in decoding order. The closing zero is
// added by Ops::Path; counts above 255 are split into several commands.
struct PathBuilder {
    Bytes commands;
    std::vector<Point> points;

    PathBuilder &Move(Point p);                                      // "M"
    PathBuilder &Lines(const std::vector<Point> &to);                // "L" k
    PathBuilder &Curves(const std::vector<std::array<Point, 3>> &c); // "B" k: P1, P2, P3 each
    PathBuilder &Close();                                            // "C"
    PathBuilder &Raw(const Bytes &bytes);                            // hostile command bytes
};

// ---- operation streams ----
enum OpCode : uint8_t {
    OpEnd = 0, OpPolyline = 1, OpRectangle = 2, OpPolygon = 8, OpPath = 11,
    OpPenWidth = 12, OpBrushColor = 14, OpPenColor = 15, OpSkipByte = 16,
};

struct Ops {
    Bytes bytes;
    Point current{0, 0};  // the filter's current point after the operations so far

    Ops &End();
    Ops &Polyline(uint8_t style, const std::vector<Point> &points);
    Ops &Polygon(uint8_t style, const std::vector<Point> &points);
    // A point-list operation with a count that need not match the points written.
    Ops &PointList(uint8_t code, uint8_t style, uint16_t count, const std::vector<Point> &points);
    Ops &Rectangle(uint8_t style, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
    // The string gets its closing zero; `length` overrides the stored string length.
    Ops &Path(uint8_t style, const PathBuilder &path, uint16_t ignoredWord = 0);
    Ops &PathRaw(uint8_t style, const Bytes &commands, const std::vector<Point> &points,
                 std::optional<uint16_t> length = {}, uint16_t ignoredWord = 0);
    Ops &PenWidth(uint8_t width);
    Ops &BrushColor(uint8_t r, uint8_t g, uint8_t b);
    Ops &PenColor(uint8_t r, uint8_t g, uint8_t b);
    Ops &SkipByte(uint8_t value = 0);
    Ops &Undefined(uint8_t code, uint8_t a = 0, uint8_t b = 0);
    Ops &Raw(const Bytes &raw);
    // Points only, in the style's encoding, from the current point (e.g. after a raw header).
    Ops &Points(uint8_t style, const std::vector<Point> &points);
    // The style with its encoding bits replaced by the shortest encoding for `points`.
    uint8_t Shortest(uint8_t style, const std::vector<Point> &points) const;
};

// ---- files ----
void WriteWholeFile(const std::string &path, const Bytes &bytes);  // throws std::runtime_error
Bytes ReadWholeFile(const std::string &path);

// A file in the temporary directory, removed when the object goes.
class TempFile {
public:
    explicit TempFile(const Bytes &bytes, std::string_view suffix = ".kqlib");
    ~TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    const char *Path() const { return path_.c_str(); }

private:
    std::string path_;
};

}  // namespace kw
