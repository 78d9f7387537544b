"""The C interface of libkelvara (kelvara.h), through ctypes."""
from __future__ import annotations

import ctypes
import os

KELVARA_WRITE_FAILED = 5400
KELVARA_INVALID_ARGUMENT = 5401


class OpenOptions(ctypes.Structure):
    _fields_ = [("size", ctypes.c_size_t), ("codepage", ctypes.c_char_p)]


PROGRESS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_int)
WRITE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t)


class RenderOptions(ctypes.Structure):
    _fields_ = [
        ("size", ctypes.c_size_t),
        ("format", ctypes.c_int),
        ("dpi", ctypes.c_int),
        ("longer_edge", ctypes.c_int),
        ("progress", PROGRESS),
        ("progress_user", ctypes.c_void_p),
    ]


class Size(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int32),
        ("height", ctypes.c_int32),
        ("width_inches", ctypes.c_double),
        ("height_inches", ctypes.c_double),
    ]


def _load() -> ctypes.CDLL:
    lib = ctypes.CDLL(os.environ.get("KELVARA_LIBRARY", "libkelvara.so.1"), use_errno=True)
    handle = ctypes.c_void_p
    signatures = {
        "kelvara_error_text": (ctypes.c_char_p, [ctypes.c_int]),
        "kelvara_version": (ctypes.c_char_p, []),
        "kelvara_open_file": (ctypes.c_int, [ctypes.c_char_p, ctypes.POINTER(OpenOptions), ctypes.POINTER(handle)]),
        "kelvara_open_memory": (
            ctypes.c_int,
            [ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(OpenOptions), ctypes.POINTER(handle)],
        ),
        "kelvara_close": (None, [handle]),
        "kelvara_library_name": (ctypes.c_char_p, [handle]),
        "kelvara_library_kind": (ctypes.c_int, [handle]),
        "kelvara_kind_name": (ctypes.c_char_p, [ctypes.c_int]),
        "kelvara_graphic_count": (ctypes.c_int, [handle]),
        "kelvara_graphic_name": (ctypes.c_char_p, [handle, ctypes.c_int]),
        "kelvara_graphic_size": (ctypes.c_int, [handle, ctypes.c_int, ctypes.POINTER(Size)]),
        "kelvara_render": (
            ctypes.c_int,
            [handle, ctypes.c_int, ctypes.POINTER(RenderOptions), WRITE, ctypes.c_void_p],
        ),
        "kelvara_render_file": (ctypes.c_int, [handle, ctypes.c_int, ctypes.POINTER(RenderOptions), ctypes.c_char_p]),
        "kelvara_library_raw_name": (ctypes.c_char_p, [handle]),
        "kelvara_graphic_raw_name": (ctypes.c_char_p, [handle, ctypes.c_int]),
        "kelvara_graphic_offset": (ctypes.c_int, [handle, ctypes.c_int, ctypes.POINTER(ctypes.c_int32)]),
    }
    for name, (result, arguments) in signatures.items():
        function = getattr(lib, name)
        function.restype = result
        function.argtypes = arguments
    return lib


lib = _load()
