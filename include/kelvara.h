/* libkelvara: Kelvara graphics libraries read, and their graphics written as WMF, SVG, PNG or PDF,
 * from any program. C99; the same header serves C++.
 *
 *     kelvara_library *library;
 *     int code = kelvara_open_file("clipart.kqlib", NULL, &library);
 *     if (code == 0) {
 *         kelvara_render_file(library, 0, NULL, "first.svg");
 *         kelvara_close(library);
 *     }
 *
 * Results. Every call that can fail returns 0 or one of the codes below, and changes nothing it
 * was given on a failure (an output pointer is left as it was, no file is left under the name
 * asked for). The codes are the filter's own (5301 ... 5355), which every other host of the
 * format reports too, and two of this library's (5400, 5401) for what only a caller can cause.
 *
 * Strings. Every string this library takes is NUL-terminated; paths are the file system's bytes
 * as they are. Every string it hands out is UTF-8 and belongs to the library: those of a library
 * handle live until kelvara_close of it, the others for the life of the process. Never free them.
 *
 * Threads. A kelvara_library is not changed by any call but kelvara_close: any number of threads
 * may call every other function at once, on the same handle or on different ones, and all of the
 * functions that take no handle are safe from any thread at any time. kelvara_close must not run
 * while another call uses the same handle, and the handle is gone once it returns. Graphics are
 * read, drawn and written in parallel, each thread on a reader of the library that the handle
 * keeps open for it: a graphic costs what its own record costs, wherever it is in the directory.
 * Callbacks run on the thread that made the call, before the call returns.
 *
 * Versions. Each function carries the symbol version of the interface it came in: KELVARA_1.0,
 * or the one its section names. A program that calls a later one does not start with a library
 * older than that (the loader says which version it misses), rather than failing on the call.
 */
#ifndef KELVARA_H
#define KELVARA_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KELVARA_API __attribute__((visibility("default")))
#else
#define KELVARA_API
#endif

/* The filter's codes, as its hosts get them. */
#define KELVARA_OK 0
#define KELVARA_NOT_MY_FILE 5301     /* not a Kelvara library: its first bytes are not the magic */
#define KELVARA_BAD_FILE_DATA 5309   /* a damaged library or graphic; also an index past the count */
#define KELVARA_OUT_OF_MEMORY 5311   /* memory ran out; also a file that cannot be opened or read */
#define KELVARA_METAFILE_FAILED 5313 /* the graphic's metafile could not be finished or played */
#define KELVARA_CANCELLED 5355       /* the progress callback asked to stop */
/* This library's own. */
#define KELVARA_WRITE_FAILED 5400     /* the write callback refused, or the file could not be written */
#define KELVARA_INVALID_ARGUMENT 5401 /* a null handle or pointer, an unknown format, code page or size */

/* What each code means, in English, e.g. "Bad file data"; "Failed" for a code of no meaning. */
KELVARA_API const char *kelvara_error_text(int code);

/* This library's version, e.g. "1.0.0"; the same as `kelvara --version` of its release. */
KELVARA_API const char *kelvara_version(void);

/* ------------------------------------------------------------------------------------------ */
/* A library opened                                                                            */

typedef struct kelvara_library kelvara_library;

/* The library kinds: the directory's shape, which tells how its graphics were drawn. */
#define KELVARA_KIND_NONE 0
#define KELVARA_KIND_SQUARE 1
#define KELVARA_KIND_TALL 2
#define KELVARA_KIND_WIDE 3

typedef struct kelvara_open_options {
    /* sizeof(kelvara_open_options): later versions add fields after those below, and a caller
     * built against this header keeps working. */
    size_t size;
    /* The Windows code page the library's names are written in: its number ("1251") or its
     * label ("cp1251", "windows-1251"), for 1250-1258, 874, 932, 936, 949, 950, 437 and 850.
     * NULL: windows-1252. Any other is refused as an invalid argument. */
    const char *codepage;
} kelvara_open_options;

/* Opens the library at `path` (NULL options: the defaults) and reads its directory; on success
 * *library is a new handle, which kelvara_close ends. The file is held open until then: a file
 * replaced or removed under the same path afterwards changes nothing of what the handle reads.
 * A file that cannot be opened or read is KELVARA_OUT_OF_MEMORY, as the filter reports it, with
 * errno saying why; on every other failure errno is 0. */
KELVARA_API int kelvara_open_file(const char *path, const kelvara_open_options *options, kelvara_library **library);

/* The same for a library's `length` bytes at `bytes`, which are copied: the caller may free or
 * change them as soon as this returns. The WebAssembly module's build, whose files are all in
 * memory, has no such copy: it opens its files with kelvara_open_file, and this returns
 * KELVARA_OUT_OF_MEMORY there, errno ENOSYS. */
KELVARA_API int kelvara_open_memory(const void *bytes, size_t length, const kelvara_open_options *options,
                                    kelvara_library **library);

/* Ends the handle and everything it handed out. NULL is ignored. */
KELVARA_API void kelvara_close(kelvara_library *library);

/* The library's name (UTF-8, living as long as the handle); "" for a NULL handle. */
KELVARA_API const char *kelvara_library_name(const kelvara_library *library);
/* KELVARA_KIND_SQUARE, _TALL or _WIDE; KELVARA_KIND_NONE for a NULL handle. */
KELVARA_API int kelvara_library_kind(const kelvara_library *library);
/* "square", "tall", "wide", or "none" for any other value: the names `kelvara list` prints. */
KELVARA_API const char *kelvara_kind_name(int kind);
/* The number of graphics, 0 or more; 0 for a NULL handle. Graphics are numbered from 0. */
KELVARA_API int kelvara_graphic_count(const kelvara_library *library);

/* Graphic `index`'s name (UTF-8, living as long as the handle); NULL for an index outside
 * 0 ... count - 1 or a NULL handle. Names need not be unique. */
KELVARA_API const char *kelvara_graphic_name(const kelvara_library *library, int index);

/* A graphic's size: the picture is (0, 0) to (width, height) in units of 1/2160 inch. */
typedef struct kelvara_size {
    int32_t width, height;             /* units */
    double width_inches, height_inches; /* width / 2160.0, height / 2160.0 */
} kelvara_size;
#define KELVARA_UNITS_PER_INCH 2160

/* Graphic `index`'s size, into *size. The size is known only once the graphic has been read: the
 * first call for a graphic not yet rendered costs what reading it costs, and fails as its
 * rendering would (KELVARA_BAD_FILE_DATA for a damaged graphic or an index outside the count). */
KELVARA_API int kelvara_graphic_size(const kelvara_library *library, int index, kelvara_size *size);

/* ------------------------------------------------------------------------------------------ */
/* A library listed as `kelvara list` lists it (KELVARA_1.1)                                  */

/* The names above are for people to read: decoded from the code page, with control characters
 * shown as their pictures (U+2400 ...) and anything no font draws as U+FFFD. These are the same
 * names decoded with every character kept as it is (what `kelvara list --json` and convert's
 * manifest.json give, and the readable file names are made from), and undecoded, the bytes the
 * directory holds in the library's code page (what --ascii-names makes file names from). Each is
 * NUL-terminated (a name holds no NUL) and lives as long as the handle. The library's: "" for a
 * NULL handle; a graphic's: NULL for an index outside 0 ... count - 1 or a NULL handle. */
KELVARA_API const char *kelvara_library_decoded_name(const kelvara_library *library);
KELVARA_API const char *kelvara_library_raw_name(const kelvara_library *library);
KELVARA_API const char *kelvara_graphic_decoded_name(const kelvara_library *library, int index);
KELVARA_API const char *kelvara_graphic_raw_name(const kelvara_library *library, int index);

/* Where graphic `index`'s record begins in the library's file, in bytes from its start, as the
 * directory says (`kelvara list` shows it beside the name), into *offset. Known once the library
 * is open: reads nothing. KELVARA_BAD_FILE_DATA for an index outside the count. */
KELVARA_API int kelvara_graphic_offset(const kelvara_library *library, int index, int32_t *offset);

/* ------------------------------------------------------------------------------------------ */
/* A graphic rendered                                                                          */

#define KELVARA_FORMAT_WMF 0 /* a placeable Windows metafile: the filter's own recording */
#define KELVARA_FORMAT_SVG 1 /* SVG 1.1, UTF-8 */
#define KELVARA_FORMAT_PNG 2 /* 8-bit RGBA, antialiased, transparent where nothing is painted */
#define KELVARA_FORMAT_PDF 3 /* one vector page of the picture's physical size, without fonts */
/* PNG and PDF are drawn by cairo: a build of this library without it (the WebAssembly module's)
 * writes WMF and SVG only, and refuses the others as KELVARA_INVALID_ARGUMENT. */

/* Called with 5, 10, 15 ... 100, each at most once and in that order, while the graphic is read,
 * as each twentieth of its record has been drawn (a record can end early: then not every value
 * comes, nor 100). Return 0 to go on; any other value stops the rendering, which then returns
 * KELVARA_CANCELLED and writes nothing. */
typedef int (*kelvara_progress_fn)(void *user, int percent);

/* Called with the file's bytes in order, `length` > 0 each time, until they are all written; the
 * bytes are gone once it returns. Return 0 to go on; any other value stops the rendering, which
 * returns KELVARA_WRITE_FAILED and calls it no more. A rendering that fails before its first
 * byte calls it not at all; one that fails later can only have called it for a part. */
typedef int (*kelvara_write_fn)(void *user, const void *bytes, size_t length);

typedef struct kelvara_render_options {
    size_t size;  /* sizeof(kelvara_render_options), as for kelvara_open_options */
    int format;   /* KELVARA_FORMAT_...; kelvara_render_file takes it from the path's ending when it
                   * is -1 (".wmf", ".svg", ".png", ".pdf", in any letter case) */
    int dpi;      /* PNG: pixels to the inch, stored in the file; 0 is 96 */
    int longer_edge; /* PNG: pixels along the longer edge instead of by dpi; 0 is by dpi */
    kelvara_progress_fn progress; /* NULL: none */
    void *progress_user;
} kelvara_render_options;

/* NULL options to kelvara_render are SVG at 96 dpi, without progress. */

/* Renders graphic `index` in the format asked for into `write` (with `user`). The bytes are those
 * of `kelvara convert`'s files and `kelvara import`'s, exactly. */
KELVARA_API int kelvara_render(const kelvara_library *library, int index, const kelvara_render_options *options,
                               kelvara_write_fn write, void *user);

/* The same into the file at `path`, which appears whole or not at all: the bytes go into a new
 * file beside it, renamed to `path` once complete. A device or a pipe (/dev/null, a FIFO) is
 * written into as it is, and a link to standard output (/dev/stdout) through a descriptor of its
 * own: standard output stays open. "-" is a file of that name. NULL options: the format by the path's ending, at 96 dpi. A file that
 * cannot be written is KELVARA_WRITE_FAILED, with errno saying why. */
KELVARA_API int kelvara_render_file(const kelvara_library *library, int index, const kelvara_render_options *options,
                                    const char *path);

#ifdef __cplusplus
}
#endif

#endif /* KELVARA_H */
