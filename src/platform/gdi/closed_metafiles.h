#pragma once
// Closed metafiles: the finished bits behind an HMETAFILE, until DeleteMetaFile.

#include <cstdint>
#include <span>

#include "platform/gdi/byte_buffer.h"
#include "platform/win32.h"

// Null when the table is full.
HMETAFILE MetafileAdd(ByteBuffer bits);

// Linux only: the bits of a closed metafile where they lie, read-only and valid until the
// metafile is deleted; empty for a handle that names none. A host that only writes the bits
// out reads them here instead of copying megabytes with GetMetaFileBitsEx.
std::span<const uint8_t> ClosedMetafileBits(HMETAFILE metafile);
