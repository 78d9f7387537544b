#pragma once
// Pens and brushes of the Linux stand-in: one numbering for both, the stock objects first. A
// handle is the object's index in its low 16 bits and its entry's generation in its high 16 bits,
// so a deleted object's handle never names the object that reuses its entry (as GDI's handles,
// whose upper word changes on reuse). The stock objects are constants shared by every surface of
// every thread: nothing about them is made at run time, so no failure can spoil them.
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
};

// Copies the object's description; false when the handle names no live object. With a user, an
// own object remembers that surface until the object is deleted or the surface forgets it.
bool GdiLookUp(HGDIOBJ object, GdiObject &description, HDC user = nullptr);
void GdiForgetUser(HGDIOBJ object, HDC user);
