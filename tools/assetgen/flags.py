#!/usr/bin/env python3
"""Writes the country flags as small SVG drawings of our own, one per lower-case ISO 3166 code:
ASSETS/Sprites/Flags/<code>.svg, 60 x 40 units (3:2). The build draws them 96 pixels wide and packs
them as the bundle StreamingAssets/Android/flags (tools/CMakeLists.txt).

Each flag keeps what makes it recognisable at the size of a leaderboard row: its stripes, crosses,
triangles, discs, stars and crescents in its colours; detailed emblems are left out or reduced to
a plain shape. Rerun after changing a drawing:  tools/assetgen/flags.py assets
"""
import math
import os
import sys

W, H = 60, 40

# Colours by name, so flags sharing one read alike.
C = dict(
    red="#D52B1E", dred="#B22234", crimson="#C8102E", maroon="#8A1538", white="#FFFFFF", black="#000000",
    blue="#0033A0", navy="#012169", dblue="#002868", lblue="#6CACE4", sky="#75AADB", green="#009A44",
    dgreen="#006233", lgreen="#6ABF4B", yellow="#FCD116", gold="#FFB612", orange="#FF8200", saffron="#FF9933",
    brown="#8B5A2B", grey="#9E9E9E", teal="#00778B", purple="#5B2C6F",
)


def col(c):
    return C.get(c, c)


def rect(x, y, w, h, c):
    return f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" fill="{col(c)}"/>'


def poly(points, c):
    return '<polygon points="' + " ".join(f"{x:g},{y:g}" for x, y in points) + f'" fill="{col(c)}"/>'


def circle(cx, cy, r, c):
    return f'<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="{col(c)}"/>'


def ring(cx, cy, r, c, width=1.2):
    return f'<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="none" stroke="{col(c)}" stroke-width="{width:g}"/>'


def line(x1, y1, x2, y2, c, width):
    return f'<line x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}" stroke="{col(c)}" stroke-width="{width:g}"/>'


def h(*colours, weights=None, x=0, y=0, w=W, hh=H):
    weights = weights or [1] * len(colours)
    total, at, out = sum(weights), y, []
    for c, k in zip(colours, weights):
        step = hh * k / total
        out.append(rect(x, at, w, step + 0.05, c))
        at += step
    return "".join(out)


def v(*colours, weights=None):
    weights = weights or [1] * len(colours)
    total, at, out = sum(weights), 0, []
    for c, k in zip(colours, weights):
        step = W * k / total
        out.append(rect(at, 0, step + 0.05, H, c))
        at += step
    return "".join(out)


def star(cx, cy, r, c, points=5, inner=0.382, turn=0):
    pts = []
    for i in range(points * 2):
        a = math.pi * i / points - math.pi / 2 + turn
        rr = r if i % 2 == 0 else r * inner
        pts.append((round(cx + rr * math.cos(a), 2), round(cy + rr * math.sin(a), 2)))
    return poly(pts, c)


def crescent(cx, cy, r, c, bg, dx=0.35, scale=0.8):
    return circle(cx, cy, r, c) + circle(cx + r * dx, cy, r * scale, bg)


def nordic(bg, cross, inner=None):
    out = rect(0, 0, W, H, bg) + rect(16, 0, 8, H, cross) + rect(0, 16, W, 8, cross)
    if inner:
        out += rect(18, 0, 4, H, inner) + rect(0, 18, W, 4, inner)
    return out


def hoist_triangle(c, depth=26):
    return poly([(0, 0), (depth, H / 2), (0, H)], c)


def union_jack(x=0, y=0, w=W, hh=H):
    return (f'<svg x="{x:g}" y="{y:g}" width="{w:g}" height="{hh:g}" viewBox="0 0 60 30" preserveAspectRatio="none">'
            '<clipPath id="uj"><path d="M30,15h30v15zv15h-30zh-30v-15zv-15h30z"/></clipPath>'
            '<rect width="60" height="30" fill="#012169"/>'
            '<path d="M0,0L60,30M60,0L0,30" stroke="#FFFFFF" stroke-width="6"/>'
            '<path d="M0,0L60,30M60,0L0,30" clip-path="url(#uj)" stroke="#C8102E" stroke-width="4"/>'
            '<path d="M30,0v30M0,15h60" stroke="#FFFFFF" stroke-width="10"/>'
            '<path d="M30,0v30M0,15h60" stroke="#C8102E" stroke-width="6"/></svg>')


def ensign(field, badge=None):
    """A blue or red ensign: the union flag in the canton, the territory's badge on the fly."""
    out = rect(0, 0, W, H, field) + union_jack(0, 0, 30, 20)
    if badge:
        out += badge
    return out


def shield(cx=44, cy=20, c="white", edge="gold"):
    return (poly([(cx - 6, cy - 7), (cx + 6, cy - 7), (cx + 6, cy + 1), (cx, cy + 8), (cx - 6, cy + 1)], edge) +
            poly([(cx - 4.8, cy - 5.8), (cx + 4.8, cy - 5.8), (cx + 4.8, cy + 0.6), (cx, cy + 6.4),
                  (cx - 4.8, cy + 0.6)], c))


def stripes(n, a, b, hh=H, y=0):
    return "".join(rect(0, y + i * hh / n, W, hh / n + 0.05, a if i % 2 == 0 else b) for i in range(n))


def diagonal(top, bottom, band=None, edge=None, width=8, edge_width=2):
    """Split from the lower hoist corner to the upper fly corner, with an optional band along it."""
    out = poly([(0, 0), (W, 0), (0, H)], top) + poly([(W, 0), (W, H), (0, H)], bottom)
    if edge:
        out += line(0, H, W, 0, edge, width + 2 * edge_width)
    if band:
        out += line(0, H, W, 0, band, width)
    return out


def maple(cx, cy, s, c):
    pts = [(0, -10), (1.6, -6.4), (3.6, -7.2), (2.8, -2.4), (6.8, -5.2), (6.2, -3.2), (9.6, -3.8), (8.4, -0.6),
           (9.8, 0.2), (5.2, 3.8), (5.8, 5.8), (0.8, 5.0), (0.9, 9.6), (-0.9, 9.6), (-0.8, 5.0), (-5.8, 5.8),
           (-5.2, 3.8), (-9.8, 0.2), (-8.4, -0.6), (-9.6, -3.8), (-6.2, -3.2), (-6.8, -5.2), (-2.8, -2.4),
           (-3.6, -7.2), (-1.6, -6.4)]
    return poly([(cx + x * s, cy + y * s) for x, y in pts], c)


def us_flag():
    out = stripes(13, "dred", "white")
    out += rect(0, 0, 24, 40 * 7 / 13, "dblue")
    for row in range(9):
        for k in range(6 if row % 2 == 0 else 5):
            out += circle(2 + k * 4 + (2 if row % 2 else 0), 1.6 + row * 2.2, 0.75, "white")
    return out


FR = v("#002654", "white", "#CE1126")
NO = nordic("#BA0C2F", "white", "#00205B")
AU = ensign("navy", star(15, 31, 4.2, "white", 7) + star(46, 32, 2, "white", 7) + star(40, 20, 2, "white", 7) +
            star(46, 9, 2, "white", 7) + star(52, 17, 2, "white", 7) + star(49, 23, 1.1, "white", 5))

FLAGS = {
    "ad": v("#10069F", "#FEDD00", "#D50032", weights=[1, 1.2, 1]) + circle(30, 20, 4, "#C7A56A"),
    "ae": rect(0, 0, W, H, "#00732F") + rect(0, 13.3, W, 13.4, "white") + rect(0, 26.6, W, 13.4, "black") +
    rect(0, 0, 15, H, "#FF0000"),
    "af": v("black", "#BE0000", "#007A36") + ring(30, 20, 5.5, "white", 1.6),
    "ag": rect(0, 0, W, H, "#CE1126") + poly([(0, 0), (60, 0), (30, 40)], "black") + circle(30, 14, 6, "#FCD116") +
    poly([(11, 14), (49, 14), (30, 40)], "#0072C6") + poly([(20.5, 27), (39.5, 27), (30, 40)], "white"),
    "ai": ensign("navy", shield(45, 20, "white", "white") + circle(45, 18, 2, "#F18A00")),
    "al": rect(0, 0, W, H, "#E41E20") + poly([(30, 9), (37, 13), (42, 10), (38, 19), (34, 22), (36, 31), (30, 27),
                                              (24, 31), (26, 22), (22, 19), (18, 10), (23, 13)], "black"),
    "am": h("#D90012", "#0033A0", "#F2A800"),
    "ao": h("#CC092F", "black") + ring(30, 20, 6, "#FFCB00", 1.8) + star(32, 16, 2.4, "#FFCB00"),
    "aq": rect(0, 0, W, H, "#3A7DCE") + poly([(22, 13), (30, 10), (38, 13), (41, 20), (36, 28), (26, 29), (20, 22)],
                                             "white"),
    "ar": h("#74ACDF", "white", "#74ACDF") + circle(30, 20, 3.4, "#F6B40E"),
    "as": rect(0, 0, W, H, "#002B7F") + poly([(60, 0), (0, 20), (60, 40)], "#BF0A30") +
    poly([(60, 3.5), (9, 20), (60, 36.5)], "white") + circle(44, 20, 4, "#8B5A2B"),
    "at": h("#C8102E", "white", "#C8102E"),
    "au": AU,
    "aw": rect(0, 0, W, H, "#418FDE") + rect(0, 26, W, 2, "#FFD100") + rect(0, 30, W, 2, "#FFD100") +
    star(9, 9, 6, "white", 4, 0.35) + star(9, 9, 4.6, "#EF3340", 4, 0.35),
    "ax": nordic("#0064AD", "#FFD300", "#DA0E15"),
    "az": h("#00B5E2", "#EF3340", "#509E2F") + crescent(28.5, 20, 4.2, "white", "#EF3340", 0.3, 0.8) +
    star(33.5, 20, 2, "white", 8),
    "ba": rect(0, 0, W, H, "#002395") + poly([(14, 0), (46, 0), (46, 40)], "#FECB00") +
    "".join(star(10 + i * 4.4, 2 + i * 5.2, 1.8, "white") for i in range(8)),
    "bb": v("#00267F", "#FFC726", "#00267F") + poly([(28.5, 28), (31.5, 28), (31, 14), (34, 10), (31, 12),
                                                     (30, 8), (29, 12), (26, 10), (29, 14)], "black"),
    "bd": rect(0, 0, W, H, "#006A4E") + circle(27, 20, 12, "#F42A41"),
    "be": v("black", "#FDDA24", "#EF3340"),
    "bf": h("#EF2B2D", "#009E49") + star(30, 20, 5, "#FCD116"),
    "bg": h("white", "#00966E", "#D62612"),
    "bh": rect(0, 0, W, H, "#CE1126") + poly([(0, 0), (15, 0), (21, 4), (15, 8), (21, 12), (15, 16), (21, 20),
                                              (15, 24), (21, 28), (15, 32), (21, 36), (15, 40), (0, 40)], "white"),
    "bi": rect(0, 0, W, H, "#CE1126") + poly([(0, 0), (30, 20), (0, 40)], "#1EB53A") +
    poly([(60, 0), (30, 20), (60, 40)], "#1EB53A") + line(0, 0, 60, 40, "white", 5) +
    line(60, 0, 0, 40, "white", 5) + circle(30, 20, 9, "white") + star(30, 15.5, 2.2, "#CE1126", 6) +
    star(26, 22.5, 2.2, "#CE1126", 6) + star(34, 22.5, 2.2, "#CE1126", 6),
    "bj": rect(0, 0, W, H, "#008751") + rect(24, 0, 36, 20, "#FCD116") + rect(24, 20, 36, 20, "#E8112D"),
    "bl": FR,
    "bm": ensign("#C8102E", shield(45, 20, "white", "white") + circle(45, 20, 2.6, "#C8102E")),
    "bn": rect(0, 0, W, H, "#F7E017") + poly([(0, 10), (60, 24), (60, 34), (0, 20)], "white") +
    poly([(0, 17), (60, 31), (60, 36), (0, 22)], "black") + circle(30, 20, 6, "#CF1126"),
    "bo": h("#D52B1E", "#F9E300", "#007934"),
    "bq": rect(0, 0, W, H, "white") + poly([(0, 0), (24, 0), (0, 16)], "#FFD100") +
    poly([(60, 10), (60, 40), (14, 40)], "#012A87") + ring(20, 17, 5, "black", 1) + star(20, 17, 2.6, "#C8102E", 6),
    "br": rect(0, 0, W, H, "#009C3B") + poly([(30, 4), (55, 20), (30, 36), (5, 20)], "#FFDF00") +
    circle(30, 20, 9, "#002776") + f'<path d="M21.4,18.3 Q30,16 38.8,21.6" stroke="white" stroke-width="1.6" fill="none"/>',
    "bs": h("#00778B", "#FFC72C", "#00778B") + hoist_triangle("black", 22),
    "bt": poly([(0, 0), (60, 0), (0, 40)], "#FFD520") + poly([(60, 0), (60, 40), (0, 40)], "#FF4E12") +
    poly([(18, 26), (24, 17), (32, 18), (40, 12), (44, 15), (36, 22), (28, 24)], "white"),
    "bv": NO,
    "bw": rect(0, 0, W, H, "#6DA9D2") + rect(0, 15, W, 10, "white") + rect(0, 17, W, 6, "black"),
    "by": h("#C8313E", "#4AA657", weights=[2, 1]) + rect(0, 0, 8, H, "white") +
    "".join(poly([(4, 2 + k * 6), (6.5, 5 + k * 6), (4, 8 + k * 6), (1.5, 5 + k * 6)], "#C8313E") for k in range(6)),
    "bz": rect(0, 0, W, H, "#003F87") + rect(0, 0, W, 4, "#CE1126") + rect(0, 36, W, 4, "#CE1126") +
    circle(30, 20, 10, "white") + ring(30, 20, 8.5, "#2E8B57", 1.4),
    "ca": v("#D52B1E", "white", "#D52B1E", weights=[1, 2, 1]) + maple(30, 20, 1.25, "#D52B1E"),
    "cc": rect(0, 0, W, H, "#008000") + circle(16, 20, 7, "#FFE000") + circle(16, 20, 5.5, "#008000") +
    crescent(30, 20, 5, "#FFE000", "#008000") + star(48, 8, 2.6, "#FFE000", 7) + star(42, 20, 2.6, "#FFE000", 7) +
    star(54, 18, 2.6, "#FFE000", 7) + star(48, 32, 2.6, "#FFE000", 7),
    "cd": diagonal("#007FFF", "#007FFF", "#CE1021", "#F7D618", 8, 2) + star(9, 9, 6, "#F7D618"),
    "cf": h("#003082", "white", "#289728", "#FFCE00") + rect(26, 0, 8, H, "#D21034") + star(8, 5, 3, "#FFCE00"),
    "cg": poly([(0, 0), (40, 0), (0, 40)], "#009543") + poly([(60, 0), (60, 40), (20, 40)], "#DC241F") +
    poly([(40, 0), (60, 0), (20, 40), (0, 40)], "#FBDE4A"),
    "ch": rect(0, 0, W, H, "#DA291C") + rect(26, 8, 8, 24, "white") + rect(18, 16, 24, 8, "white"),
    "ci": v("#F77F00", "white", "#009E60"),
    "ck": ensign("navy", ring(45, 20, 9, "white", 0) + "".join(
        star(45 + 9 * math.cos(2 * math.pi * i / 15), 20 + 9 * math.sin(2 * math.pi * i / 15), 1.3, "white")
        for i in range(15))),
    "cl": rect(0, 0, W, 20, "white") + rect(0, 20, W, 20, "#D52B1E") + rect(0, 0, 20, 20, "#0039A6") +
    star(10, 10, 5, "white"),
    "cm": v("#007A5E", "#CE1126", "#FCD116") + star(30, 20, 5, "#FCD116"),
    "cn": rect(0, 0, W, H, "#EE1C25") + star(10, 10, 6, "#FFFF00") + star(20, 4, 2, "#FFFF00", turn=0.6) +
    star(24, 8, 2, "#FFFF00", turn=0.3) + star(24, 14, 2, "#FFFF00") + star(20, 18, 2, "#FFFF00", turn=0.6),
    "co": h("#FCD116", "#003893", "#CE1126", weights=[2, 1, 1]),
    "cr": h("#002B7F", "white", "#CE1126", "white", "#002B7F", weights=[1, 1, 2, 1, 1]),
    "cu": stripes(5, "#002A8F", "white") + poly([(0, 0), (30, 20), (0, 40)], "#CF142B") + star(9.5, 20, 4.5, "white"),
    "cv": rect(0, 0, W, H, "#003893") + rect(0, 22, W, 8, "white") + rect(0, 24.5, W, 3, "#CF2027") + "".join(
        star(22 + 8 * math.cos(2 * math.pi * i / 10), 26 + 8 * math.sin(2 * math.pi * i / 10), 1.3, "#F7D116")
        for i in range(10)),
    "cw": rect(0, 0, W, H, "#002B7F") + rect(0, 25, W, 5, "#F9E814") + star(8, 8, 3, "white") +
    star(15, 14, 4, "white"),
    "cx": poly([(0, 0), (60, 0), (0, 40)], "#0021AD") + poly([(60, 0), (60, 40), (0, 40)], "#1C8A42") +
    circle(30, 20, 7, "#FFC639") + circle(30, 20, 5, "#1C8A42") + star(8, 10, 2, "white", 7) +
    star(14, 22, 2, "white", 7) + star(4, 28, 2, "white", 7) + star(18, 6, 2, "white", 7),
    "cy": rect(0, 0, W, H, "white") + poly([(17, 18), (24, 13), (36, 11), (45, 12), (42, 16), (33, 18), (24, 21)],
                                           "#D57800") +
    '<path d="M22,27 Q30,32 38,27" stroke="#4E5B31" stroke-width="1.6" fill="none"/>',
    "cz": h("white", "#D7141A") + hoist_triangle("#11457E", 30),
    "de": h("black", "#DD0000", "#FFCE00"),
    "dj": h("#6AB2E7", "#12AD2B") + hoist_triangle("white", 30) + star(10, 20, 4, "#D7141A"),
    "dk": nordic("#C8102E", "white"),
    "dm": rect(0, 0, W, H, "#006B3F") + rect(24, 0, 12, H, "#FCD116") + rect(28, 0, 4, H, "black") +
    rect(0, 14, W, 12, "#FCD116") + rect(0, 18, W, 4, "black") + rect(26, 0, 2, H, "white") + rect(0, 16, W, 2, "white") +
    circle(30, 20, 7, "#D41C30") + circle(30, 20, 3, "#00843D"),
    "do": rect(0, 0, W, H, "white") + rect(0, 0, 25, 16, "#002D62") + rect(35, 0, 25, 16, "#CE1126") +
    rect(0, 24, 25, 16, "#CE1126") + rect(35, 24, 25, 16, "#002D62") + circle(30, 20, 3, "#00843D"),
    "dz": v("#006233", "white") + crescent(31, 20, 9, "#D21034", "white", 0.32, 0.8) + star(34, 20, 3.6, "#D21034"),
    "ec": h("#FFD100", "#0072CE", "#EF3340", weights=[2, 1, 1]) + circle(30, 19, 4.5, "#8B5A2B"),
    "ee": h("#0072CE", "black", "white"),
    "eg": h("#CE1126", "white", "black") + poly([(30, 15), (33, 18), (32, 24), (28, 24), (27, 18)], "#C09300"),
    "eh": h("black", "white", "#007A3D") + hoist_triangle("#C4111B", 20) +
    crescent(34, 20, 4, "#C4111B", "white", 0.32, 0.8) + star(36, 20, 1.6, "#C4111B"),
    "er": poly([(0, 0), (60, 0), (60, 20), (0, 0)], "#12AD2B") + poly([(0, 40), (60, 40), (60, 20)], "#4189DD") +
    poly([(0, 0), (60, 20), (0, 40)], "#EA0437") + ring(15, 20, 6, "#FFC726", 1.6),
    "es": h("#AA151B", "#F1BF00", "#AA151B", weights=[1, 2, 1]) + rect(13, 15, 6, 10, "#AA151B"),
    "et": h("#078930", "#FCDD09", "#DA121A") + circle(30, 20, 8, "#0F47AF") + star(30, 20, 6, "#FCDD09"),
    "fi": nordic("white", "#002F6C"),
    "fj": ensign("#68BFE5", shield(45, 21, "white", "#CE1126") + rect(39.5, 14, 11, 3, "#CE1126")),
    "fk": ensign("navy", shield(45, 21, "#6CACE4", "white") + rect(40, 22, 10, 2.4, "white")),
    "fm": rect(0, 0, W, H, "#75B2DD") + star(30, 10, 3, "white") + star(20, 20, 3, "white") +
    star(40, 20, 3, "white") + star(30, 30, 3, "white"),
    "fo": nordic("white", "#0065BD", "#EF303E"),
    "fr": FR,
    "ga": h("#009E60", "#FCD116", "#3A75C4"),
    "gb": union_jack(),
    "gd": rect(0, 0, W, H, "#CE1126") + poly([(5, 5), (55, 5), (30, 20)], "#FCD116") +
    poly([(5, 35), (55, 35), (30, 20)], "#FCD116") + poly([(5, 5), (30, 20), (5, 35)], "#007A5E") +
    poly([(55, 5), (30, 20), (55, 35)], "#007A5E") + circle(30, 20, 5, "#CE1126") + star(30, 20, 3.4, "#FCD116") +
    star(30, 2.5, 1.6, "#FCD116") + star(30, 37.5, 1.6, "#FCD116"),
    "ge": rect(0, 0, W, H, "white") + rect(26, 0, 8, H, "#FF0000") + rect(0, 16, W, 8, "#FF0000") +
    "".join(rect(cx - 0.9, cy - 3, 1.8, 6, "#FF0000") + rect(cx - 3, cy - 0.9, 6, 1.8, "#FF0000")
            for cx, cy in ((13, 8), (47, 8), (13, 32), (47, 32))),
    "gf": FR,
    "gg": rect(0, 0, W, H, "white") + rect(25, 0, 10, H, "#E8112D") + rect(0, 15, W, 10, "#E8112D") +
    rect(28.5, 10, 3, 20, "#F9DD16") + rect(22, 18.5, 16, 3, "#F9DD16"),
    "gh": h("#CE1126", "#FCD116", "#006B3F") + star(30, 20, 6, "black"),
    "gi": rect(0, 0, W, 27, "white") + rect(0, 27, W, 13, "#DA000C") + rect(22, 12, 16, 13, "#DA000C") +
    rect(20, 9, 4, 6, "#DA000C") + rect(28, 7, 4, 6, "#DA000C") + rect(36, 9, 4, 6, "#DA000C"),
    "gl": h("white", "#C8102E") + f'<path d="M11,20 a12,12 0 0 1 24,0 z" fill="#C8102E"/>' +
    f'<path d="M11,20 a12,12 0 0 0 24,0 z" fill="white"/>',
    "gm": h("#CE1126", "white", "#0C1C8C", "white", "#3A7728", weights=[6, 1, 4, 1, 6]),
    "gn": v("#CE1126", "#FCD116", "#009460"),
    "gp": FR,
    "gq": h("#3E9A00", "white", "#E32118") + hoist_triangle("#0073CE", 14) + rect(27, 15, 6, 10, "#8B5A2B"),
    "gr": stripes(9, "#0D5EAF", "white") + rect(0, 0, 22.2, 22.2, "#0D5EAF") + rect(8.9, 0, 4.4, 22.2, "white") +
    rect(0, 8.9, 22.2, 4.4, "white"),
    "gs": ensign("navy", shield(45, 21, "#6CACE4", "white") + circle(45, 20, 2.6, "#8B5A2B")),
    "gt": v("#4997D0", "white", "#4997D0") + ring(30, 20, 5, "#5DA94C", 1.6),
    "gu": rect(0, 0, W, H, "#C62139") + rect(2, 2, 56, 36, "#00297B") +
    '<ellipse cx="30" cy="20" rx="6" ry="9" fill="#6CACE4" stroke="#C62139" stroke-width="1"/>',
    "gw": rect(0, 0, W, 20, "#FCD116") + rect(0, 20, W, 20, "#009E49") + rect(0, 0, 20, H, "#CE1126") +
    star(10, 20, 5, "black"),
    "gy": rect(0, 0, W, H, "#009E49") + poly([(0, 0), (60, 20), (0, 40)], "white") +
    poly([(0, 1.6), (55, 20), (0, 38.4)], "#FCD116") + poly([(0, 0), (30, 20), (0, 40)], "black") +
    poly([(0, 2.6), (26, 20), (0, 37.4)], "#CE1126"),
    "hk": rect(0, 0, W, H, "#DE2910") + "".join(
        f'<ellipse cx="{30 + 5 * math.cos(a):.2f}" cy="{20 + 5 * math.sin(a):.2f}" rx="2.6" ry="5" '
        f'transform="rotate({math.degrees(a) + 90:.1f} {30 + 5 * math.cos(a):.2f} {20 + 5 * math.sin(a):.2f})" fill="white"/>'
        for a in [math.pi * 2 * i / 5 - math.pi / 2 for i in range(5)]),
    "hm": AU,
    "hn": h("#0073CF", "white", "#0073CF") + star(30, 20, 1.8, "#0073CF") + star(22, 16.5, 1.8, "#0073CF") +
    star(22, 23.5, 1.8, "#0073CF") + star(38, 16.5, 1.8, "#0073CF") + star(38, 23.5, 1.8, "#0073CF"),
    "hr": h("#FF0000", "white", "#171796") + rect(23, 11, 14, 15, "white") + "".join(
        rect(24 + (k % 5) * 2.4, 12 + (k // 5) * 2.6, 2.4, 2.6, "#FF0000")
        for k in range(25) if (k % 5 + k // 5) % 2 == 0) + poly([(23, 26), (37, 26), (30, 31)], "white"),
    "ht": h("#00209F", "#D21034") + rect(23, 14, 14, 12, "white") + circle(30, 20, 2.6, "#016A16"),
    "hu": h("#CD2A3E", "white", "#436F4D"),
    "id": h("#CE1126", "white"),
    "ie": v("#169B62", "white", "#FF883E"),
    "il": rect(0, 0, W, H, "white") + rect(0, 4, W, 5, "#0038B8") + rect(0, 31, W, 5, "#0038B8") +
    '<path d="M30,12.5 L36.5,23.75 L23.5,23.75 Z M30,27.5 L23.5,16.25 L36.5,16.25 Z" fill="none" '
    'stroke="#0038B8" stroke-width="1.4"/>',
    "im": rect(0, 0, W, H, "#CF142B") + "".join(
        line(30, 20, 30 + 9 * math.cos(a), 20 + 9 * math.sin(a), "white", 2.6) for a in (0.5, 2.6, 4.7)) +
    circle(30, 20, 2.2, "#FCD116"),
    "in": h("#FF9933", "white", "#138808") + ring(30, 20, 4.2, "#000080", 1) + circle(30, 20, 1, "#000080"),
    "io": stripes(12, "white", "#0B3D91") + union_jack(0, 0, 30, 20) + rect(42, 14, 2, 18, "#5C3A1E") +
    circle(43, 13, 4, "#3A7728"),
    "iq": h("#CE1126", "white", "black") + rect(21, 18, 5, 4, "#007A3D") + rect(28, 18, 5, 4, "#007A3D") +
    rect(35, 18, 5, 4, "#007A3D"),
    "ir": h("#239F40", "white", "#DA0000") + circle(30, 20, 3.6, "#DA0000") + circle(30, 20, 2, "white"),
    "is": nordic("#02529C", "white", "#DC1E35"),
    "it": v("#009246", "white", "#CE2B37"),
    "je": rect(0, 0, W, H, "white") + line(0, 0, 60, 40, "#DF112D", 5) + line(60, 0, 0, 40, "#DF112D", 5) +
    shield(30, 11, "#DF112D", "#FFD100"),
    "jm": rect(0, 0, W, H, "#009B3A") + poly([(0, 0), (30, 20), (0, 40)], "black") +
    poly([(60, 0), (30, 20), (60, 40)], "black") + line(0, 0, 60, 40, "#FED100", 5) + line(60, 0, 0, 40, "#FED100", 5),
    "jo": h("black", "white", "#007A3D") + hoist_triangle("#CE1126", 30) + star(10, 20, 2.8, "white", 7),
    "jp": rect(0, 0, W, H, "white") + circle(30, 20, 12, "#BC002D"),
    "ke": h("black", "white", "#BB0000", "white", "#006600", weights=[6, 1, 6, 1, 6]) +
    '<ellipse cx="30" cy="20" rx="5" ry="11" fill="#BB0000" stroke="black" stroke-width="1"/>' +
    '<ellipse cx="30" cy="20" rx="2" ry="6" fill="white"/>',
    "kg": rect(0, 0, W, H, "#E8112D") + star(30, 20, 11, "#FFEF00", 20, 0.72) + circle(30, 20, 6.6, "#FFEF00") +
    ring(30, 20, 4.4, "#E8112D", 1.2),
    "kh": h("#032EA1", "#E00025", "#032EA1", weights=[1, 2, 1]) + rect(22, 17, 16, 7, "white") +
    poly([(24, 17), (27, 11), (30, 8), (33, 11), (36, 17)], "white"),
    "ki": rect(0, 0, W, 22, "#CE1126") + circle(30, 22, 8, "#FCD116") + stripes(6, "#003F87", "white", 18, 22) +
    poly([(20, 10), (30, 7), (40, 10), (30, 12)], "#FCD116"),
    "km": h("#FFC61E", "white", "#CE1126", "#3A75C4") + hoist_triangle("#3D8E33", 26) +
    crescent(9, 20, 6, "white", "#3D8E33", 0.38, 0.82) +
    "".join(star(13, 14 + k * 4, 1, "white") for k in range(4)),
    "kn": poly([(0, 0), (44, 0), (0, 33)], "#009E49") + poly([(60, 40), (16, 40), (60, 7)], "#CE1126") +
    line(0, 40, 60, 0, "#FCD116", 14) + line(0, 40, 60, 0, "black", 10) + star(22, 26, 3, "white") +
    star(38, 14, 3, "white"),
    "kp": h("#024FA2", "white", "#ED1C27", "white", "#024FA2", weights=[6, 1, 16, 1, 6]) + circle(20, 20, 6.5, "white") +
    star(20, 20, 6, "#ED1C27"),
    "kr": rect(0, 0, W, H, "white") + circle(30, 20, 8, "#CD2E3A") +
    '<path d="M22,20 a8,8 0 0 0 16,0 z" fill="#0047A0"/>' + circle(26, 20, 4, "#CD2E3A") + circle(34, 20, 4, "#0047A0") +
    "".join(f'<g transform="rotate({r} 30 20)">' + rect(26.5, 4, 7, 1.1, "black") + rect(26.5, 6, 7, 1.1, "black") +
            rect(26.5, 8, 7, 1.1, "black") + "</g>" for r in (-56, 56, 124, 236)),
    "kw": h("#007A3D", "white", "#CE1126") + poly([(0, 0), (15, 13.3), (15, 26.7), (0, 40)], "black"),
    "ky": ensign("navy", shield(45, 21, "white", "#CE1126") + rect(40, 22, 10, 4, "#0072CE")),
    "kz": rect(0, 0, W, H, "#00AFCA") + circle(32, 17, 6, "#FEC50C") + star(32, 17, 8, "#FEC50C", 16, 0.8) +
    poly([(24, 26), (32, 23), (40, 26), (32, 28)], "#FEC50C") + rect(4, 4, 2, 32, "#FEC50C"),
    "la": h("#CE1126", "#002868", "#CE1126", weights=[1, 2, 1]) + circle(30, 20, 8, "white"),
    "lb": h("#EE161F", "white", "#EE161F", weights=[1, 2, 1]) +
    poly([(30, 11), (37, 21), (33, 20), (38, 27), (22, 27), (27, 20), (23, 21)], "#00A651"),
    "lc": rect(0, 0, W, H, "#65CFFF") + poly([(30, 6), (40, 34), (20, 34)], "white") +
    poly([(30, 9), (38, 34), (22, 34)], "black") + poly([(30, 20), (40, 34), (20, 34)], "#FCD116"),
    "li": h("#002B7F", "#CE1126") + poly([(8, 11), (10, 6), (13, 9), (15, 5), (17, 9), (20, 6), (22, 11)],
                                         "#FFD83D"),
    "lk": rect(0, 0, W, H, "#FFBE29") + rect(2, 2, 7, 36, "#00534E") + rect(9, 2, 7, 36, "#EB7400") +
    rect(18, 2, 40, 36, "#8D153A") + poly([(30, 12), (44, 12), (46, 20), (42, 30), (32, 30), (28, 20)], "#FFBE29"),
    "lr": stripes(11, "#BF0A30", "white") + rect(0, 0, 18, 18.2, "#002868") + star(9, 9.1, 5, "white"),
    "ls": h("#00209F", "white", "#009543", weights=[3, 4, 3]) +
    poly([(30, 12), (37, 24), (23, 24)], "black") + rect(21, 23, 18, 2, "black"),
    "lt": h("#FDB913", "#006A44", "#C1272D"),
    "lu": h("#EF3340", "white", "#00A3E0"),
    "lv": h("#9E3039", "white", "#9E3039", weights=[2, 1, 2]),
    "ly": h("#E70013", "black", "#239E46", weights=[1, 2, 1]) + crescent(28, 20, 5, "white", "black", 0.3, 0.8) +
    star(33, 20, 2.2, "white"),
    "ma": rect(0, 0, W, H, "#C1272D") +
    f'<polygon points="{" ".join(f"{30 + 8 * math.cos(math.pi * 4 * i / 5 - math.pi / 2):.2f},{20.5 + 8 * math.sin(math.pi * 4 * i / 5 - math.pi / 2):.2f}" for i in range(5))}" '
    'fill="none" stroke="#006233" stroke-width="1.6" stroke-linejoin="round"/>',
    "mc": h("#CE1126", "white"),
    "md": v("#003DA5", "#FFD100", "#CC092F") + shield(30, 20, "#8B5A2B", "#CC092F"),
    "me": rect(0, 0, W, H, "#D3AE3B") + rect(2, 2, 56, 36, "#C40308") +
    poly([(30, 10), (37, 13), (36, 24), (30, 30), (24, 24), (23, 13)], "#D3AE3B"),
    "mf": FR,
    "mg": rect(0, 0, W, 20, "#FC3D32") + rect(0, 20, W, 20, "#007E3A") + rect(0, 0, 20, H, "white"),
    "mh": rect(0, 0, W, H, "#003893") + poly([(0, 40), (60, 5), (60, 11)], "#DD7500") +
    poly([(0, 40), (60, 11), (60, 17)], "white") + star(12, 12, 7, "white", 24, 0.5),
    "mk": rect(0, 0, W, H, "#D20000") + "".join(
        poly([(30, 20), (30 + 40 * math.cos(a - 0.12), 20 + 40 * math.sin(a - 0.12)),
              (30 + 40 * math.cos(a + 0.12), 20 + 40 * math.sin(a + 0.12))], "#FFE600")
        for a in [math.pi * i / 4 for i in range(8)]) + circle(30, 20, 6, "#FFE600") + ring(30, 20, 6.8, "#D20000", 1.2),
    "ml": v("#14B53A", "#FCD116", "#CE1126"),
    "mm": h("#FECB00", "#34B233", "#EA2839") + star(30, 21, 11, "white"),
    "mn": v("#C4272F", "#015197", "#C4272F") + rect(8, 10, 4, 2, "#F9CF02") + circle(10, 16, 2, "#F9CF02") +
    rect(8, 20, 4, 12, "#F9CF02"),
    "mo": rect(0, 0, W, H, "#00785E") + f'<path d="M22,24 Q30,12 38,24 Q30,20 22,24 Z" fill="white"/>' +
    rect(22, 26, 16, 1.4, "white") + rect(24, 28.5, 12, 1.4, "white") + star(30, 9, 2.4, "#FBD116") +
    star(23, 11, 1.4, "#FBD116") + star(37, 11, 1.4, "#FBD116"),
    "mp": rect(0, 0, W, H, "#0071BC") + ring(30, 20, 11, "#F7941D", 2) +
    poly([(28, 28), (32, 28), (31.5, 14), (28.5, 14)], "#9E9E9E") + star(30, 20, 4, "white"),
    "mq": FR,
    "mr": rect(0, 0, W, H, "#00A95C") + rect(0, 0, W, 6, "#D01C1F") + rect(0, 34, W, 6, "#D01C1F") +
    f'<path d="M20,17 a10,10 0 0 0 20,0 a10,8 0 0 1 -20,0 z" fill="#FFD700"/>' + star(30, 14, 3, "#FFD700"),
    "ms": ensign("navy", shield(45, 21, "#00A2DD", "white") + rect(43, 18, 4, 8, "#8B5A2B")),
    "mt": v("white", "#CF142B") + rect(3, 3, 8, 8, "#9E9E9E") + rect(6, 3, 2, 8, "#CF142B") + rect(3, 6, 8, 2, "#CF142B"),
    "mu": h("#EA2839", "#1A206D", "#FFD500", "#00A551"),
    "mv": rect(0, 0, W, H, "#D21034") + rect(10, 8, 40, 24, "#007E3A") + crescent(32, 20, 7, "white", "#007E3A", 0.35, 0.82),
    "mw": h("black", "#CE1126", "#339E35") + f'<path d="M21,13.3 a9,9 0 0 1 18,0 z" fill="#CE1126"/>',
    "mx": v("#006847", "white", "#CE1126") + circle(30, 20, 5, "#8B5A2B") + ring(30, 21, 6.5, "#006847", 1),
    "my": stripes(14, "#CC0001", "white") + rect(0, 0, 30, 22.9, "#010066") +
    crescent(11, 11.4, 7, "#FFCC00", "#010066", 0.3, 0.8) + star(20, 11.4, 4.5, "#FFCC00", 14, 0.45),
    "mz": h("#009A44", "white", "black", "white", "#FCE100", weights=[6, 1, 6, 1, 6]) +
    hoist_triangle("#D21034", 24) + star(9, 20, 4.2, "#FCE100"),
    "na": poly([(0, 0), (60, 0), (0, 40)], "#003580") + poly([(60, 0), (60, 40), (0, 40)], "#009543") +
    line(0, 40, 60, 0, "white", 12) + line(0, 40, 60, 0, "#D21034", 8) + star(12, 10, 6, "#FFCE00", 12, 0.6),
    "nc": FR,
    "ne": h("#E05206", "white", "#0DB02B") + circle(30, 20, 4.5, "#E05206"),
    "nf": v("#007934", "white", "#007934", weights=[1, 1.1, 1]) + poly([(30, 8), (36, 30), (24, 30)], "#007934") +
    rect(29, 30, 2, 3, "#007934"),
    "ng": v("#008751", "white", "#008751"),
    "ni": h("#0067C6", "white", "#0067C6") + poly([(30, 15), (35, 24), (25, 24)], "#F7D118"),
    "nl": h("#AE1C28", "white", "#21468B"),
    "no": NO,
    "np": poly([(12, 2), (48, 20), (24, 20), (48, 38), (12, 38)], "#003893") +
    poly([(14.5, 6), (42, 18.5), (19.8, 18.5), (42, 36), (14.5, 36)], "#DC143C") +
    f'<path d="M19,13 a6,6 0 0 0 10,0 a5,4 0 0 1 -10,0 z" fill="white"/>' + star(24, 28, 3.6, "white", 12, 0.6),
    "nr": rect(0, 0, W, H, "#002B7F") + rect(0, 18, W, 4, "#FFC61E") + star(15, 29, 5, "white", 12, 0.5),
    "nu": rect(0, 0, W, H, "#FEDD00") + union_jack(0, 0, 30, 20) + circle(15, 10, 3, "#012169") + star(15, 10, 2.2, "#FEDD00"),
    "nz": ensign("navy", star(45, 30, 2.8, "white") + star(45, 30, 2, "#C8102E") + star(39, 17, 2.4, "white") +
                 star(39, 17, 1.7, "#C8102E") + star(51, 15, 2.4, "white") + star(51, 15, 1.7, "#C8102E") +
                 star(45, 7, 2.4, "white") + star(45, 7, 1.7, "#C8102E")),
    "om": h("white", "#DB161B", "#008000") + rect(0, 0, 16, H, "#DB161B") +
    poly([(5, 5), (11, 11), (8, 12), (4, 8)], "white"),
    "pa": rect(0, 0, W, H, "white") + rect(30, 0, 30, 20, "#DA121A") + rect(0, 20, 30, 20, "#072357") +
    star(15, 10, 4, "#072357") + star(45, 30, 4, "#DA121A"),
    "pe": v("#D91023", "white", "#D91023"),
    "pf": h("#CE1126", "white", "#CE1126", weights=[1, 2, 1]) + circle(30, 20, 5, "#FCD116") +
    rect(25, 20, 10, 4, "#083D9C"),
    "pg": poly([(0, 0), (60, 0), (60, 40)], "#CE1126") + poly([(0, 0), (60, 40), (0, 40)], "black") +
    poly([(36, 8), (48, 10), (44, 16), (40, 12)], "#FCD116") + star(12, 24, 2, "white") + star(18, 30, 2, "white") +
    star(10, 34, 2, "white") + star(20, 36, 1.4, "white") + star(14, 30, 1, "white"),
    "ph": h("#0038A8", "#CE1126") + poly([(0, 0), (34, 20), (0, 40)], "white") +
    star(11, 20, 5, "#FCD116", 8, 0.5) + star(3, 5, 2, "#FCD116") + star(3, 35, 2, "#FCD116") + star(27, 20, 2, "#FCD116"),
    "pk": rect(0, 0, W, H, "#01411C") + rect(0, 0, 15, H, "white") + crescent(38, 20, 10, "white", "#01411C", 0.28, 0.85) +
    star(42, 15, 3.4, "white"),
    "pl": h("white", "#DC143C"),
    "pm": FR,
    "pn": ensign("navy", shield(45, 21, "#00A2DD", "white") + rect(40, 22, 10, 6, "#3A7728")),
    "pr": stripes(5, "#ED0000", "white") + poly([(0, 0), (30, 20), (0, 40)], "#0050F0") + star(10, 20, 5, "white"),
    "ps": h("black", "white", "#007A3D") + hoist_triangle("#CE1126", 24),
    "pt": v("#006600", "#FF0000", weights=[2, 3]) + circle(24, 20, 7, "#FFCC00") + shield(24, 20, "white", "#FF0000"),
    "pw": rect(0, 0, W, H, "#0099FF") + circle(26, 20, 10, "#FFDE00"),
    "py": h("#D52B1E", "white", "#0038A8") + ring(30, 20, 4, "#0038A8", 1.2) + star(30, 20, 2, "#FCD116"),
    "qa": rect(0, 0, W, H, "#8A1538") + poly([(0, 0), (18, 0)] + [
        (18 + (6 if k % 2 == 0 else 0), k * 40 / 18) for k in range(1, 18)] + [(18, 40), (0, 40)], "white"),
    "re": FR,
    "ro": v("#002B7F", "#FCD116", "#CE1126"),
    "rs": h("#C6363C", "#0C4076", "white") + shield(20, 18, "#C6363C", "#EDB92E"),
    "ru": h("white", "#0039A6", "#D52B1E"),
    "rw": h("#00A1DE", "#FAD201", "#20603D", weights=[2, 1, 1]) + star(50, 9, 5, "#FAD201", 24, 0.7) +
    circle(50, 9, 2.6, "#FAD201"),
    "sa": rect(0, 0, W, H, "#006C35") + rect(15, 11, 30, 2.4, "white") + rect(17, 15, 26, 2, "white") +
    rect(20, 18.5, 20, 2, "white") + rect(16, 26, 28, 1.8, "white") + poly([(44, 25), (47, 27), (44, 29)], "white"),
    "sb": poly([(0, 0), (60, 0), (0, 40)], "#0051BA") + poly([(60, 0), (60, 40), (0, 40)], "#215B33") +
    line(0, 40, 60, 0, "#FCD116", 4) + star(6, 6, 2, "white") + star(16, 6, 2, "white") + star(11, 11, 2, "white") +
    star(6, 16, 2, "white") + star(16, 16, 2, "white"),
    "sc": poly([(0, 40), (0, 0), (20, 0)], "#003F87") + poly([(0, 40), (20, 0), (40, 0)], "#FCD856") +
    poly([(0, 40), (40, 0), (60, 0), (60, 13.3)], "#D62828") + poly([(0, 40), (60, 13.3), (60, 26.7)], "white") +
    poly([(0, 40), (60, 26.7), (60, 40)], "#007A3D"),
    "sd": h("#D21034", "white", "black") + hoist_triangle("#007229", 22),
    "se": nordic("#006AA7", "#FECC02"),
    "sg": h("#EF3340", "white") + crescent(12, 10, 6, "white", "#EF3340", 0.32, 0.82) +
    "".join(star(17 + 3.4 * math.cos(a), 10 + 3.4 * math.sin(a), 1.2, "white")
            for a in [math.pi * 2 * i / 5 - math.pi / 2 for i in range(5)]),
    "sh": ensign("navy", shield(45, 21, "#6CACE4", "white") + rect(40, 14.5, 10, 4, "#FCD116")),
    "si": h("white", "#0000FF", "#FF0000") + shield(16, 14, "#0000FF", "#FF0000") +
    poly([(12.5, 16), (14.5, 12), (16, 14), (17.5, 12), (19.5, 16)], "white"),
    "sj": NO,
    "sk": h("white", "#0B4EA2", "#EE1C25") + shield(20, 20, "#EE1C25", "white") + rect(19, 14, 2, 11, "white") +
    rect(16.5, 16.5, 7, 1.6, "white") + rect(17, 19.5, 6, 1.6, "white"),
    "sl": h("#1EB53A", "white", "#0072C6"),
    "sm": h("white", "#5EB6E4") + shield(30, 20, "#5EB6E4", "#F1BF31"),
    "sn": v("#00853F", "#FDEF42", "#E31B23") + star(30, 20, 5, "#00853F"),
    "so": rect(0, 0, W, H, "#4189DD") + star(30, 20, 9, "white"),
    "sr": h("#377E3F", "white", "#B40A2D", "white", "#377E3F", weights=[2, 1, 4, 1, 2]) + star(30, 20, 6, "#ECC81D"),
    "ss": h("black", "white", "#DA121A", "white", "#078930", weights=[6, 1, 6, 1, 6]) +
    hoist_triangle("#0F47AF", 26) + star(8, 20, 4, "#FCDD09"),
    "st": h("#12AD2B", "#FFCE00", "#12AD2B", weights=[2, 3, 2]) + hoist_triangle("#D21034", 20) +
    star(30, 20, 4, "black") + star(44, 20, 4, "black"),
    "sv": h("#0047AB", "white", "#0047AB") + ring(30, 20, 4.5, "#FFCC00", 1.2) + poly([(30, 16.5), (33, 22), (27, 22)],
                                                                                          "#4CA64C"),
    "sx": h("#DC171D", "#012169") + poly([(0, 0), (28, 20), (0, 40)], "white") + circle(9, 20, 4, "#F9D90F"),
    "sy": h("#CE1126", "white", "black") + star(22, 20, 3.4, "#007A3D") + star(38, 20, 3.4, "#007A3D"),
    "sz": h("#3E5EB9", "#FFD900", "#B10C0C", "#FFD900", "#3E5EB9", weights=[3, 1, 8, 1, 3]) +
    '<ellipse cx="30" cy="20" rx="11" ry="5" fill="white" stroke="black" stroke-width="0.8"/>' +
    f'<path d="M19,20 a11,5 0 0 0 22,0 z" fill="black"/>',
    "tc": ensign("navy", shield(45, 21, "#FCD116", "white") + circle(45, 20, 2.4, "#F18A00")),
    "td": v("#002664", "#FECB00", "#C60C30"),
    "tf": rect(0, 0, W, H, "#002395") + rect(0, 0, 7, 13, "#002395") + rect(7, 0, 7, 13, "white") + rect(14, 0, 7, 13, "#ED2939") +
    rect(34, 16, 14, 2, "white") + star(36, 26, 1.5, "white") + star(44, 28, 1.5, "white") + star(40, 33, 1.5, "white"),
    "tg": stripes(5, "#006A4E", "#FFCE00") + rect(0, 0, 24, 24, "#D21034") + star(12, 12, 7, "white"),
    "th": h("#A51931", "white", "#2D2A4A", "white", "#A51931", weights=[1, 1, 2, 1, 1]),
    "tj": h("#CC0000", "white", "#006600", weights=[2, 3, 2]) + poly([(26, 22), (26, 18), (28, 20), (30, 17),
                                                                    (32, 20), (34, 18), (34, 22)], "#F8C300") +
    "".join(star(30 + 7 * math.cos(a), 18 + 5 * math.sin(a), 1, "#F8C300") for a in
            [math.pi + math.pi * i / 6 for i in range(7)]),
    "tk": rect(0, 0, W, H, "#00247D") + poly([(10, 28), (44, 24), (46, 28), (14, 32)], "#FED100") +
    star(12, 10, 2, "white") + star(18, 18, 2, "white") + star(8, 20, 2, "white") + star(14, 26, 1.6, "white"),
    "tl": rect(0, 0, W, H, "#DC241F") + poly([(0, 0), (30, 20), (0, 40)], "#FFC726") +
    poly([(0, 0), (20, 20), (0, 40)], "black") + star(7, 20, 4, "white", turn=-0.3),
    "tm": rect(0, 0, W, H, "#00843D") + rect(8, 0, 10, H, "#D22630") +
    "".join(circle(13, 5 + k * 6, 2, "#FFC72C") for k in range(6)) +
    crescent(28, 10, 5, "white", "#00843D", 0.35, 0.82) + "".join(
        star(33 + k * 2.4, 6 + (k % 2) * 3, 1, "white") for k in range(5)),
    "tn": rect(0, 0, W, H, "#E70013") + circle(30, 20, 10, "white") + crescent(30, 20, 7.5, "#E70013", "white", 0.25, 0.8) +
    star(32.5, 20, 4, "#E70013"),
    "to": rect(0, 0, W, H, "#C10000") + rect(0, 0, 24, 20, "white") + rect(10, 3, 4, 14, "#C10000") +
    rect(5, 8, 14, 4, "#C10000"),
    "tr": rect(0, 0, W, H, "#E30A17") + crescent(22, 20, 10, "white", "#E30A17", 0.25, 0.8) + star(33, 20, 5, "white",
                                                                                                    turn=-math.pi / 10),
    "tt": rect(0, 0, W, H, "#DA1A35") + poly([(6, 0), (20, 0), (54, 40), (40, 40)], "white") +
    poly([(9, 0), (17, 0), (51, 40), (43, 40)], "black"),
    "tv": ensign("#00B9F2", "".join(star(x, y, 2, "#FFCE00") for x, y in
                                    ((36, 30), (42, 32), (48, 26), (54, 30), (40, 20), (46, 16), (52, 10), (56, 20),
                                     (50, 36)))),
    "tw": rect(0, 0, W, H, "#FE0000") + rect(0, 0, 30, 20, "#000095") + star(15, 10, 7, "white", 12, 0.55) +
    circle(15, 10, 3.6, "#000095") + circle(15, 10, 3, "white"),
    "tz": poly([(0, 0), (48, 0), (0, 32)], "#1EB53A") + poly([(60, 40), (12, 40), (60, 8)], "#00A3DD") +
    line(0, 40, 60, 0, "#FCD116", 16) + line(0, 40, 60, 0, "black", 11),
    "ua": h("#0057B7", "#FFD700"),
    "ug": stripes(6, "black", "#FCDC04") + "".join(
        rect(0, 40 * k / 6, W, 40 / 6 + 0.05, c) for k, c in ((2, "#D90000"), (5, "#D90000"))) +
    circle(30, 20, 7, "white") + poly([(28, 15), (33, 17), (31, 25), (29, 25)], "black"),
    "um": us_flag(),
    "us": us_flag(),
    "uy": stripes(9, "white", "#0038A8") + rect(0, 0, 22.2, 22.2, "white") + star(11, 11, 7, "#FCD116", 16, 0.6) +
    circle(11, 11, 3.6, "#FCD116"),
    "uz": h("#0099B5", "white", "#1EB53A") + rect(0, 13, W, 1, "#CE1126") + rect(0, 26, W, 1, "#CE1126") +
    crescent(9, 6.5, 4.5, "white", "#0099B5", 0.32, 0.82) + "".join(
        star(16 + (k % 4) * 3.4, 3 + (k // 4) * 3, 1, "white") for k in range(8)),
    "va": rect(0, 0, 30, H, "#FFE000") + rect(30, 0, 30, H, "white") + line(36, 28, 48, 14, "#FFE000", 2) +
    line(48, 28, 36, 14, "#9E9E9E", 2) + poly([(38, 8), (46, 8), (45, 14), (39, 14)], "#FFE000"),
    "vc": v("#002674", "#FCD022", "#007C2E", weights=[1, 2, 1]) +
    "".join(poly([(x, y - 5), (x + 3, y), (x, y + 5), (x - 3, y)], "#007C2E") for x, y in ((26, 16), (34, 16), (30, 25))),
    "ve": h("#FFCC00", "#00247D", "#CF142B") + "".join(
        star(30 + 10 * math.cos(a), 24 + 10 * math.sin(a), 1.5, "white")
        for a in [math.pi + math.pi * (i + 0.5) / 8 for i in range(8)]),
    "vg": ensign("navy", shield(45, 21, "#007A3D", "white") + rect(43.5, 16, 3, 8, "white")),
    "vi": rect(0, 0, W, H, "white") + poly([(30, 10), (38, 14), (36, 26), (30, 30), (24, 26), (22, 14)], "#FFD100") +
    shield(30, 20, "#0A3B7C", "#C8102E") + rect(12, 18, 2, 6, "#0A3B7C") + rect(46, 18, 2, 6, "#0A3B7C"),
    "vn": rect(0, 0, W, H, "#DA251D") + star(30, 20, 10, "#FFFF00"),
    "vu": rect(0, 0, W, 20, "#D21034") + rect(0, 20, W, 20, "#009543") + line(0, 20, 60, 20, "black", 8) +
    line(0, 20, 60, 20, "#FDCE12", 5) + line(0, 20, 60, 20, "black", 3) + poly([(0, 0), (28, 20), (0, 40)], "#FDCE12") +
    poly([(0, 3), (24, 20), (0, 37)], "black") + ring(8, 20, 3.5, "#FDCE12", 1.2),
    "wf": rect(0, 0, W, H, "#ED2939") + rect(0, 0, 24, 16, "white") + rect(1, 1, 7.3, 14, "#002395") +
    rect(8.3, 1, 7.3, 14, "white") + rect(15.6, 1, 7.4, 14, "#ED2939") + poly([(40, 14), (44, 20), (40, 26), (36, 20)], "white"),
    "ws": rect(0, 0, W, H, "#CE1126") + rect(0, 0, 30, 20, "#002B7F") + star(15, 4.5, 2.2, "white") +
    star(10, 10, 2.2, "white") + star(20, 9, 2.2, "white") + star(15, 16, 2.6, "white") + star(17.5, 12, 1.2, "white"),
    "xk": rect(0, 0, W, H, "#244AA5") + poly([(22, 18), (28, 14), (36, 15), (40, 20), (36, 28), (28, 29), (23, 24)],
                                             "#D0A650") +
    "".join(star(30 + 11 * math.cos(a), 19 + 9 * math.sin(a), 1.6, "white")
            for a in [math.pi * (1.2 + 0.12 * i) for i in range(6)]),
    "ye": h("#CE1126", "white", "black"),
    "yt": FR,
    "za": rect(0, 0, W, 20, "#E03C31") + rect(0, 20, W, 20, "#001489") +
    poly([(0, 0), (10, 0), (28, 14), (60, 14), (60, 26), (28, 26), (10, 40), (0, 40)], "white") +
    poly([(0, 3), (6, 3), (25, 16.5), (60, 16.5), (60, 23.5), (25, 23.5), (6, 37), (0, 37)], "#007749") +
    poly([(0, 6), (18, 20), (0, 34)], "#FFB81C") + poly([(0, 9), (14, 20), (0, 31)], "black"),
    "zm": rect(0, 0, W, H, "#198A00") + rect(36, 16, 8, 24, "#DE2010") + rect(44, 16, 8, 24, "black") +
    rect(52, 16, 8, 24, "#EF7D00") + poly([(40, 6), (48, 3), (56, 6), (48, 10)], "#EF7D00"),
    "zw": h("#319208", "#FFD200", "#DE2010", "black", "#DE2010", "#FFD200", "#319208") +
    poly([(0, 0), (26, 20), (0, 40)], "black") + poly([(0, 1.6), (24, 20), (0, 38.4)], "white") +
    star(8, 20, 4, "#DE2010") + poly([(7, 16), (11, 18), (10, 24), (7, 23)], "#FFD200"),
}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: flags.py ASSETS_FOLDER")
    out = os.path.join(sys.argv[1], "Sprites", "Flags")
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        if name.endswith(".svg") and name[:-4] not in FLAGS:
            os.remove(os.path.join(out, name))
    for code, body in sorted(FLAGS.items()):
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {W} {H}">'
               f'<clipPath id="flag"><rect width="{W}" height="{H}" rx="2"/></clipPath>'
               f'<g clip-path="url(#flag)">{body}</g></svg>\n')
        with open(os.path.join(out, code + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg)
    print(f"flags.py: {len(FLAGS)} flags written to {out}")


if __name__ == "__main__":
    main()
