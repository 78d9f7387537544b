#pragma once
// A library opened through libkelvara, as any program opens it, and its listing read from the
// handle: what `kelvara list` prints and what a conversion names its files by.

#include <memory>
#include <string>

#include "common/errors.h"
#include "kelvara.h"
#include "listing.h"

struct ClosedLibrary {
    void operator()(kelvara_library *library) const { kelvara_close(library); }
};
using OpenedLibrary = std::unique_ptr<kelvara_library, ClosedLibrary>;

// libkelvara's open options for names in `codePage`, its label kept in `label`.
kelvara_open_options OpenOptions(int codePage, std::string &label);

// Opens `library` with its names in `codePage` into `handle`: 0, or the failure's code, with
// `opened` false when the file could not be had at all (ReportFailure's "cannot open file").
FilterError OpenListedLibrary(const char *library, int codePage, OpenedLibrary &handle, bool &opened);

// The open library's name, kind and graphics with their names and record offsets, as
// ReadLibraryListing reads them. Throws bad_alloc.
Listing ListingOf(const kelvara_library *library);
