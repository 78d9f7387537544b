/* kelvara-clashing-c LIBRARY OUT: a C program linked against libkelvara.a whose own globals and
 * functions have the names of the library's insides (the filter's entry points and its progress
 * dialog's state). Writes graphic 3 into OUT as libkelvara renders it; exits 1 when the library
 * fails, 3 when its work changed the program's own names or they are not the program's. */
#include <kelvara.h>

#include <stdio.h>

int progressBar = 7;
int cancelRequested = 1;
void *progressWindow;
int ImportGR(int value) { return value + 1; }
int GetFilterInfo(void) { return 42; }

int main(int argc, char **argv)
{
    kelvara_library *library;
    int code;

    if (argc != 3)
        return 2;
    if ((code = kelvara_open_file(argv[1], NULL, &library)) != 0) {
        fprintf(stderr, "%s: %s (%d)\n", argv[1], kelvara_error_text(code), code);
        return 1;
    }
    code = kelvara_render_file(library, 3, NULL, argv[2]);
    kelvara_close(library);
    if (code != 0) {
        fprintf(stderr, "%s: %s (%d)\n", argv[2], kelvara_error_text(code), code);
        return 1;
    }
    return progressBar == 7 && cancelRequested == 1 && progressWindow == NULL && ImportGR(1) == 2 &&
                   GetFilterInfo() == 42
               ? 0
               : 3;
}
