#pragma once
#include <cstdint>

// Failures are thrown as a bare integer and reach the host as a 16-bit code; 0 is success.
using FilterError = int32_t;

enum : FilterError {
    NotMyFile = 5301,       // the first 9 bytes are not the library magic
    BadFileData = 5309,     // every structural fault of a library or record
    OutOfMemory = 5311,     // allocation, open, read, seek or GDI object failures
    MetafileFailed = 5313,  // closing the finished metafile failed
    Cancelled = 5355,       // the user cancelled the picker or the progress dialog
};

// Chosen by the library header's kind tag.
enum GraphicKind : int32_t {
    KindNone = 0,
    KindSquare = 1,  // "KQA"
    KindTall = 2,    // "KQB"
    KindWide = 3,    // "KQC"
};

// Called by the renderer with 5, 10, 15 ... and 100; may throw Cancelled.
using ProgressCallback = void (*)(int32_t percent);
