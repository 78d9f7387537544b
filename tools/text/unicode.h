#pragma once
// The two pieces of Unicode that file names need, from Unicode's own data (unicode_tables.py
// turns it into tables at build time): normalisation form C, in which names are written, and
// simple case folding, by which file systems that ignore letter case compare them.

#include <string>

// Canonical decomposition, canonical order and canonical composition.
std::u32string Nfc(std::u32string_view text);
// The code point's simple case folding (CaseFolding.txt, statuses C and S).
char32_t SimpleFold(char32_t cp);
// 0 for a starter.
int CombiningClass(char32_t cp);
