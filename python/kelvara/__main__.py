"""python3 -m kelvara list LIBRARY | import LIBRARY [--index N | --name NAME] -o OUT"""
from __future__ import annotations

import argparse
import sys
from typing import List, Optional

import kelvara


def _list(args: argparse.Namespace) -> int:
    with kelvara.open(args.library, args.codepage) as library:
        print(f"library: {library.name}\nkind: {library.kind}\ngraphics: {len(library)}")
        for graphic in library:
            print(f"{graphic.index}\t{graphic.name}\t{graphic.offset}")
    return 0


def _import(args: argparse.Namespace) -> int:
    with kelvara.open(args.library, args.codepage) as library:
        try:
            graphic = library.named(args.name) if args.name is not None else library[args.index]
        except KeyError:
            print(f'kelvara: {args.library}: no graphic is named "{args.name}"', file=sys.stderr)
            return 1
        except IndexError:
            raise kelvara.Error(5309) from None  # as the filter refuses an index past the count
        if args.out == "-":
            fmt = args.format or "svg"
            data = {"svg": lambda: graphic.svg().encode(), "wmf": graphic.wmf, "pdf": graphic.pdf,
                    "png": lambda: graphic.png(args.dpi, args.size)}[fmt]()
            sys.stdout.buffer.write(data)
            sys.stdout.buffer.flush()
        else:
            graphic.save(args.out, args.dpi, args.size)
    return 0


def main(argv: Optional[List[str]] = None) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m kelvara", description="Kelvara graphics libraries")
    parser.add_argument("--version", action="version", version=f"kelvara {kelvara.__version__}")
    verbs = parser.add_subparsers(dest="verb", required=True)
    listing = verbs.add_parser("list", help="the library's name, kind and graphics")
    listing.add_argument("library")
    listing.add_argument("--codepage", help="the code page of the names (default windows-1252)")
    importing = verbs.add_parser("import", help="one graphic as .svg, .wmf, .png or .pdf")
    importing.add_argument("library")
    which = importing.add_mutually_exclusive_group()
    which.add_argument("--index", type=int, default=0)
    which.add_argument("--name")
    importing.add_argument("--format", choices=["svg", "wmf", "png", "pdf"], help="for -o - (default svg)")
    scale = importing.add_mutually_exclusive_group()
    scale.add_argument("--dpi", type=int, default=96)
    scale.add_argument("--size", type=int, help="pixels along the PNG's longer edge")
    importing.add_argument("--codepage", help="the code page of the names (default windows-1252)")
    importing.add_argument("-o", dest="out", required=True, help="OUT, by its ending; - is standard output")
    args = parser.parse_args(argv)
    try:
        return _list(args) if args.verb == "list" else _import(args)
    except kelvara.Error as e:
        print(f"kelvara: {args.library}: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
