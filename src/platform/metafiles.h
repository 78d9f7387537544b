#pragma once
// Closed metafiles: the finished bits behind an HMETAFILE, until DeleteMetaFile.

#include <cstdint>
#include <vector>

#include "platform/win32.h"

// Null when the table is full.
HMETAFILE MetafileAdd(std::vector<uint8_t> bits);
