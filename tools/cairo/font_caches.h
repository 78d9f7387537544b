#pragma once
// cairo and fontconfig keep the fonts they have found for the life of the process. A command
// that has printed text releases them when it is done drawing, so that a leak checker sees only
// our own memory.

// Only when no cairo surface or context is left.
void ReleaseFontCaches();
