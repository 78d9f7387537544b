"""Kelvara graphics libraries, and their graphics as SVG, WMF, PNG and PDF, over libkelvara.

    library = kelvara.open("clipart.kqlib")      # or the library's bytes
    library.name, library.kind, len(library)
    for graphic in library:
        graphic.name, graphic.index, graphic.size  # size: (width, height) in inches
        graphic.raw_name, graphic.offset           # the directory's bytes, the record's offset
        graphic.svg()                              # str; wmf(), png(dpi=96 | size=px), pdf(): bytes
        graphic.save("picture.png")                # the format by the path's ending

Failures raise kelvara.Error, with the filter's code (.code) and its text (.text).

A Library may be used from several threads at once; the C library releases the interpreter's
lock while it works, so renderings on different threads run side by side.
"""
from __future__ import annotations

import ctypes
import os
from typing import Callable, Iterator, Optional, Tuple, Union, overload

from ._native import KELVARA_INVALID_ARGUMENT, KELVARA_WRITE_FAILED, OpenOptions, PROGRESS, RenderOptions, Size, WRITE, lib

__all__ = ["Error", "Graphic", "Library", "open", "version", "__version__"]

# The formats, as kelvara.h numbers them.
_FORMATS = {"wmf": 0, "svg": 1, "png": 2, "pdf": 3}

UNITS_PER_INCH = 2160

#: Called with 5, 10 ... 100 while a graphic is read; a true result cancels (Error 5355).
Progress = Callable[[int], Optional[bool]]


def version() -> str:
    """The C library's version, which is this package's."""
    text: str = lib.kelvara_version().decode()
    return text


__version__ = version()


class Error(Exception):
    """A failure of the filter or of the library: its integer code and the text for it."""

    code: int
    text: str

    def __init__(self, code: int, text: Optional[str] = None) -> None:
        self.code = code
        self.text = text if text is not None else lib.kelvara_error_text(code).decode()
        super().__init__(f"{self.text} ({code})")


def _check(code: int) -> None:
    if code != 0:
        raise Error(code)


class _Callbacks:
    """The C callbacks of one rendering: the bytes gathered, and what a Python callback raised,
    raised again once the rendering has stopped."""

    def __init__(self, progress: Optional[Progress]) -> None:
        self.chunks: list[bytes] = []
        self.raised: Optional[BaseException] = None
        self.user_progress = progress
        self.write = WRITE(self._write)
        self.progress = PROGRESS(self._progress) if progress else PROGRESS(0)  # 0: none

    def _write(self, _user: object, data: int, length: int) -> int:
        self.chunks.append(ctypes.string_at(data, length))
        return 0

    def _progress(self, _user: object, percent: int) -> int:
        try:
            return 1 if self.user_progress and self.user_progress(percent) else 0
        except BaseException as e:  # stops the rendering; raised again by finish()
            self.raised = e
            return 1

    def finish(self, code: int) -> None:
        if self.raised is not None:
            raise self.raised
        _check(code)


class Graphic:
    """Graphic `index` of a library: its name, its size, and its renderings."""

    def __init__(self, library: "Library", index: int) -> None:
        self._library = library
        self._index = index
        self._size: Optional[Size] = None

    def __repr__(self) -> str:
        return f"<kelvara.Graphic {self._index} {self.name!r}>"

    @property
    def index(self) -> int:
        return self._index

    @property
    def name(self) -> str:
        """The name in the directory, decoded from the library's code page, as people read it."""
        return self._library._names[self._index]

    @property
    def raw_name(self) -> bytes:
        """The name's bytes as the directory holds them, in the library's code page."""
        return self._library._raw_names[self._index]

    @property
    def offset(self) -> int:
        """Where the graphic's record begins in the library's file, as `kelvara list` shows it."""
        return self._library._offsets[self._index]

    def _measure(self) -> Size:
        if self._size is None:
            size = Size()
            _check(lib.kelvara_graphic_size(self._library._live(), self._index, ctypes.byref(size)))
            self._size = size
        return self._size

    @property
    def size(self) -> Tuple[float, float]:
        """(width, height) in inches. Reading the graphic tells it: a damaged one raises Error."""
        s = self._measure()
        return (s.width_inches, s.height_inches)

    @property
    def size_units(self) -> Tuple[int, int]:
        """(width, height) in the metafile's units, 2160 to the inch."""
        s = self._measure()
        return (s.width, s.height)

    def _options(self, fmt: int, dpi: int, size: Optional[int], callbacks: _Callbacks) -> RenderOptions:
        if dpi <= 0 or (size is not None and size <= 0):
            raise Error(KELVARA_INVALID_ARGUMENT, "dpi and size must be positive")
        return RenderOptions(ctypes.sizeof(RenderOptions), fmt, dpi, size or 0, callbacks.progress, None)

    def _render(self, fmt: str, dpi: int = 96, size: Optional[int] = None, progress: Optional[Progress] = None) -> bytes:
        callbacks = _Callbacks(progress)
        options = self._options(_FORMATS[fmt], dpi, size, callbacks)
        code = lib.kelvara_render(self._library._live(), self._index, ctypes.byref(options), callbacks.write, None)
        callbacks.finish(code)
        return b"".join(callbacks.chunks)

    def svg(self, progress: Optional[Progress] = None) -> str:
        """The graphic as an SVG document."""
        return self._render("svg", progress=progress).decode("utf-8")

    def wmf(self, progress: Optional[Progress] = None) -> bytes:
        """The graphic as a placeable Windows metafile."""
        return self._render("wmf", progress=progress)

    def png(self, dpi: int = 96, size: Optional[int] = None, progress: Optional[Progress] = None) -> bytes:
        """An RGBA PNG at `dpi` pixels to the inch, or `size` pixels along its longer edge."""
        return self._render("png", dpi, size, progress)

    def pdf(self, progress: Optional[Progress] = None) -> bytes:
        """One vector page of the graphic's physical size."""
        return self._render("pdf", progress=progress)

    def save(self, path: Union[str, "os.PathLike[str]"], dpi: int = 96, size: Optional[int] = None,
             progress: Optional[Progress] = None) -> None:
        """Writes the graphic to `path` in the format of its ending (.svg, .wmf, .png, .pdf). The
        file appears whole or not at all."""
        callbacks = _Callbacks(progress)
        options = self._options(-1, dpi, size, callbacks)
        code = lib.kelvara_render_file(self._library._live(), self._index, ctypes.byref(options), os.fsencode(path))
        if code == KELVARA_WRITE_FAILED and callbacks.raised is None:
            errno = ctypes.get_errno()
            raise Error(code, f"cannot write {os.fsdecode(path)}: {os.strerror(errno)}" if errno else None)
        callbacks.finish(code)

    def _repr_svg_(self) -> str:
        return self.svg()


class Library:
    """An open Kelvara library. Close it (or use it as a context manager) to let its file go."""

    def __init__(self, handle: ctypes.c_void_p) -> None:
        self._handle: Optional[ctypes.c_void_p] = handle
        self.name: str = lib.kelvara_library_name(handle).decode()
        #: The name's bytes as the directory holds them, in the library's code page.
        self.raw_name: bytes = lib.kelvara_library_raw_name(handle)
        self.kind: str = lib.kelvara_kind_name(lib.kelvara_library_kind(handle)).decode()
        count = lib.kelvara_graphic_count(handle)
        self._names: list[str] = [lib.kelvara_graphic_name(handle, i).decode() for i in range(count)]
        self._raw_names: list[bytes] = [lib.kelvara_graphic_raw_name(handle, i) for i in range(count)]
        offset = ctypes.c_int32()
        self._offsets: list[int] = []
        for i in range(count):
            _check(lib.kelvara_graphic_offset(handle, i, ctypes.byref(offset)))
            self._offsets.append(offset.value)
        self._graphics = [Graphic(self, i) for i in range(count)]

    def _live(self) -> ctypes.c_void_p:
        if self._handle is None:
            raise ValueError("the library is closed")
        return self._handle

    def close(self) -> None:
        if self._handle is not None:
            lib.kelvara_close(self._handle)
            self._handle = None

    def __del__(self) -> None:
        self.close()

    def __enter__(self) -> "Library":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def __len__(self) -> int:
        return len(self._graphics)

    @overload
    def __getitem__(self, index: int) -> Graphic: ...
    @overload
    def __getitem__(self, index: slice) -> list[Graphic]: ...

    def __getitem__(self, index: Union[int, slice]) -> Union[Graphic, list[Graphic]]:
        return self._graphics[index]

    def __iter__(self) -> Iterator[Graphic]:
        return iter(self._graphics)

    def __repr__(self) -> str:
        return f"<kelvara.Library {self.name!r}, {self.kind}, {len(self)} graphics>"

    def named(self, name: str) -> Graphic:
        """The first graphic named exactly `name`; KeyError when none is."""
        for graphic in self._graphics:
            if graphic.name == name:
                return graphic
        raise KeyError(name)


def open(source: Union[str, bytes, bytearray, memoryview, "os.PathLike[str]"], codepage: Optional[str] = None) -> Library:
    """Opens a library from its path, or from its bytes. `codepage` names the code page its names
    are written in (iconv's names, or a Windows number); windows-1252 when None."""
    options = OpenOptions(ctypes.sizeof(OpenOptions), codepage.encode() if codepage else None)
    handle = ctypes.c_void_p()
    if isinstance(source, (bytes, bytearray, memoryview)):
        data = bytes(source)
        code = lib.kelvara_open_memory(data, len(data), ctypes.byref(options), ctypes.byref(handle))
        if code:
            raise Error(code)
    else:
        path = os.fsencode(source)
        ctypes.set_errno(0)
        code = lib.kelvara_open_file(path, ctypes.byref(options), ctypes.byref(handle))
        if code:
            errno = ctypes.get_errno()
            if code == 5311 and errno:
                raise Error(code, f"cannot open file: {os.strerror(errno)}")
            raise Error(code)
    return Library(handle)
