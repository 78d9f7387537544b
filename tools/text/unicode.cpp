#include "unicode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

struct CombiningRow {
    char32_t cp;
    uint8_t value;
};
struct DecompositionRow {
    char32_t cp, first, second;  // second 0: a singleton
};
struct CompositionRow {
    char32_t first, second, composed;
};
struct FoldRow {
    char32_t cp, folded;
};

#include "unicode_tables.inc"

// Hangul syllables decompose and compose by arithmetic, not by the tables.
constexpr char32_t SBase = 0xAC00, LBase = 0x1100, VBase = 0x1161, TBase = 0x11A7;
constexpr char32_t LCount = 19, VCount = 21, TCount = 28, NCount = VCount * TCount, SCount = LCount * NCount;

template <class Row, size_t N, class Key>
const Row *Find(const Row (&rows)[N], Key key, Key Row::*field)
{
    const Row *at = std::lower_bound(std::begin(rows), std::end(rows), key,
                                     [&](const Row &r, Key k) { return r.*field < k; });
    return at != std::end(rows) && (*at).*field == key ? at : nullptr;
}

void Decompose(char32_t cp, std::u32string &out)
{
    if (cp >= SBase && cp < SBase + SCount) {
        const char32_t s = cp - SBase;
        out += LBase + s / NCount;
        out += VBase + s % NCount / TCount;
        if (s % TCount)
            out += TBase + s % TCount;
        return;
    }
    if (const DecompositionRow *d = Find(decompositions, cp, &DecompositionRow::cp)) {
        Decompose(d->first, out);
        if (d->second)
            Decompose(d->second, out);
        return;
    }
    out += cp;
}

// The composition of a starter and the character after it, or 0.
char32_t Composed(char32_t first, char32_t second)
{
    if (first >= LBase && first < LBase + LCount && second >= VBase && second < VBase + VCount)
        return SBase + ((first - LBase) * VCount + (second - VBase)) * TCount;
    if (first >= SBase && first < SBase + SCount && (first - SBase) % TCount == 0 && second > TBase &&
        second < TBase + TCount)
        return first + (second - TBase);
    const CompositionRow *at = std::lower_bound(std::begin(compositions), std::end(compositions), first,
                                                [](const CompositionRow &c, char32_t f) { return c.first < f; });
    for (; at != std::end(compositions) && at->first == first; ++at)
        if (at->second == second)
            return at->composed;
    return 0;
}

}  // namespace

int CombiningClass(char32_t cp)
{
    const CombiningRow *c = Find(combiningClasses, cp, &CombiningRow::cp);
    return c ? c->value : 0;
}

char32_t SimpleFold(char32_t cp)
{
    if (cp < 0x80)  // ASCII folds only its capitals, to the small letters
        return cp >= U'A' && cp <= U'Z' ? cp + (U'a' - U'A') : cp;
    const FoldRow *f = Find(caseFolds, cp, &FoldRow::cp);
    return f ? f->folded : cp;
}

std::u32string Nfc(std::u32string_view text)
{
    // Below U+0300 every character is a starter that normalisation gives back as it is, and
    // none is the second of a composition: such text, most names, is its own NFC.
    if (std::all_of(text.begin(), text.end(), [](char32_t cp) { return cp < 0x300; }))
        return std::u32string(text);
    std::u32string d;
    for (const char32_t cp : text)
        Decompose(cp, d);
    // Canonical order: each run of non-starters sorted by class, stably.
    for (size_t i = 0; i < d.size();) {
        if (CombiningClass(d[i]) == 0) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < d.size() && CombiningClass(d[end]) != 0)
            ++end;
        std::stable_sort(d.begin() + static_cast<ptrdiff_t>(i), d.begin() + static_cast<ptrdiff_t>(end),
                         [](char32_t a, char32_t b) { return CombiningClass(a) < CombiningClass(b); });
        i = end;
    }
    // Composition: each character joins the last starter unless one between blocks it.
    std::u32string out;
    size_t starter = std::u32string::npos;
    int lastClass = -1;
    for (const char32_t cp : d) {
        const int cc = CombiningClass(cp);
        if (starter != std::u32string::npos && (lastClass < cc || (lastClass == 0 && out.size() == starter + 1))) {
            if (const char32_t composed = Composed(out[starter], cp)) {
                out[starter] = composed;
                continue;
            }
        }
        if (cc == 0) {
            starter = out.size();
            lastClass = 0;
        } else {
            lastClass = cc;
        }
        out += cp;
    }
    return out;
}
