/* kelvara-api-threads LIBRARY: several threads rendering at once, as kelvara.h allows: some on
 * one handle they share, the others each on a handle of its own opened meanwhile, every graphic
 * in every format, with and without a progress callback, in an order of each thread's own; then
 * a crowd of threads, more than the handle keeps readers for, all inside a rendering of the
 * shared handle at the same moment (each waits in its progress callback for the others). Each
 * file must be the one a single thread renders; run under ThreadSanitizer in the tsan build.
 * Exits 1 on any difference or failure. */
#include <kelvara.h>

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define THREADS 8
#define ROUNDS 3
#define FORMATS 4
#define CROWD 72 /* beyond the readers a handle keeps (64) */

struct buffer {
    unsigned char *bytes;
    size_t used, room;
};

static int append(void *user, const void *bytes, size_t length)
{
    struct buffer *b = (struct buffer *)user;
    if (b->used + length > b->room) {
        size_t room = b->room ? b->room * 2 : 65536;
        unsigned char *grown;
        while (room < b->used + length)
            room *= 2;
        if (!(grown = (unsigned char *)realloc(b->bytes, room)))
            return 1;
        b->bytes = grown;
        b->room = room;
    }
    memcpy(b->bytes + b->used, bytes, length);
    b->used += length;
    return 0;
}

static int count_progress(void *user, int percent)
{
    (void)percent;
    ++*(int *)user;
    return 0;
}

static const char *path;
static kelvara_library *shared;
static struct buffer *expected; /* [graphic * FORMATS + format] */
static int count;

struct worker {
    pthread_t thread;
    int number, failures;
};

static int render(const kelvara_library *library, int graphic, int format, int watch, struct buffer *out)
{
    kelvara_render_options o;
    int reports = 0, code;
    memset(&o, 0, sizeof o);
    o.size = sizeof o;
    o.format = format;
    if (watch) {
        o.progress = count_progress;
        o.progress_user = &reports;
    }
    out->used = 0;
    code = kelvara_render(library, graphic, &o, append, out);
    return code == 0 && watch && reports == 0 ? -1 : code;
}

static void *work(void *argument)
{
    struct worker *w = (struct worker *)argument;
    kelvara_library *own = NULL;
    const kelvara_library *library = shared;
    struct buffer out = {NULL, 0, 0};
    int round, i;

    if (w->number % 2 && kelvara_open_file(path, NULL, &own) == 0)
        library = own;
    for (round = 0; round < ROUNDS; ++round) {
        for (i = 0; i < count * FORMATS; ++i) {
            const int job = (i * 7 + w->number * 5 + round) % (count * FORMATS);
            const int graphic = job / FORMATS, format = job % FORMATS;
            const int code = render(library, graphic, format, (job + w->number) % 3 == 0, &out);
            const struct buffer *want = &expected[job];
            kelvara_size size;
            if (code != 0 || out.used != want->used || memcmp(out.bytes, want->bytes, out.used) != 0) {
                fprintf(stderr, "FAIL: thread %d, graphic %d, format %d: code %d, %zu bytes of %zu\n", w->number,
                        graphic, format, code, out.used, want->used);
                ++w->failures;
            }
            if (kelvara_graphic_size(library, graphic, &size) != 0 || !kelvara_graphic_name(library, graphic)) {
                fprintf(stderr, "FAIL: thread %d, graphic %d: no size or name\n", w->number, graphic);
                ++w->failures;
            }
        }
    }
    free(out.bytes);
    kelvara_close(own);
    return NULL;
}

static pthread_barrier_t gathered;

/* The first report of each crowd's rendering waits until every one of them is inside its own. */
static int gather(void *user, int percent)
{
    int *waited = (int *)user;
    (void)percent;
    if (!*waited) {
        *waited = 1;
        pthread_barrier_wait(&gathered);
    }
    return 0;
}

static void *crowd_work(void *argument)
{
    struct worker *w = (struct worker *)argument;
    struct buffer out = {NULL, 0, 0};
    const struct buffer *want = &expected[KELVARA_FORMAT_SVG];
    kelvara_render_options o;
    int waited = 0, code;
    memset(&o, 0, sizeof o);
    o.size = sizeof o;
    o.format = KELVARA_FORMAT_SVG;
    o.progress = gather;
    o.progress_user = &waited;
    code = kelvara_render(shared, 0, &o, append, &out);
    if (code != 0 || !waited || out.used != want->used || memcmp(out.bytes, want->bytes, out.used) != 0) {
        fprintf(stderr, "FAIL: crowd thread %d: code %d, %zu bytes of %zu\n", w->number, code, out.used, want->used);
        ++w->failures;
    }
    free(out.bytes);
    return NULL;
}

int main(int argc, char **argv)
{
    struct worker crowd[CROWD];
    struct worker workers[THREADS];
    int i, failures = 0;

    if (argc != 2) {
        fprintf(stderr, "usage: kelvara-api-threads LIBRARY\n");
        return 2;
    }
    path = argv[1];
    if (kelvara_open_file(path, NULL, &shared) != 0)
        return 1;
    count = kelvara_graphic_count(shared);
    expected = (struct buffer *)calloc((size_t)count * FORMATS, sizeof *expected);
    for (i = 0; i < count * FORMATS; ++i)
        if (render(shared, i / FORMATS, i % FORMATS, 0, &expected[i]) != 0) {
            fprintf(stderr, "FAIL: graphic %d, format %d alone\n", i / FORMATS, i % FORMATS);
            return 1;
        }
    for (i = 0; i < THREADS; ++i) {
        workers[i].number = i;
        workers[i].failures = 0;
        if (pthread_create(&workers[i].thread, NULL, work, &workers[i]) != 0)
            return 1;
    }
    for (i = 0; i < THREADS; ++i) {
        pthread_join(workers[i].thread, NULL);
        failures += workers[i].failures;
    }
    pthread_barrier_init(&gathered, NULL, CROWD);
    for (i = 0; i < CROWD; ++i) {
        crowd[i].number = i;
        crowd[i].failures = 0;
        if (pthread_create(&crowd[i].thread, NULL, crowd_work, &crowd[i]) != 0)
            return 1;
    }
    for (i = 0; i < CROWD; ++i) {
        pthread_join(crowd[i].thread, NULL);
        failures += crowd[i].failures;
    }
    pthread_barrier_destroy(&gathered);
    for (i = 0; i < count * FORMATS; ++i)
        free(expected[i].bytes);
    free(expected);
    kelvara_close(shared);
    if (failures == 0)
        printf("%d threads, %d graphics in %d formats, %d rounds, then %d at once: every file the same\n", THREADS,
               count, FORMATS, ROUNDS, CROWD);
    return failures != 0;
}
