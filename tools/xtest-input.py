#!/usr/bin/env python3
"""Real pointer and key events for the X server in DISPLAY, through the XTest extension.

Steps: click:X,Y (root-window pixels, left button), wheel:X,Y,N (N wheel notches at the point, up when
positive, down when negative), key:NAME (an X keysym such as Escape), sleep:SECONDS.
"""
import ctypes
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
xtest = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("xtest-input: cannot open the display")

# A press and its release a few frames apart, so the game sees both.
HOLD = 0.08


def click(x, y):
    xtest.XTestFakeMotionEvent(display, -1, int(x), int(y), 0)
    x11.XFlush(display)
    time.sleep(HOLD)
    xtest.XTestFakeButtonEvent(display, 1, 1, 0)
    x11.XFlush(display)
    time.sleep(HOLD)
    xtest.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XFlush(display)


def wheel(x, y, notches):
    xtest.XTestFakeMotionEvent(display, -1, int(x), int(y), 0)
    x11.XFlush(display)
    time.sleep(HOLD)
    button = 4 if notches > 0 else 5
    for _ in range(abs(int(notches))):
        xtest.XTestFakeButtonEvent(display, button, 1, 0)
        xtest.XTestFakeButtonEvent(display, button, 0, 0)
        x11.XFlush(display)
        time.sleep(0.05)


def key(name):
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    xtest.XTestFakeKeyEvent(display, code, 1, 0)
    x11.XFlush(display)
    time.sleep(HOLD)
    xtest.XTestFakeKeyEvent(display, code, 0, 0)
    x11.XFlush(display)


for step in sys.argv[1:]:
    kind, _, rest = step.partition(":")
    if kind == "click":
        click(*map(float, rest.split(",")))
    elif kind == "wheel":
        wheel(*map(float, rest.split(",")))
    elif kind == "key":
        key(rest)
    elif kind == "sleep":
        time.sleep(float(rest))
    else:
        sys.exit("xtest-input: unknown step " + step)
