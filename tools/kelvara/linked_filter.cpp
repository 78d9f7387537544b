// Linux: the filter is linked into the program; its module is the stand-in's filter module.
#include "filter_host.h"
#include "platform/hooks/dialog_hooks.h"

FilterExports LoadFilter() { return {PlatformFilterModule(), GetFilterInfo, GetFilterPreferences, ImportGR}; }

FilterPath PathForFilter(const char *path) { return {path, {}}; }
