// libkelvara: the C interface of include/kelvara.h over the host's own pieces. A library is
// opened as `kelvara list` reads it; a graphic is drawn from its listed record onto a metafile
// with the calls, in the order, of the filter's import entry (picture.h), and written as `kelvara
// convert` writes its files, so that every byte and every code is theirs. The handle keeps its
// readers open (record_readers.h): a graphic costs its own record, however far down the
// directory it is, and several threads draw at once.
#include "kelvara.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "failure.h"
#include "graphic_names.h"
#include "library_names.h"
#include "kelvara_version.h"
#include "listing.h"
#include "output.h"
#include "picture_file.h"
#include "picture.h"
#include "platform/kernel/thread_state.h"
#ifndef KELVARA_NO_CAIRO
#include "png_file.h"
#endif
#include "record_readers.h"
#include "shown_text.h"

static_assert(KELVARA_NOT_MY_FILE == NotMyFile && KELVARA_BAD_FILE_DATA == BadFileData &&
              KELVARA_OUT_OF_MEMORY == OutOfMemory && KELVARA_METAFILE_FAILED == MetafileFailed &&
              KELVARA_CANCELLED == Cancelled);
static_assert(KELVARA_KIND_SQUARE == KindSquare && KELVARA_KIND_TALL == KindTall && KELVARA_KIND_WIDE == KindWide);
static_assert(KELVARA_FORMAT_WMF == int(PictureFormat::Wmf) && KELVARA_FORMAT_SVG == int(PictureFormat::Svg) &&
              KELVARA_FORMAT_PNG == int(PictureFormat::Png) && KELVARA_FORMAT_PDF == int(PictureFormat::Pdf));
static_assert(KELVARA_UNITS_PER_INCH == PictureUnitsPerInch);

struct kelvara_library {
    // The library's file, held open for the handle's life; its readers open it by `path`, a
    // name of this descriptor, so that the handle reads the file it was opened on and no other.
    int fd = -1;
    std::string path;
    std::unique_ptr<RecordReaders> readers;
    std::vector<int64_t> recordEnds;  // where each record ends (RecordEnds)
    // The names as shown (UTF-8 for people to read), decoded with every character as it is, and
    // the directory's bytes; each graphic's record offset.
    std::string name, decodedName, rawName;
    GraphicKind kind = KindNone;
    GraphicNames names;
    std::vector<int32_t> offsets;

    // The sizes of the graphics read so far ({0, 0} for one not yet read): a graphic's size is
    // known only once it has been read, and a caller asks for it beside its rendering.
    mutable std::mutex sizesTaken;
    mutable std::vector<std::pair<int32_t, int32_t>> sizes;

    ~kelvara_library()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

// Nothing thrown leaves the interface: the filter's code, or Out of memory for the host's own
// allocations (and anything else the C++ library throws, which only a want of memory raises here).
template <class Work>
int Guarded(Work work) noexcept
{
    try {
        return work();
    } catch (FilterError code) {
        return code;
    } catch (...) {
        return OutOfMemory;
    }
}

// ---- opening ----

bool WriteAll(int fd, const void *bytes, size_t length)
{
    const char *at = static_cast<const char *>(bytes);
    while (length > 0) {
        const ssize_t n = ::write(fd, at, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// A file in memory holding `length` bytes, read from its start; -1 (errno set) when it cannot be had.
int MemoryFile(const void *bytes, size_t length)
{
#ifdef __EMSCRIPTEN__
    // The module's file system is memory already: its caller opens the file it wrote there.
    (void)bytes, (void)length;
    errno = ENOSYS;
    return -1;
#endif
    const int fd = memfd_create("kelvara-library", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!WriteAll(fd, bytes, length) || ::lseek(fd, 0, SEEK_SET) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

// A pipe or a device gives its bytes once: they are kept in memory, to be read for every graphic.
int MemoryCopyOf(int from)
{
    std::vector<char> bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return MemoryFile(bytes.data(), bytes.size());
}

bool ReadOptions(const kelvara_open_options *options, LibraryNames &names)
{
    if (!options)
        return names.Choose(nullptr);
    if (options->size < sizeof(kelvara_open_options))
        return false;
    return names.Choose(options->codepage);
}

// The handle for the library file `fd`, which it owns from now on, whatever the result.
int OpenOn(int fd, const kelvara_open_options *options, kelvara_library **out)
{
    auto library = std::unique_ptr<kelvara_library>(new kelvara_library);
    library->fd = fd;
    LibraryNames names;
    if (!ReadOptions(options, names))
        return KELVARA_INVALID_ARGUMENT;
    library->path = "/proc/self/fd/" + std::to_string(fd);
#ifdef __EMSCRIPTEN__
    // The module's /proc/self/fd/N is only a name of the file, which cannot be opened through it:
    // the filter opens the file by the name it tells.
    char target[4096];
    const ssize_t n = ::readlink(library->path.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof target)
        return KELVARA_OUT_OF_MEMORY;
    library->path.assign(target, static_cast<size_t>(n));
#endif
    bool opened = false;
    const Listing listing = ReadLibraryListing(library->path.c_str(), opened, names.CodePage());
    library->name = ShownText(listing.name);
    library->decodedName = listing.name;
    library->rawName = listing.bytes;
    library->kind = listing.kind;
    const size_t count = listing.graphics.size();
    library->sizes.resize(count);
    library->offsets.reserve(count);
    std::vector<std::string> shown;
    shown.reserve(count);
    size_t bytes = 0;
    for (const ListedGraphic &g : listing.graphics) {
        shown.push_back(ShownText(g.name));
        bytes += shown.back().size() + g.name.size() + g.bytes.size();
        library->offsets.push_back(g.offset);
    }
    library->names.Reserve(count, bytes);
    for (size_t i = 0; i < count; ++i)
        library->names.Add(shown[i], listing.graphics[i].name, listing.graphics[i].bytes);
    struct stat st;
    library->recordEnds = RecordEnds(library->offsets, ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1);
    library->readers = std::make_unique<RecordReaders>(library->path);
    *out = library.release();
    return 0;
}

// ---- rendering ----

struct Progress {
    kelvara_progress_fn report;
    void *user;
};

// The caller's progress callback for the graphic this thread is drawing, and what it was last told.
struct Watched {
    const Progress *progress = nullptr;
    int32_t told = 0;
};

// The renderer reports here; the caller's answer to stop ends the drawing at this very step. A
// record's budget too small to part in twentieths reports every operation, past 100: the caller
// hears each value once, up to 100, as a progress bar shows them.
void ReportProgress(int32_t percent)
{
    Watched *watched = ThreadState<Watched>::Made();
    if (!watched || !watched->progress || percent <= watched->told || percent > 100)
        return;
    watched->told = percent;
    if (watched->progress->report(watched->progress->user, percent) != 0)
        throw FilterError(Cancelled);
}

// The graphic's metafile and bounds, drawn from its record as the import entry draws it; with
// `kept`, the metafile is kept there instead of copied out.
ImportedPicture Import(const kelvara_library &library, int index, const Progress *progress,
                       KeptMetafile *kept = nullptr)
{
    const size_t i = static_cast<size_t>(index);  // listed: checked by every caller
    Watched *watched = progress ? ThreadState<Watched>::Find() : nullptr;
    if (progress && !watched)
        throw FilterError(OutOfMemory);
    struct Watch {
        Watched *watched;
        ~Watch()
        {
            if (watched)
                watched->progress = nullptr;
        }
    } watch{watched};
    if (watched)
        *watched = Watched{progress, 0};
    ImportedPicture picture =
        library.readers->Import(library.offsets[i], library.recordEnds[i], progress ? ReportProgress : nullptr, kept);
    const std::lock_guard<std::mutex> taking(library.sizesTaken);
    library.sizes[i] = {picture.right, picture.bottom};
    return picture;
}

// Whether `index` is one of the library's graphics.
bool Listed(const kelvara_library *library, int index)
{
    return library && index >= 0 && static_cast<size_t>(index) < library->names.Count();
}

// The size of graphic `index` (listed) when it has been read before; {0, 0} when not.
std::pair<int32_t, int32_t> KnownSize(const kelvara_library &library, int index)
{
    const std::lock_guard<std::mutex> taking(library.sizesTaken);
    return library.sizes[static_cast<size_t>(index)];
}

struct Rendering {
    PictureFormat format = PictureFormat::Svg;
    RasterScale scale;
    Progress progress{nullptr, nullptr};
};

// The options as a rendering; false for one that asks for nothing this version can do.
bool ReadOptions(const kelvara_render_options *options, PictureFormat byPath, Rendering &r)
{
    r.format = byPath;
    if (!options)
        return true;
    if (options->size < sizeof(kelvara_render_options) || options->dpi < 0 || options->longer_edge < 0)
        return false;
    if (options->format != -1) {
        if (options->format < KELVARA_FORMAT_WMF || options->format > KELVARA_FORMAT_PDF)
            return false;
        r.format = static_cast<PictureFormat>(options->format);
    }
    r.scale.dpi = options->dpi ? options->dpi : 96;
    r.scale.longerEdge = options->longer_edge;
    r.progress = {options->progress, options->progress_user};
    return true;
}

// A graphic made ready to be written: everything that can fail but the writing has been done.
struct Prepared {
    PictureFormat format;
    ImportedPicture picture;
    KeptMetafile kept;           // WMF: the metafile, written from where it lies, not copied
    SvgSurvey survey;            // SVG: written as it is made, after this survey
    std::string title;           // the graphic's name, as its SVG's and PDF's title
    std::vector<uint8_t> bytes;  // PNG and PDF: the file
};

int Prepare(const kelvara_library *library, int index, const Rendering &r, Prepared &out)
{
    if (!library)
        return KELVARA_INVALID_ARGUMENT;
    if (!Listed(library, index))
        return KELVARA_BAD_FILE_DATA;
    out.format = r.format;
    out.picture = Import(*library, index, r.progress.report ? &r.progress : nullptr,
                         r.format == PictureFormat::Wmf ? &out.kept : nullptr);
    // A format this build does not write (PNG and PDF without cairo), or a raster too large at
    // this scale, is the caller's to change, not a fault of the graphic.
    std::string why;
    if (!PictureFormatWritten(out.format, why))
        return KELVARA_INVALID_ARGUMENT;
#ifndef KELVARA_NO_CAIRO
    PixelSize pixels;
    if (out.format == PictureFormat::Png && !RasterPixels(out.picture.right, out.picture.bottom, r.scale, pixels, why))
        return KELVARA_INVALID_ARGUMENT;
#endif
    const ImportedPicture &p = out.picture;
    out.title = library->names.Shown(static_cast<size_t>(index));
    if (out.format == PictureFormat::Svg) {
        out.survey = SurveySvg(p.metafileBits, p.right, p.bottom);
        return out.survey.error.empty() ? 0 : KELVARA_METAFILE_FAILED;
    }
    if (out.format != PictureFormat::Wmf &&
        !PictureFileBytes(p.metafileBits, p.right, p.bottom, out.format, r.scale, out.bytes, why, out.title))
        return KELVARA_METAFILE_FAILED;
    return 0;
}

// The writer's side: a caller's callback, which stops being called once it has refused.
struct Writer {
    kelvara_write_fn write;
    void *user;
    bool refused = false;

    void Put(const void *bytes, size_t length)
    {
        if (!refused && length > 0 && write(user, bytes, length) != 0)
            refused = true;
    }
};

int Emit(const Prepared &prepared, Writer &to)
{
    const ImportedPicture &p = prepared.picture;
    switch (prepared.format) {
    case PictureFormat::Wmf: {
        const std::vector<uint8_t> header = PlaceableHeader(p.right, p.bottom);
        to.Put(header.data(), header.size());
        to.Put(prepared.kept.bits.data(), prepared.kept.bits.size());
        break;
    }
    case PictureFormat::Svg: {
        SvgText out([&](std::string_view chunk) { to.Put(chunk.data(), chunk.size()); });
        if (!WriteSvg(p.metafileBits, p.right, p.bottom, prepared.survey, out, prepared.title).empty())
            return KELVARA_METAFILE_FAILED;  // the survey said it plays: never met
        break;
    }
    default: to.Put(prepared.bytes.data(), prepared.bytes.size());
    }
    return to.refused ? KELVARA_WRITE_FAILED : 0;
}

// The format a path's ending names, in any letter case.
bool FormatOfPath(const char *path, PictureFormat &format)
{
    const char *dot = std::strrchr(path, '.');
    if (!dot || std::strchr(dot, '/'))
        return false;
    std::string ending = dot + 1;
    for (char &c : ending)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return PictureFormatNamed(ending, format);
}

// The file at `path`, whole or not at all, as the command writes its files, but within a
// caller's process: "-" is a file of that name, and standard output, when a link names it, is
// written through a descriptor of its own and left open.
bool WriteInto(const char *path, const OutputFill &fill)
{
    std::string why;
    const std::string target = std::strcmp(path, "-") == 0 ? "./-" : path;
    if (!NamesStandardOutput(target))
        return WriteOutputFilled(target, fill, why);
    const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (fd < 0)
        return false;
    bool ok = fill(fd);
    const int saved = errno;
    ok = ::close(fd) == 0 && ok;
    if (errno == 0)
        errno = saved;
    return ok;
}

}  // namespace

extern "C" {

const char *kelvara_error_text(int code)
{
    switch (code) {
    case KELVARA_OK: return "Success";
    case KELVARA_WRITE_FAILED: return "Write failed";
    case KELVARA_INVALID_ARGUMENT: return "Invalid argument";
    default: return FailureMessage(code);
    }
}

const char *kelvara_version(void) { return KELVARA_VERSION_STRING; }

int kelvara_open_file(const char *path, const kelvara_open_options *options, kelvara_library **library)
{
    if (!path || !library)
        return KELVARA_INVALID_ARGUMENT;
    int saved = 0;  // why the file could not be had: the one failure errno tells of
    const int code = Guarded([&] {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
        struct stat st;
        if (fd >= 0 && (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {
            ::close(fd);
            errno = EISDIR;
        } else if (fd >= 0 && S_ISREG(st.st_mode)) {
            return OpenOn(fd, options, library);
        } else if (fd >= 0) {
            const int copy = MemoryCopyOf(fd);
            const int why = errno;
            ::close(fd);
            if (copy >= 0)
                return OpenOn(copy, options, library);
            errno = why;
        }
        saved = errno;
        return KELVARA_OUT_OF_MEMORY;  // the filter's code for a file it cannot open
    });
    errno = code != 0 ? saved : errno;
    return code;
}

int kelvara_open_memory(const void *bytes, size_t length, const kelvara_open_options *options,
                        kelvara_library **library)
{
    if ((!bytes && length) || !library)
        return KELVARA_INVALID_ARGUMENT;
    return Guarded([&] {
        const int fd = MemoryFile(bytes, length);
        return fd < 0 ? KELVARA_OUT_OF_MEMORY : OpenOn(fd, options, library);
    });
}

void kelvara_close(kelvara_library *library) { delete library; }

const char *kelvara_library_name(const kelvara_library *library) { return library ? library->name.c_str() : ""; }

int kelvara_library_kind(const kelvara_library *library) { return library ? library->kind : KELVARA_KIND_NONE; }

const char *kelvara_kind_name(int kind) { return KindName(static_cast<GraphicKind>(kind)); }

int kelvara_graphic_count(const kelvara_library *library)
{
    return library ? static_cast<int>(library->names.Count()) : 0;
}

const char *kelvara_graphic_name(const kelvara_library *library, int index)
{
    return Listed(library, index) ? library->names.Shown(static_cast<size_t>(index)) : nullptr;
}

const char *kelvara_library_decoded_name(const kelvara_library *library)
{
    return library ? library->decodedName.c_str() : "";
}

const char *kelvara_library_raw_name(const kelvara_library *library) { return library ? library->rawName.c_str() : ""; }

const char *kelvara_graphic_decoded_name(const kelvara_library *library, int index)
{
    return Listed(library, index) ? library->names.Decoded(static_cast<size_t>(index)) : nullptr;
}

const char *kelvara_graphic_raw_name(const kelvara_library *library, int index)
{
    return Listed(library, index) ? library->names.Raw(static_cast<size_t>(index)) : nullptr;
}

int kelvara_graphic_offset(const kelvara_library *library, int index, int32_t *offset)
{
    if (!library || !offset)
        return KELVARA_INVALID_ARGUMENT;
    if (!Listed(library, index))
        return KELVARA_BAD_FILE_DATA;
    *offset = library->offsets[static_cast<size_t>(index)];
    return 0;
}

int kelvara_graphic_size(const kelvara_library *library, int index, kelvara_size *size)
{
    if (!library || !size)
        return KELVARA_INVALID_ARGUMENT;
    return Guarded([&] {
        if (!Listed(library, index))
            return KELVARA_BAD_FILE_DATA;
        std::pair<int32_t, int32_t> known = KnownSize(*library, index);
        if (known.first == 0) {
            const ImportedPicture picture = Import(*library, index, nullptr);
            known = {picture.right, picture.bottom};
        }
        size->width = known.first;
        size->height = known.second;
        size->width_inches = known.first / double(PictureUnitsPerInch);
        size->height_inches = known.second / double(PictureUnitsPerInch);
        return 0;
    });
}

int kelvara_render(const kelvara_library *library, int index, const kelvara_render_options *options,
                   kelvara_write_fn write, void *user)
{
    Rendering rendering;
    if (!write || !ReadOptions(options, PictureFormat::Svg, rendering) || (options && options->format == -1))
        return KELVARA_INVALID_ARGUMENT;
    return Guarded([&] {
        Prepared prepared;
        if (const int code = Prepare(library, index, rendering, prepared))
            return code;
        Writer to{write, user};
        return Emit(prepared, to);
    });
}

int kelvara_render_file(const kelvara_library *library, int index, const kelvara_render_options *options,
                        const char *path)
{
    if (!path)
        return KELVARA_INVALID_ARGUMENT;
    PictureFormat byPath = PictureFormat::Svg;
    const bool named = FormatOfPath(path, byPath);
    Rendering rendering;
    if (!ReadOptions(options, byPath, rendering) || (!named && (!options || options->format == -1)))
        return KELVARA_INVALID_ARGUMENT;
    return Guarded([&] {
        Prepared prepared;
        if (const int code = Prepare(library, index, rendering, prepared))
            return code;
        int code = 0;
        int saved = 0;
        const OutputFill fill = [&](int fd) {
            Writer to{[](void *user, const void *bytes, size_t length) {
                          return WriteAllToDescriptor(*static_cast<int *>(user),
                                                      std::string_view(static_cast<const char *>(bytes), length))
                                     ? 0
                                     : 1;
                      },
                      &fd};
            code = Emit(prepared, to);
            saved = errno;
            return code == 0;
        };
        const bool written = WriteInto(path, fill);
        if (code == KELVARA_WRITE_FAILED)
            errno = saved;
        return code ? code : written ? 0 : KELVARA_WRITE_FAILED;
    });
}

}  // extern "C"
