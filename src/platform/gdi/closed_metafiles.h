#pragma once
// Closed metafiles: the finished bits behind an HMETAFILE, until DeleteMetaFile.

#include "platform/gdi/byte_buffer.h"
#include "platform/win32.h"

// Null when the table is full.
HMETAFILE MetafileAdd(ByteBuffer bits);
