/* kelvara-api-errors SAMPLE HOSTILE_DIR SCRATCH: every way a call of libkelvara can fail, as a
 * caller meets it, with the code it must give and what it must leave behind: nothing written,
 * no file under the name asked for, the caller's pointers as they were. SAMPLE is a library of
 * several graphics; HOSTILE_DIR holds the hostile libraries and their table.tsv (FILE, INDEX,
 * CODE, WHAT). Prints each failure; exits 1 when there was any. */
#include <kelvara.h>

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

/* Provokes failures of the library's calls one by one and compares the returned code, errno,
   written bytes and files on disk with what is expected. main opens the sample once and lends that
   handle to the groups in turn, so a group must leave it usable for the next. A mismatch is
   printed and counted here and the run goes on; the count decides the exit status. The write and
   progress callbacks keep their state in structs passed as the user pointer, which shows how often
   the library called back. standard_output has to run last because it changes the working
   directory, after which relative arguments would no longer resolve. */
static int failures = 0;

/* Copies the result into got_ so that the call under test runs once although its value is used
   several times. The do/while wrapper makes the whole a single statement, so it also fits an
   unbraced if or else. */
#define EXPECT_CODE(got, want, what)                                                                        \
    do {                                                                                                    \
        const int got_ = (got);                                                                             \
        if (got_ != (want)) {                                                                               \
            fprintf(stderr, "FAIL: %s: %d (%s), expected %d\n", (what), got_, kelvara_error_text(got_), (want)); \
            ++failures;                                                                                     \
        }                                                                                                   \
    } while (0)

static void check(int ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "FAIL: %s\n", what);
        ++failures;
    }
}

/* A failure of stat for whatever reason counts as absent, and a folder counts as existing. A
   failed stat overwrites errno, so errno has to be examined before this is called. */
static int exists(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

/* A write callback that counts its calls and refuses the one numbered `refuse` (0: none). */
struct sink {
    int calls, refuse, after_refusal;
    size_t bytes;
};

/* Tests for an earlier refusal before counting the present call. With refuse = 1 the first call
   sees calls = 0, raises it to 1 and returns nonzero; a second call would find 1 >= 1 and raise
   after_refusal. */
static int count_writes(void *user, const void *bytes, size_t length)
{
    struct sink *s = (struct sink *)user;
    (void)bytes;
    if (s->refuse && s->calls >= s->refuse)
        ++s->after_refusal;
    ++s->calls;
    s->bytes += length;
    return s->refuse && s->calls >= s->refuse;
}

/* Progress reports, and the report at which to stop (0: never). */
struct watch {
    /* The caller sets rising to 1, and one bad report clears it for good. As last starts at 0, the
       first report must already be above 0 to count as rising. */
    int reports, last, stop_at, rising;
};

static int watch_progress(void *user, int percent)
{
    struct watch *w = (struct watch *)user;
    if (percent <= w->last || percent % 5 != 0)
        w->rising = 0;
    w->last = percent;
    ++w->reports;
    /* Keeps answering nonzero after the stop, so a library that went on reporting would show up as
       a higher count in reports. */
    return w->stop_at && w->reports >= w->stop_at;
}

/* Zeroing leaves dpi, longer edge and progress callback unset. size must be exact: bad_arguments
   expects a value one byte short to be refused. */
static kelvara_render_options options_for(int format)
{
    kelvara_render_options o;
    memset(&o, 0, sizeof o);
    o.size = sizeof o;
    o.format = format;
    return o;
}

static void opening(const char *scratch)
{
    /* Borrows the address of failures as a recognisable non-null value and never reads through it.
       Starting from NULL would hide an open that fails but still stores NULL. */
    kelvara_library *untouched = (kelvara_library *)&failures, *library = untouched;
    char path[4096], foreign[512];
    FILE *f;
    int i;

    /* A successful call need not reset errno, so an old ENOENT could pass for the expected one.
       The errno matters here because the code for a missing file is the same as for a folder or
       for want of memory. */
    errno = 0;
    snprintf(path, sizeof path, "%s/missing.kqlib", scratch);
    EXPECT_CODE(kelvara_open_file(path, NULL, &library), KELVARA_OUT_OF_MEMORY, "a missing file");
    check(errno == ENOENT, "a missing file: errno is ENOENT");
    EXPECT_CODE(kelvara_open_file(scratch, NULL, &library), KELVARA_OUT_OF_MEMORY, "a folder");

    snprintf(path, sizeof path, "%s/foreign.kqlib", scratch);
    f = fopen(path, "wb");
    for (i = 0; i < 20; ++i)
        fputs("%PDF-1.4 not a library at all\n", f);
    fclose(f);
    EXPECT_CODE(kelvara_open_file(path, NULL, &library), KELVARA_NOT_MY_FILE, "a foreign file");
    /* Eight bytes that begin like a library but stop too soon count as damaged data, whereas bytes
       that never matched, as in the next case, count as foreign. */
    EXPECT_CODE(kelvara_open_memory("KQLIBRAR", 8, NULL, &library), KELVARA_BAD_FILE_DATA, "the magic cut short");
    memset(foreign, 'G', sizeof foreign);
    EXPECT_CODE(kelvara_open_memory(foreign, sizeof foreign, NULL, &library), KELVARA_NOT_MY_FILE, "foreign bytes");
    check(library == untouched, "a failed open leaves the caller's pointer as it was");
}

static void bad_arguments(kelvara_library *library, const char *scratch)
{
    kelvara_library *out = NULL;
    kelvara_open_options open_options = {sizeof open_options, "no-such-codepage"};
    /* One byte short and otherwise plain, while open_options has the right size and a bad code
       page, so each refusal has a single cause. */
    kelvara_open_options short_options = {sizeof short_options - 1, NULL};
    kelvara_render_options o = options_for(KELVARA_FORMAT_SVG);
    struct sink s = {0, 0, 0, 0};
    kelvara_size size;
    int32_t offset;
    char path[4096];
    size_t i;
    /* Each row spoils one setting and leaves the others acceptable, so a refusal can be put down
       to that setting. */
    struct {
        const char *what;
        int format, dpi, longer_edge;
        size_t size;
    } cases[] = {
        {"an unknown format", 4, 0, 0, sizeof o},
        {"format -1 without a path", -1, 0, 0, sizeof o},
        {"a negative dpi", KELVARA_FORMAT_PNG, -1, 0, sizeof o},
        {"a negative edge", KELVARA_FORMAT_PNG, 0, -5, sizeof o},
        {"options of an unknown size", KELVARA_FORMAT_SVG, 0, 0, sizeof o - 1},
        {"a raster past every limit", KELVARA_FORMAT_PNG, 1000000, 0, sizeof o},
        {"a raster edge past every limit", KELVARA_FORMAT_PNG, 0, 1000000, sizeof o},
    };

    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        o = options_for(cases[i].format);
        o.dpi = cases[i].dpi;
        o.longer_edge = cases[i].longer_edge;
        o.size = cases[i].size;
        EXPECT_CODE(kelvara_render(library, 0, &o, count_writes, &s), KELVARA_INVALID_ARGUMENT, cases[i].what);
    }
    /* One sink served all the rows, so a zero count clears them together. */
    check(s.calls == 0, "a refused rendering writes nothing");
    EXPECT_CODE(kelvara_render(NULL, 0, NULL, count_writes, &s), KELVARA_INVALID_ARGUMENT, "a null library");
    /* Null options are not the cause here: bad_indexes passes them too and gets as far as the
       index error. */
    EXPECT_CODE(kelvara_render(library, 0, NULL, NULL, NULL), KELVARA_INVALID_ARGUMENT, "a null write callback");
    EXPECT_CODE(kelvara_graphic_size(library, 0, NULL), KELVARA_INVALID_ARGUMENT, "a null size");
    EXPECT_CODE(kelvara_graphic_size(NULL, 0, &size), KELVARA_INVALID_ARGUMENT, "a null library's size");
    EXPECT_CODE(kelvara_open_file(NULL, NULL, &out), KELVARA_INVALID_ARGUMENT, "a null path");
    EXPECT_CODE(kelvara_open_file(scratch, NULL, NULL), KELVARA_INVALID_ARGUMENT, "a null handle pointer");
    EXPECT_CODE(kelvara_open_memory(NULL, 5, NULL, &out), KELVARA_INVALID_ARGUMENT, "null bytes");
    /* Without options the ending of the path has to supply the format, and .txt names none. */
    snprintf(path, sizeof path, "%s/picture.txt", scratch);
    EXPECT_CODE(kelvara_render_file(library, 0, NULL, path), KELVARA_INVALID_ARGUMENT, "a path of no format");
    check(!exists(path), "a path of no format is not written");
    /* The library's own names come back as empty strings, so their first character can be read,
       but a graphic's names come back as NULL. */
    check(kelvara_library_name(NULL)[0] == '\0' && kelvara_graphic_count(NULL) == 0 &&
              kelvara_graphic_name(NULL, 0) == NULL && kelvara_library_kind(NULL) == KELVARA_KIND_NONE &&
              kelvara_library_decoded_name(NULL)[0] == '\0' && kelvara_library_raw_name(NULL)[0] == '\0' &&
              kelvara_graphic_decoded_name(NULL, 0) == NULL && kelvara_graphic_raw_name(NULL, 0) == NULL,
          "a null library has no name, no graphics and no kind");
    EXPECT_CODE(kelvara_graphic_offset(NULL, 0, &offset), KELVARA_INVALID_ARGUMENT, "a null library's offset");
    EXPECT_CODE(kelvara_graphic_offset(library, 0, NULL), KELVARA_INVALID_ARGUMENT, "a null offset");
    kelvara_close(NULL);
    /* The single byte is no library either, so getting KELVARA_INVALID_ARGUMENT means the options
       are judged before the data. */
    EXPECT_CODE(kelvara_open_memory("K", 1, &open_options, &out), KELVARA_INVALID_ARGUMENT, "an unknown code page");
    EXPECT_CODE(kelvara_open_memory("K", 1, &short_options, &out), KELVARA_INVALID_ARGUMENT, "open options too short");
    check(out == NULL, "a refused open hands out nothing");
}

static void bad_indexes(kelvara_library *library, const char *scratch)
{
    const int count = kelvara_graphic_count(library);
    /* Takes both sides of the valid range and of the 16-bit limits. 65537 cut to 16 bits would be
       1, a graphic the sample has, so a truncated index would render instead of failing. The
       sample must hold no more than 32767 graphics for all of these to be out of range. */
    const int indexes[] = {-1, INT_MIN, count, count + 1, 32767, 32768, 65536 + 1, INT_MAX};
    /* The sevens are markers: a call that cleared or filled its output before failing would change
       them. */
    kelvara_size size = {7, 7, 7.0, 7.0};
    int32_t offset = 7;
    struct sink s = {0, 0, 0, 0};
    char path[4096];
    size_t i;

    snprintf(path, sizeof path, "%s/past.svg", scratch);
    for (i = 0; i < sizeof indexes / sizeof indexes[0]; ++i) {
        char what[64];
        snprintf(what, sizeof what, "index %d", indexes[i]);
        EXPECT_CODE(kelvara_render(library, indexes[i], NULL, count_writes, &s), KELVARA_BAD_FILE_DATA, what);
        EXPECT_CODE(kelvara_graphic_size(library, indexes[i], &size), KELVARA_BAD_FILE_DATA, what);
        EXPECT_CODE(kelvara_render_file(library, indexes[i], NULL, path), KELVARA_BAD_FILE_DATA, what);
        EXPECT_CODE(kelvara_graphic_offset(library, indexes[i], &offset), KELVARA_BAD_FILE_DATA, what);
        check(kelvara_graphic_name(library, indexes[i]) == NULL && kelvara_graphic_decoded_name(library, indexes[i]) == NULL &&
                  kelvara_graphic_raw_name(library, indexes[i]) == NULL,
              "a name past the count is NULL");
    }
    check(s.calls == 0 && size.width == 7 && offset == 7 && !exists(path), "a bad index writes nothing");
}

static void writes_that_fail(kelvara_library *library, const char *scratch)
{
    const int formats[] = {KELVARA_FORMAT_WMF, KELVARA_FORMAT_SVG, KELVARA_FORMAT_PNG, KELVARA_FORMAT_PDF};
    char path[4096];
    size_t i;

    for (i = 0; i < 4; ++i) {
        kelvara_render_options o = options_for(formats[i]);
        struct sink whole = {0, 0, 0, 0}, first = {0, 1, 0, 0}, last;
        EXPECT_CODE(kelvara_render(library, 0, &o, count_writes, &whole), 0, "the whole file");
        EXPECT_CODE(kelvara_render(library, 0, &o, count_writes, &first), KELVARA_WRITE_FAILED, "the first write refused");
        last.calls = last.after_refusal = 0;
        last.bytes = 0;
        /* Relies on the same rendering making the same number of writes again. If the whole file
           took 5 calls, the fifth is refused and calls must end at 5; a sixth would raise both
           calls and after_refusal. */
        last.refuse = whole.calls;
        EXPECT_CODE(kelvara_render(library, 0, &o, count_writes, &last), KELVARA_WRITE_FAILED, "the last write refused");
        check(first.after_refusal == 0 && last.after_refusal == 0 && last.calls == whole.calls, "no write after a refusal");
    }
    snprintf(path, sizeof path, "%s/no-such-folder/picture.svg", scratch);
    errno = 0;
    EXPECT_CODE(kelvara_render_file(library, 0, NULL, path), KELVARA_WRITE_FAILED, "a file in a missing folder");
    check(errno == ENOENT, "a file in a missing folder: errno is ENOENT");
    {
        /* The device's path has no ending to tell the format, so it is given explicitly. */
        kelvara_render_options svg = options_for(KELVARA_FORMAT_SVG);
        EXPECT_CODE(kelvara_render_file(library, 0, &svg, "/dev/full"), KELVARA_WRITE_FAILED, "a full device");
    }
    /* Linux's /dev/full fails writes with ENOSPC. errno was not cleared since the missing folder,
       but the ENOENT left from there cannot be mistaken for it. */
    check(errno == ENOSPC, "a full device: errno is ENOSPC");
}

static void progress(kelvara_library *library, const char *scratch)
{
    kelvara_render_options o = options_for(KELVARA_FORMAT_SVG);
    struct watch all = {0, 0, 0, 1}, stop = {0, 0, 1, 1};
    struct sink s = {0, 0, 0, 0};
    char path[4096];

    o.progress = watch_progress;
    o.progress_user = &all;
    EXPECT_CODE(kelvara_render(library, 0, &o, count_writes, &s), 0, "a rendering watched");
    /* Asking for more than one report rules out a lone 100 at the end. */
    check(all.reports > 1 && all.last == 100 && all.rising, "progress rises by fives to 100");
    o.progress_user = &stop;
    /* The sink still holds the count of the completed rendering, which would spoil the check for
       no writes. */
    s.calls = 0;
    EXPECT_CODE(kelvara_render(library, 0, &o, count_writes, &s), KELVARA_CANCELLED, "a cancel at the first report");
    check(stop.reports == 1 && s.calls == 0, "a cancel stops at once and writes nothing");
    snprintf(path, sizeof path, "%s/cancelled.png", scratch);
    stop.reports = 0;
    stop.last = 0;
    o.format = KELVARA_FORMAT_PNG;
    EXPECT_CODE(kelvara_render_file(library, 0, &o, path), KELVARA_CANCELLED, "a cancelled file");
    /* Must precede the rendering below, which creates this very file. A cancelled.png left in the
       scratch folder by an earlier run could make this fail. */
    check(!exists(path), "a cancelled file is not written");
    /* After a cancel the next rendering is whole again. */
    o.progress = NULL;
    EXPECT_CODE(kelvara_render_file(library, 0, &o, path), 0, "the rendering after a cancel");
    check(exists(path), "the rendering after a cancel is written");
}

/* A library writes into its caller's process: it never closes the caller's standard output, and
 * "-" is a file like any other. */
static void standard_output(kelvara_library *library, const char *scratch)
{
    kelvara_render_options o = options_for(KELVARA_FORMAT_SVG);
    char dash[4096];
    const int out = open("/dev/null", O_WRONLY), saved = dup(STDOUT_FILENO);

    /* Points descriptor 1 at /dev/null so that the two pictures do not land in the test's own
       output; saved keeps the real one. */
    dup2(out, STDOUT_FILENO);
    EXPECT_CODE(kelvara_render_file(library, 0, &o, "/dev/stdout"), 0, "a rendering into /dev/stdout");
    EXPECT_CODE(kelvara_render_file(library, 0, &o, "/dev/fd/1"), 0, "a rendering into /dev/fd/1");
    /* Has to come before the restoring dup2, which would open descriptor 1 again and hide that the
       library had closed it. */
    check(fcntl(STDOUT_FILENO, F_GETFD) != -1, "standard output is still open");
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(out);
    /* Needs an absolute SCRATCH: after the chdir a relative path would be looked up inside the
       scratch folder itself. */
    snprintf(dash, sizeof dash, "%s/-", scratch);
    if (chdir(scratch) == 0) {
        EXPECT_CODE(kelvara_render_file(library, 0, &o, "-"), 0, "a rendering into \"-\"");
        check(exists(dash), "\"-\" is a file of that name");
    }
}

static void hostile(const char *dir)
{
    char table[4096], line[1024];
    FILE *f;
    int seen = 0;

    snprintf(table, sizeof table, "%s/table.tsv", dir);
    if (!(f = fopen(table, "r"))) {
        check(0, "the hostile table can be read");
        return;
    }
    while (fgets(line, sizeof line, f)) {
        char file[256], what[512], path[4096];
        int index, code, format, opened;
        kelvara_library *library = NULL;
        /* A heading or blank line yields fewer than four fields and is passed over. The widths
           leave room for the terminating zero in file and what. */
        if (sscanf(line, "%255[^\t]\t%d\t%d\t%511[^\n]", file, &index, &code, what) != 4)
            continue;
        ++seen;
        snprintf(path, sizeof path, "%s/%s", dir, file);
        /* Some libraries are refused on opening, others only when the graphic is rendered. The
           table's one code applies to whichever stage fails, and the index matters only for the
           second. */
        opened = kelvara_open_file(path, NULL, &library);
        if (opened != 0) {
            EXPECT_CODE(opened, code, what);
            continue;
        }
        /* Counts on the format constants being consecutive, with WMF the lowest and PDF the
           highest. */
        for (format = KELVARA_FORMAT_WMF; format <= KELVARA_FORMAT_PDF; ++format) {
            kelvara_render_options o = options_for(format);
            struct sink s = {0, 0, 0, 0};
            EXPECT_CODE(kelvara_render(library, index, &o, count_writes, &s), code, what);
            check(s.calls == 0, "a hostile graphic writes nothing");
        }
        kelvara_close(library);
    }
    fclose(f);
    /* Without this an empty table, or one whose lines all fail to parse, would pass with nothing
       tested. */
    check(seen > 0, "the hostile table lists the libraries");
}

int main(int argc, char **argv)
{
    kelvara_library *library = NULL;
    if (argc != 4) {
        fprintf(stderr, "usage: kelvara-api-errors SAMPLE HOSTILE_DIR SCRATCH\n");
        return 2;
    }
    EXPECT_CODE(kelvara_open_file(argv[1], NULL, &library), 0, argv[1]);
    if (!library)
        return 1;
    opening(argv[3]);
    bad_arguments(library, argv[3]);
    bad_indexes(library, argv[3]);
    writes_that_fail(library, argv[3]);
    progress(library, argv[3]);
    hostile(argv[2]);
    standard_output(library, argv[3]);
    kelvara_close(library);
    if (failures)
        fprintf(stderr, "%d failures\n", failures);
    /* Reduced to 0 or 1 because an exit status keeps only eight bits: 256 failures returned as
       they are would read as success. */
    return failures != 0;
}
