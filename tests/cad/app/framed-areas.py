#!/usr/bin/env python3
"""Prints the areas of an X window that a black frame encloses, as the X
server shows them: one line "WIDTHxHEIGHT at X,Y: R,G,B" for an area filled
with one colour, "... : mixed" for any other. Usage: framed-areas.py WINDOW-ID"""
import ctypes
import sys

xlib = ctypes.cdll.LoadLibrary("libX11.so.6")


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
    [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
xlib.XGetImage.restype = ctypes.POINTER(XImage)
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                           ctypes.c_ulong, ctypes.c_int]
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF

display = xlib.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1], 0)
root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
if not xlib.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y), ctypes.byref(width),
                         ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth)):
    sys.exit("no window %s" % sys.argv[1])
image = xlib.XGetImage(display, window, 0, 0, width.value, height.value, ALL_PLANES, Z_PIXMAP)
if not image:
    sys.exit("cannot read the window's picture")
picture = image.contents
if picture.bits_per_pixel != 32:
    sys.exit("a picture of %d bits a pixel" % picture.bits_per_pixel)
stride, w, h = picture.bytes_per_line, picture.width, picture.height
data = ctypes.string_at(picture.data, stride * h)


def colour(px, py):
    at = py * stride + 4 * px
    return data[at + 2], data[at + 1], data[at]  # blue, green, red in the server's order


def black(px, py):
    return colour(px, py) == (0, 0, 0)


# A frame: a black line along each of its four sides.
for top in range(h):
    left = 0
    while left < w:
        if not black(left, top):
            left += 1
            continue
        right = left
        while right + 1 < w and black(right + 1, top):
            right += 1
        if right - left >= 8:
            for bottom in range(top + 3, h):
                if not (black(left, bottom) and black(right, bottom)):
                    break
                if all(black(px, bottom) for px in range(left, right + 1)) and \
                        all(black(left, py) and black(right, py) for py in range(top, bottom)):
                    inside = {colour(px, py) for px in range(left + 1, right) for py in range(top + 1, bottom)}
                    fill = "%d,%d,%d" % next(iter(inside)) if len(inside) == 1 else "mixed"
                    print("%dx%d at %d,%d: %s" % (right - left - 1, bottom - top - 1, left + 1, top + 1, fill))
                    break
        left = right + 1
