/* kelvara-example LIBRARY DIR: what a caller of libkelvara writes. Lists the library (its name,
 * kind and count, then each graphic's index, size in inches and name) and writes every graphic
 * into DIR as N.svg and N.wmf (into files) and N.png (through a write callback). Exits 1 on the
 * first failure, with its code and text. */
#include <kelvara.h>

#include <stdio.h>
#include <stdlib.h>

static int write_to_stream(void *user, const void *bytes, size_t length)
{
    return fwrite(bytes, 1, length, (FILE *)user) == length ? 0 : 1;
}

static int failed(const char *what, int code)
{
    fprintf(stderr, "kelvara-example: %s: %s (%d)\n", what, kelvara_error_text(code), code);
    return 1;
}

static int write_graphic(const kelvara_library *library, int index, const char *dir)
{
    char path[4096];
    const char *endings[] = {"svg", "wmf"};
    int code;
    size_t i;
    FILE *png;
    kelvara_render_options options = {0};

    for (i = 0; i < 2; ++i) {
        snprintf(path, sizeof path, "%s/%d.%s", dir, index, endings[i]);
        if ((code = kelvara_render_file(library, index, NULL, path)) != 0)
            return failed(path, code);
    }
    snprintf(path, sizeof path, "%s/%d.png", dir, index);
    if (!(png = fopen(path, "wb"))) {
        perror(path);
        return 1;
    }
    options.size = sizeof options;
    options.format = KELVARA_FORMAT_PNG;
    options.dpi = 96;
    code = kelvara_render(library, index, &options, write_to_stream, png);
    if (fclose(png) != 0 && code == 0)
        code = KELVARA_WRITE_FAILED;
    return code ? failed(path, code) : 0;
}

int main(int argc, char **argv)
{
    kelvara_library *library;
    kelvara_size size;
    int code, i, status = 0;

    if (argc != 3) {
        fprintf(stderr, "usage: kelvara-example LIBRARY DIR\n");
        return 2;
    }
    if ((code = kelvara_open_file(argv[1], NULL, &library)) != 0)
        return failed(argv[1], code);
    printf("libkelvara %s\n", kelvara_version());
    printf("%s: %s, %d graphics\n", kelvara_library_name(library), kelvara_kind_name(kelvara_library_kind(library)),
           kelvara_graphic_count(library));
    for (i = 0; i < kelvara_graphic_count(library) && status == 0; ++i) {
        if ((code = kelvara_graphic_size(library, i, &size)) != 0) {
            status = failed(kelvara_graphic_name(library, i), code);
            break;
        }
        printf("%d\t%.3f x %.3f in\t%s\n", i, size.width_inches, size.height_inches, kelvara_graphic_name(library, i));
        status = write_graphic(library, i, argv[2]);
    }
    kelvara_close(library);
    return status;
}
