#!/usr/bin/env python3
"""Checks that every project include goes down the layers.

Reads each `#include "..."` (and `<...>` naming a project folder) under the layer folders,
tools/ and bench/, and reports every include that breaks one of these rules:

  layer        a layer includes only itself and the layers below it:
               engine < platform < framework < uikit < game < devtools < app.
               Tests of a layer follow the same rule.
  tools        tools/ and bench/ build on the layers; nothing in a layer includes them,
               and nothing but bench/ includes bench/.
  test-helper  code that ships includes no test code (`tests/`, `testing/`); tests and
               the tools may.
  seam         the game reaches the framework only through the types it calls by name
               (GAME_FACING_FRAMEWORK_TYPES: a framework header named after one of them);
               the framework reaches the game only through the application protocol that
               game/integration implements, so it includes no game header; the framework
               reaches a platform stand-in only through its service header, never its
               backends, transports or helpers: a header directly in platform/<name>/ whose
               first line after `#pragma once` is "// Service header." (SERVICE_HEADER_MARK);
               the game reaches the platform only through the headers named for it
               (GAME_FACING_PLATFORM_HEADERS).
  kit          uikit/ builds on the engine only: it includes nothing of platform/ or framework/.
  foundation   game/foundation is the game's base: it includes no other game area.
  area         no two game areas include each other both ways: the lower one reaches the
               upper one through a hook or a registry the upper one fills. Of such a pair the
               includes of the direction with fewer of them are reported (both on a tie).
               game/startup sits on top: it may include every area, and no area includes it.
  loop         inside each layer of FOLDER_LOOP_LAYERS, folders (a file's whole directory, shipping
               code only) include each other in one direction: no group of folders includes itself
               round a loop of any length. Each include edge of such a loop is reported once, with
               the loop's folders and how many includes the edge has (fewest first: those are the
               ones to turn round or move below both).

Each finding is one line "file:line: error: [rule] message". Exit status 1 on any error.
"""
import argparse
import os
import posixpath
import re
import sys

LAYERS = ["engine", "platform", "framework", "uikit", "game", "devtools", "app"]
RANK = {name: i for i, name in enumerate(LAYERS)}
# Built on the layers, included by none of them.
ON_TOP = ["tools", "bench"]
TOP_FOLDERS = set(LAYERS) | set(ON_TOP)

# The framework types the game calls by name; a framework header is game-facing when its
# file is named after one of them (one main type per file pair).
GAME_FACING_FRAMEWORK_TYPES = {
    "Achievement",
    "AppsFlyerConfig",
    "Achievements",
    "CoroutineHelper",
    "FileUtil",
    "GameServicePackage",
    "GamesCredentialDelegate",
    "GooglePlayGamesAuthAgent",
    "GooglePlayGamesServiceBuilder",
    "IAccountAuthDelegate",
    "IAdsSpecDelegate",
    "IAnalyticsDelegate",
    "IGameAttributeDelegate",
    "IRevaRuvProtocol",
    "LegacySDKProxy",
    "LevelBucketFetchTransmitter",
    "ListUtil",
    "Log",
    "MavoAnalytics",
    "MavoAppVersion",
    "MavoAppsflyer",
    "MavoAppsflyerManager",
    "MavoPackage",
    "MavoPlexaAds",
    "MavoSettings",
    "MavoWebview",
    "MaxMavoAds",
    "MigrationDelegate",
    "MulticastAction",
    "PlatformUtils",
    "RemoteConfigManager",
    "RemoteConfigSpec",
    "Singleton",
    "TimeUtil",
}

# A platform stand-in declares its service headers itself: the headers directly in its folder
# (platform/<name>/) that the framework calls, named after what it calls, whose first line after
# `#pragma once` is this mark. Its other files (backends, transports, helpers the app or the tools
# wire) carry none and stay behind it, so a new stand-in takes no edit here.
SERVICE_HEADER_MARK = "// Service header."

# The platform headers the game calls: stand-ins' service headers, and the test ad network that the
# game's ads builder hands the MAX engine as its mediation SDK.
GAME_FACING_PLATFORM_HEADERS = {
    "platform/adnetwork/HeaderBidder.h",
    "platform/adnetwork/TestAdNetwork.h",
    "platform/auth/FirebaseAuth.h",
    "platform/crashlytics/Crashlytics.h",
    "platform/firestore/FirebaseFirestore.h",
    "platform/installations/FirebaseInstallations.h",
    "platform/native/JavaObject.h",
}

# The layers whose folders may not include each other round a loop. A layer joins once its own
# loops are gone; `--folder-loops LAYER,...` checks others without editing this list.
FOLDER_LOOP_LAYERS = ["engine", "platform", "framework", "devtools"]

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
CHAIN = " < ".join(LAYERS)
STARTUP = "startup"  # the game's start-up root, on top of the other game areas


def is_test_path(path):
    return any(part in ("tests", "testing") for part in path.split("/")[:-1])


def resolve(root, including, written, quoted):
    """The root-relative path an include names, or None when it is not a project file."""
    first = written.split("/", 1)[0]
    if first in TOP_FOLDERS and "/" in written:
        return posixpath.normpath(written)
    if not quoted:
        return None
    # A quoted include may also be found beside the including file.
    candidate = posixpath.normpath(posixpath.join(posixpath.dirname(including), written))
    if candidate.startswith("../") or candidate.split("/", 1)[0] not in TOP_FOLDERS:
        return None
    if os.path.isfile(os.path.join(root, candidate)):
        return candidate
    return None


def game_area(path):
    parts = path.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "game" else None


def is_service_header_path(path):
    parts = path.split("/")
    return len(parts) == 3 and parts[0] == "platform" and parts[1] not in ("tests", "testing") and \
        path.endswith((".h", ".hh", ".hpp", ".hxx"))


def marks_service_header(full):
    """Whether the header's first line after `#pragma once` is SERVICE_HEADER_MARK."""
    with open(full, encoding="utf-8", errors="replace") as text:
        lines = [line.strip() for line in text]
    lines = [line for line in lines if line]
    return len(lines) > 1 and lines[0] == "#pragma once" and lines[1] == SERVICE_HEADER_MARK


def service_headers(root):
    """The platform service headers of the tree, as their folders declare them."""
    found = set()
    base = os.path.join(root, "platform")
    if not os.path.isdir(base):
        return found
    for folder in sorted(os.listdir(base)):
        full_folder = os.path.join(base, folder)
        if not os.path.isdir(full_folder):
            continue
        for name in sorted(os.listdir(full_folder)):
            path = f"platform/{folder}/{name}"
            full = os.path.join(full_folder, name)
            if is_service_header_path(path) and os.path.isfile(full) and marks_service_header(full):
                found.add(path)
    return found


def check_include(src, dst, services=frozenset()):
    """(rule, message) for an include of dst from src, or None when it is allowed; `services` are
    the tree's platform service headers."""
    src_top, dst_top = src.split("/", 1)[0], dst.split("/", 1)[0]
    src_test, dst_test = is_test_path(src), is_test_path(dst)

    if dst_top in ON_TOP:
        if src_top == dst_top or (src_top == "bench" and dst_top == "tools"):
            return None
        if src_top in ON_TOP:
            return ("tools", f"tools/ includes nothing of bench/: {dst}")
        return ("tools", f"{src_top} includes {dst}: tools/ and bench/ build on the layers and no layer includes them")

    if src_top in ON_TOP:
        if dst_top == "app":
            return ("layer", f"{src_top}/ includes {dst}: app is the executable at the top and nothing includes it")
        return None

    if RANK[dst_top] > RANK[src_top]:
        if src_top == "framework" and dst_top == "game":
            return ("seam", f"framework includes {dst}: the framework reaches the game only through the "
                            "application protocol that game/integration implements, never a game header")
        return ("layer", f"{src_top} includes {dst}, a layer above it ({CHAIN})")

    if src_top == "uikit" and dst_top not in ("uikit", "engine"):
        return ("kit", f"uikit includes {dst}: the dialog kit builds on the engine only")

    if dst_test and not src_test:
        return ("test-helper", f"{src} ships and includes the test code {dst}")

    if src_test:
        return None

    if src_top == "framework" and dst_top == "platform" and dst not in services:
        return ("seam", f"framework includes {dst}: the framework reaches a platform stand-in only through its "
                        f"service header (a header of platform/<name>/ whose first line after #pragma once is "
                        f"\"{SERVICE_HEADER_MARK}\")")

    if src_top == "game" and dst_top == "platform" and dst not in GAME_FACING_PLATFORM_HEADERS:
        return ("seam", f"game includes {dst}: the game reaches the platform only through the headers it calls "
                        "(GAME_FACING_PLATFORM_HEADERS in tools/check-layers.py)")

    if src_top == "game" and dst_top == "framework":
        stem = posixpath.splitext(posixpath.basename(dst))[0]
        if stem not in GAME_FACING_FRAMEWORK_TYPES:
            return ("seam", f"game includes {dst}: the game reaches the framework only through the types it "
                            "calls by name (GAME_FACING_FRAMEWORK_TYPES in tools/check-layers.py)")

    if game_area(src) == "foundation":
        area = game_area(dst)
        if area is not None and area != "foundation":
            return ("foundation", f"game/foundation includes {dst}: the foundation is the game's base and "
                                  f"includes no other game area ({area})")

    if game_area(dst) == STARTUP and game_area(src) not in (None, STARTUP):
        return ("area", f"{src} includes {dst}: game/startup sits on top of the game areas and none includes it")
    return None


def area_edge(src, dst):
    """(from area, to area) when this allowed include joins two game areas the pair rule weighs."""
    if is_test_path(src):
        return None
    src_area, dst_area = game_area(src), game_area(dst)
    if None in (src_area, dst_area) or src_area == dst_area or src_area in ("foundation", STARTUP):
        return None
    return src_area, dst_area


def area_loops(edges):
    """Findings (path, line, message) for the game areas that include each other both ways."""
    findings = []
    for (a, b), forward in sorted(edges.items()):
        backward = edges.get((b, a))
        if not backward or len(forward) > len(backward):
            continue
        for path, number, target in forward:
            findings.append((path, number, f"{path} includes {target}, while game/{b} includes game/{a} in "
                                           f"{len(backward)} place(s): no two game areas include each other both "
                                           "ways (the lower one reaches the upper one through a hook or a registry "
                                           "the upper one fills)"))
    return sorted(findings)


def folder_edge(src, dst, layers):
    """(from folder, to folder) when this include joins two folders of one layer the loop rule weighs."""
    if is_test_path(src) or is_test_path(dst):
        return None
    layer = src.split("/", 1)[0]
    if layer not in layers or dst.split("/", 1)[0] != layer:
        return None
    src_folder, dst_folder = posixpath.dirname(src), posixpath.dirname(dst)
    return None if src_folder == dst_folder else (src_folder, dst_folder)


def strongly_connected(edges):
    """The groups of two or more folders that reach each other, each sorted; iterative Tarjan."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
        graph.setdefault(b, set())
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for nxt in successors:
                if nxt not in index:
                    index[nxt] = low[nxt] = len(index)
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph[nxt]))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return sorted(groups)


def folder_loops(edges):
    """Findings (path, line, message): one include for each edge inside a loop of folders."""
    findings = []
    for group in strongly_connected(edges):
        members = set(group)
        inside = [(a, b) for (a, b) in edges if a in members and b in members]
        inside.sort(key=lambda edge: (len(edges[edge]), edge))
        for a, b in inside:
            path, number, target = edges[(a, b)][0]
            findings.append((path, number, f"{path} includes {target}; {a} includes {b} in {len(edges[(a, b)])} place(s), "
                                           f"in a loop of {len(group)} folders: {', '.join(group)}; the folders of a "
                                           "layer include each other one way only (turn the edge round, or move "
                                           "what both need below both)"))
    return findings


def source_files(root):
    for top in sorted(TOP_FOLDERS):
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for folder, dirs, files in os.walk(base):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def includes(full):
    """(line number, written path, quoted) of each include outside block comments."""
    in_comment = False
    with open(full, encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            if in_comment:
                end = line.find("*/")
                if end < 0:
                    continue
                line, in_comment = line[end + 2:], False
            match = INCLUDE.match(line)
            if match:
                quoted = match.group(1) is not None
                yield number, match.group(1) if quoted else match.group(2), quoted
            code = line.split("//", 1)[0]
            start = code.rfind("/*")
            if start >= 0 and code.find("*/", start) < 0:
                in_comment = True


def main(argv=None):
    parser = argparse.ArgumentParser(description="Checks that every project include goes down the layers.")
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        help="the source tree (default: the one holding this script)")
    parser.add_argument("--folder-loops", metavar="LAYER,...",
                        help="the layers the loop rule checks (default: " + ",".join(FOLDER_LOOP_LAYERS) + ")")
    args = parser.parse_args(argv)
    loop_layers = set(FOLDER_LOOP_LAYERS if args.folder_loops is None else
                      [layer for layer in args.folder_loops.split(",") if layer])
    unknown = sorted(loop_layers - set(LAYERS))
    if unknown:
        parser.error(f"--folder-loops names no layer: {', '.join(unknown)}")

    errors = 0
    edges = {}
    folders = {}
    services = service_headers(args.root)
    for path, full in source_files(args.root):
        for number, written, quoted in includes(full):
            target = resolve(args.root, path, written, quoted)
            if target is None:
                continue
            finding = check_include(path, target, services)
            if finding is None:
                edge = area_edge(path, target)
                if edge:
                    edges.setdefault(edge, []).append((path, number, target))
                edge = folder_edge(path, target, loop_layers)
                if edge:
                    folders.setdefault(edge, []).append((path, number, target))
                continue
            rule, message = finding
            errors += 1
            print(f"{path}:{number}: error: [{rule}] {message}")
    for path, number, message in area_loops(edges):
        errors += 1
        print(f"{path}:{number}: error: [area] {message}")
    for path, number, message in folder_loops(folders):
        errors += 1
        print(f"{path}:{number}: error: [loop] {message}")
    print(f"layer check: {errors} error(s)", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
