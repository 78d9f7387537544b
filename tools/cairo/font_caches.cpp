/*
 * Empties cairo's font caches first, because they hold fontconfig objects, then shuts fontconfig
 * down.
 */
#include "font_caches.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

void ReleaseFontCaches()
{
    cairo_debug_reset_static_data();
    FcFini();
}
