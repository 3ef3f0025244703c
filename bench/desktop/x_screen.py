"""What the X server shows in an area of the screen, read with Debian's libX11 through ctypes: the
benchmarks use it to see when what a program drew has reached the screen."""

import ctypes
import ctypes.util
import hashlib
import re
import subprocess
from dataclasses import dataclass

Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFFFFFFFFFF


class _XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage, all that is read here."""

    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


@dataclass(frozen=True)
class Area:
    x: int
    y: int
    width: int
    height: int


def window_area(pid: int) -> Area:
    """Where the visible top-level window of process `pid` sits on the screen."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True)
    windows = found.stdout.split()
    if len(windows) != 1:
        raise RuntimeError(f"expected one visible window of process {pid}, found {windows}")
    info = subprocess.run(["xwininfo", "-id", windows[0]], capture_output=True, text=True,
                          check=True).stdout

    def field(name: str) -> int:
        return int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))

    return Area(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                field("Height"))


class Screen:
    """One connection to the X server of $DISPLAY; close it with `close` or a `with` block."""

    def __init__(self):
        self._x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self._x11.XOpenDisplay.restype = ctypes.c_void_p
        self._x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self._x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self._x11.XGetImage.restype = ctypes.POINTER(_XImage)
        self._x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                        ctypes.c_ulong, ctypes.c_int]
        self._x11.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        self._x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._display = self._x11.XOpenDisplay(None)
        if not self._display:
            raise RuntimeError("cannot open the X display")
        self._root = self._x11.XDefaultRootWindow(self._display)

    def digest(self, area: Area) -> bytes:
        """A digest of the area's pixels as the X server has them now."""
        image = self._x11.XGetImage(self._display, self._root, area.x, area.y, area.width,
                                    area.height, ALL_PLANES, Z_PIXMAP)
        if not image:
            raise RuntimeError(f"cannot read the screen at {area}")
        try:
            size = image.contents.bytes_per_line * image.contents.height
            return hashlib.blake2b(ctypes.string_at(image.contents.data, size),
                                   digest_size=16).digest()
        finally:
            self._x11.XDestroyImage(image)

    def close(self):
        if self._display:
            self._x11.XCloseDisplay(self._display)
            self._display = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()
