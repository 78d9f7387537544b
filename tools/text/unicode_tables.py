#!/usr/bin/env python3
"""unicode_tables.py UCD_DIR OUT: the tables that file names are normalised and compared by,
made from Unicode's own data files (UnicodeData.txt, CompositionExclusions.txt,
CaseFolding.txt) as C++ arrays sorted by code point."""
import sys
from pathlib import Path

ucd, out = Path(sys.argv[1]), Path(sys.argv[2])

combining = {}      # code point -> canonical combining class, where it is not 0
decomposition = {}  # code point -> its canonical decomposition (one or two code points)
for line in (ucd / 'UnicodeData.txt').read_text().splitlines():
    fields = line.split(';')
    cp = int(fields[0], 16)
    if int(fields[3]):
        combining[cp] = int(fields[3])
    mapping = fields[5]
    if mapping and not mapping.startswith('<'):  # a <tag> marks a compatibility mapping
        decomposition[cp] = [int(x, 16) for x in mapping.split()]

excluded = set()
for line in (ucd / 'CompositionExclusions.txt').read_text().splitlines():
    line = line.split('#')[0].strip()
    if line:
        excluded.add(int(line, 16))

# Pairs that compose: canonical decompositions of two code points, neither excluded nor
# starting with a non-starter, whose result is a starter (the full composition exclusion).
composition = sorted(
    (d[0], d[1], cp) for cp, d in decomposition.items()
    if len(d) == 2 and cp not in excluded and not combining.get(cp) and not combining.get(d[0]))

folding = {}
for line in (ucd / 'CaseFolding.txt').read_text().splitlines():
    line = line.split('#')[0].strip()
    if not line:
        continue
    code, status, mapping = [f.strip() for f in line.split(';')[:3]]
    if status in ('C', 'S'):  # simple case folding: common and simple mappings only
        folding[int(code, 16)] = int(mapping, 16)

rows = ['// Made by unicode_tables.py from Unicode\'s data files at build time; do not edit.', '']
rows.append('constexpr CombiningRow combiningClasses[] = {')
rows += ['    {0x%X, %d},' % (cp, c) for cp, c in sorted(combining.items())]
rows.append('};')
rows.append('constexpr DecompositionRow decompositions[] = {')
rows += ['    {0x%X, 0x%X, 0x%X},' % (cp, d[0], d[1] if len(d) > 1 else 0) for cp, d in sorted(decomposition.items())]
rows.append('};')
rows.append('constexpr CompositionRow compositions[] = {')
rows += ['    {0x%X, 0x%X, 0x%X},' % c for c in composition]
rows.append('};')
rows.append('constexpr FoldRow caseFolds[] = {')
rows += ['    {0x%X, 0x%X},' % (cp, f) for cp, f in sorted(folding.items())]
rows.append('};')
out.write_text('\n'.join(rows) + '\n')
