#!/usr/bin/env python3
"""Draws the kit's sprites (flat shapes in the project's palette) and writes them with their
atlas manifests under the resource folder. A rerun reproduces the committed files.

    uikit/tools/kit_sprites.py ASSETS_FOLDER
"""
import json
import math
import os
import struct
import sys
import zlib


def png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            r, g, b, a = pixel(x + 0.5, y + 0.5)
            rows += bytes((int(r * 255 + 0.5), int(g * 255 + 0.5), int(b * 255 + 0.5), int(a * 255 + 0.5)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def hexc(value, alpha=1.0):
    return ((value >> 16 & 255) / 255, (value >> 8 & 255) / 255, (value & 255) / 255, alpha)


def clamp(v):
    return max(0.0, min(1.0, v))


def over(top, bottom):
    a = top[3] + bottom[3] * (1 - top[3])
    if a == 0:
        return (0, 0, 0, 0)
    return tuple((top[i] * top[3] + bottom[i] * bottom[3] * (1 - top[3])) / a for i in range(3)) + (a,)


def rounded_box(x, y, x0, y0, x1, y1, r):
    """Coverage of a rounded rectangle at (x, y), anti-aliased over one pixel."""
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    d = math.hypot(x - cx, y - cy) - r
    return clamp(0.5 - d)


def circle(x, y, cx, cy, r):
    return clamp(0.5 - (math.hypot(x - cx, y - cy) - r))


def polygon(x, y, points):
    inside = False
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
            inside = not inside
    return 1.0 if inside else 0.0


def shape(color, coverage):
    return lambda x, y: (color[0], color[1], color[2], color[3] * coverage(x, y))


def layered(*layers):
    def pixel(x, y):
        out = (0, 0, 0, 0)
        for layer in layers:
            out = over(layer(x, y), out)
        return out
    return pixel


INK = hexc(0x24335A)
SOFT = hexc(0x5B6B8C)
CARD = hexc(0xF7FBFF)
BORDER = hexc(0xD6E6F5)
PRIMARY = hexc(0x43C463)
SECONDARY = hexc(0xFF9F43)
LOCKED = hexc(0xB8C4D6)
HEART = hexc(0xFF5A6E)
COIN = hexc(0xFFC83D)
RIM = hexc(0xE59A00)
WHITE = (1, 1, 1, 1)


def panel(w, h, r, top=True, bottom=True, fill=CARD, border=BORDER):
    y0 = 0 if top else -r * 2
    y1 = h if bottom else h + r * 2
    return layered(shape(border, lambda x, y: rounded_box(x, y, 0, y0, w, y1, r)),
                   shape(fill, lambda x, y: rounded_box(x, y, 2, y0 + (2 if top else 0), w - 2, y1 - (2 if bottom else 0), r - 2)))


def star(filled, size=96):
    c = size / 2
    pts = []
    for i in range(10):
        rad = (size * 0.46) if i % 2 == 0 else (size * 0.2)
        ang = -math.pi / 2 + i * math.pi / 5
        pts.append((c + rad * math.cos(ang), c + rad * math.sin(ang) + 3))
    if filled:
        return layered(shape(RIM, lambda x, y: polygon(x, y, pts)),
                       shape(COIN, lambda x, y: polygon(x, y, [(c + (px - c) * 0.86, c + 3 + (py - c - 3) * 0.86) for px, py in pts])))
    return layered(shape(LOCKED, lambda x, y: polygon(x, y, pts)),
                   shape(CARD, lambda x, y: polygon(x, y, [(c + (px - c) * 0.8, c + 3 + (py - c - 3) * 0.8) for px, py in pts])))


def arrow(size, color, back):
    # A chevron pointing right (or left for back).
    def cov(x, y):
        u = (size - x) if back else x
        d1 = abs((u - size * 0.35) - (y - size * 0.2)) / math.sqrt(2)
        d2 = abs((u - size * 0.35) + (y - size * 0.8)) / math.sqrt(2)
        on1 = size * 0.2 <= y <= size * 0.55 and d1 < size * 0.07
        on2 = size * 0.45 <= y <= size * 0.8 and d2 < size * 0.07
        return 1.0 if on1 or on2 else 0.0
    return shape(color, cov)


def switch(on, w=132, h=76):
    track = PRIMARY if on else LOCKED
    knob_x = w - h / 2 if on else h / 2
    return layered(shape(track, lambda x, y: rounded_box(x, y, 0, 0, w, h, h / 2)),
                   shape(WHITE, lambda x, y: circle(x, y, knob_x, h / 2, h / 2 - 6)))


def note_icon(size=96):
    return layered(shape(INK, lambda x, y: circle(x, y, size * 0.33, size * 0.72, size * 0.14)),
                   shape(INK, lambda x, y: circle(x, y, size * 0.7, size * 0.64, size * 0.14)),
                   shape(INK, lambda x, y: 1.0 if (size * 0.42 <= x <= size * 0.5 and size * 0.2 <= y <= size * 0.72) or
                         (size * 0.79 <= x <= size * 0.85 and size * 0.14 <= y <= size * 0.64) else 0.0),
                   shape(INK, lambda x, y: 1.0 if size * 0.42 <= x <= size * 0.85 and
                         abs(y - (size * 0.2 - (x - size * 0.42) * 0.14)) < size * 0.05 else 0.0))


def speaker_icon(size=96):
    body = [(size * 0.16, size * 0.38), (size * 0.34, size * 0.38), (size * 0.55, size * 0.18),
            (size * 0.55, size * 0.82), (size * 0.34, size * 0.62), (size * 0.16, size * 0.62)]

    def waves(x, y):
        d = math.hypot(x - size * 0.55, y - size * 0.5)
        right = x > size * 0.62
        return 1.0 if right and (abs(d - size * 0.2) < size * 0.035 or abs(d - size * 0.33) < size * 0.035) else 0.0
    return layered(shape(INK, lambda x, y: polygon(x, y, body)), shape(INK, waves))


def phone_shake_icon(size=96):
    return layered(shape(INK, lambda x, y: rounded_box(x, y, size * 0.3, size * 0.12, size * 0.7, size * 0.88, 8)),
                   shape(CARD, lambda x, y: rounded_box(x, y, size * 0.36, size * 0.2, size * 0.64, size * 0.76, 3)),
                   shape(INK, lambda x, y: 1.0 if (abs(x - size * 0.16) < 3 or abs(x - size * 0.84) < 3) and
                         size * 0.32 < y < size * 0.68 else 0.0))


def message_icon(size=96):
    tail = [(size * 0.3, size * 0.7), (size * 0.46, size * 0.7), (size * 0.28, size * 0.88)]
    return layered(shape(INK, lambda x, y: rounded_box(x, y, size * 0.12, size * 0.18, size * 0.88, size * 0.72, 14)),
                   shape(INK, lambda x, y: polygon(x, y, tail)),
                   shape(CARD, lambda x, y: 1.0 if abs(y - size * 0.38) < 3 and size * 0.26 < x < size * 0.74 else 0.0),
                   shape(CARD, lambda x, y: 1.0 if abs(y - size * 0.52) < 3 and size * 0.26 < x < size * 0.6 else 0.0))


def close_icon(size=72):
    def cov(x, y):
        a = abs((x - size / 2) - (y - size / 2)) / math.sqrt(2)
        b = abs((x - size / 2) + (y - size / 2)) / math.sqrt(2)
        inside = size * 0.18 < x < size * 0.82 and size * 0.18 < y < size * 0.82
        return 1.0 if inside and (a < size * 0.06 or b < size * 0.06) else 0.0
    return layered(shape(LOCKED, lambda x, y: circle(x, y, size / 2, size / 2, size / 2 - 1)), shape(WHITE, cov))


def heart_icon(size=160):
    def cov(x, y):
        u = (x - size / 2) / (size * 0.42)
        v = -(y - size * 0.55) / (size * 0.42)
        return 1.0 if (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0 else 0.0
    return shape(HEART, cov)


def thumb_icon(size=160):
    return layered(shape(COIN, lambda x, y: circle(x, y, size / 2, size / 2, size / 2 - 2)),
                   shape(WHITE, lambda x, y: rounded_box(x, y, size * 0.28, size * 0.46, size * 0.4, size * 0.76, 4)),
                   shape(WHITE, lambda x, y: rounded_box(x, y, size * 0.44, size * 0.44, size * 0.72, size * 0.76, 10)),
                   shape(WHITE, lambda x, y: rounded_box(x, y, size * 0.46, size * 0.2, size * 0.58, size * 0.5, 6)))


def ad_icon(size=120):
    tri = [(size * 0.4, size * 0.3), (size * 0.4, size * 0.7), (size * 0.72, size * 0.5)]
    return layered(shape(WHITE, lambda x, y: rounded_box(x, y, size * 0.12, size * 0.2, size * 0.88, size * 0.8, 14)),
                   shape(PRIMARY, lambda x, y: polygon(x, y, tri)))


def coins_icon(size=120):
    return layered(shape(COIN, lambda x, y: circle(x, y, size / 2, size / 2, size / 2 - 4)),
                   shape(WHITE, lambda x, y: circle(x, y, size / 2, size / 2, size * 0.3) - circle(x, y, size / 2, size / 2, size * 0.22)))


def flat(color):
    return lambda x, y: color


def gradient(top, bottom, h):
    return lambda x, y: tuple(top[i] + (bottom[i] - top[i]) * (y / h) for i in range(4))


def main(root):
    base = os.path.join(root, "Resources", "mavo_ui")
    settings = os.path.join(base, "settings", "atlas")
    rating = os.path.join(base, "rating", "atlas")
    component = os.path.join(base, "component", "atlas")
    dialog = os.path.join(base, "dialog", "atlas")
    setting = os.path.join(base, "setting", "atlas")
    sprites = {
        # settings atlas: name -> (file, w, h, pixel, border [left, bottom, right, top])
        settings: ("mavo_ui_settings", {
            "Message": (96, 96, message_icon(), None),
            "Sounds": (96, 96, speaker_icon(), None),
            "Music": (96, 96, note_icon(), None),
            "Shock": (96, 96, phone_shake_icon(), None),
            "ic_arrow": (48, 48, arrow(48, SOFT, False), None),
            "ic_arrow_back": (72, 72, arrow(72, INK, True), None),
            "ic_switch_on": (132, 76, switch(True), None),
            "ic_switch_off": (132, 76, switch(False), None),
            "white": (8, 8, flat(CARD), None),
            "panel_bg_simple": (96, 96, panel(96, 96, 36), [40, 40, 40, 40]),
            "panel_bg_top": (96, 96, panel(96, 96, 36, True, False), [40, 8, 40, 40]),
            "panel_bg_middle": (96, 96, panel(96, 96, 36, False, False), [40, 8, 40, 8]),
            "panel_bg_bottom": (96, 96, panel(96, 96, 36, False, True), [40, 40, 40, 8]),
            "pic_tittle_bg": (8, 8, flat(hexc(0x8FD3FF)), None),
            "pic_root_bg": (8, 64, gradient(hexc(0x8FD3FF), hexc(0xE6F6FF), 64), None),
            "pic_version_bg": (8, 8, flat((1, 1, 1, 0)), None),
            "pic_group_filler_line_bg": (8, 4, flat(BORDER), None),
            "pic_group_filler_bg": (8, 8, flat(CARD), None),
        }),
        rating: ("atlas_rating", {
            "icon_star": (96, 96, star(True), None),
            "icon_star_empty": (96, 96, star(False), None),
            "panel_bg": (144, 144, panel(144, 144, 48), [56, 56, 56, 56]),
            "panel_bg_mid": (96, 96, panel(96, 96, 28, fill=WHITE), [32, 32, 32, 32]),
            "icon_close": (72, 72, close_icon(), None),
            "icon_thumb": (160, 160, thumb_icon(), None),
            "icon_heart": (160, 160, heart_icon(), None),
            "icon_button_bg": (120, 120, shape(PRIMARY, lambda x, y: rounded_box(x, y, 0, 0, 120, 120, 28)), [40, 40, 40, 40]),
        }),
        # white so the record's colour tints it
        component: ("atlas_component", {
            "ic_button_bg": (120, 120, shape(WHITE, lambda x, y: rounded_box(x, y, 0, 0, 120, 120, 40)), [48, 48, 48, 48]),
            "ic_ad": (120, 120, ad_icon(), None),
            "ic_mavo_coins_simple": (120, 120, coins_icon(), None),
        }),
        # the declarative settings page; the row's toggle images are tinted by their records
        setting: ("mavo_ui_setting", {
            "ic_arrow": (48, 48, arrow(48, WHITE, False), None),
            "ic_arrow_back": (72, 72, arrow(72, INK, True), None),
            "ic_switch_on": (132, 76, switch(True), None),
            "ic_switch_off": (132, 76, switch(False), None),
            "panel_bg": (96, 96, panel(96, 96, 36), [40, 40, 40, 40]),
            "split_line": (8, 4, flat(BORDER), None),
            "pic_root_bg": (8, 64, gradient(hexc(0x8FD3FF), hexc(0xE6F6FF), 64), None),
            "pic_title_bg": (8, 8, flat(hexc(0x8FD3FF)), None),
        }),
        dialog: ("atlas_dialog", {
            "panel_bg": (144, 144, panel(144, 144, 56, fill=WHITE), [64, 64, 64, 64]),
            "ic_close": (72, 72, close_icon(), None),
        }),
    }
    for folder, (manifest, table) in sprites.items():
        os.makedirs(folder, exist_ok=True)
        entries = {}
        for name, (w, h, pixel, border) in table.items():
            png(os.path.join(folder, name + ".png"), w, h, pixel)
            entries[name] = {"file": name, "border": border} if border else name
        if "pic_tittle_bg" in table:
            entries["pic_title_bg"] = "pic_tittle_bg"  # the name the style-driven page asks for
        with open(os.path.join(folder, manifest + ".json"), "w") as f:
            json.dump({"sprites": entries}, f, indent=1, sort_keys=True)
            f.write("\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: kit_sprites.py ASSETS_FOLDER")
    main(sys.argv[1])
