#pragma once
// Pens and brushes of the Linux stand-in: one table for both, the stock objects in its first
// entries. A handle is the entry's index in its low 16 bits and the entry's generation in its high
// 16 bits, so a deleted object's handle never names the object that reuses its entry (as GDI's
// handles, whose upper word changes on reuse).
//
// A metafile surface that writes an own object's create record registers as one of its users;
// DeleteObject then tells every user, which records the delete (GDI does the same).

#include <cstdint>

#include "platform/win32.h"

enum class GdiKind : uint8_t { Pen, Brush };

// An object as its create record carries it.
struct GdiObject {
    GdiKind kind = GdiKind::Pen;
    uint16_t style = 0;  // PS_ style of a pen, BS_ style of a brush
    uint16_t width = 0;  // pens: the magnitude of the width, low 16 bits
    COLORREF color = 0;  // the whole COLORREF, top byte included
    uint16_t hatch = 0;  // brushes
    bool stock = false;
};

// Copies the object's description; false when the handle names no live object. With a user, an
// own object remembers that surface until the object is deleted or the surface forgets it.
bool GdiLookUp(HGDIOBJ object, GdiObject &description, HDC user = nullptr);
void GdiForgetUser(HGDIOBJ object, HDC user);
