#!/usr/bin/env python3
"""The layer check over tiny trees written by each test."""
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check-layers.py")
_SPEC = importlib.util.spec_from_file_location("check_layers", CHECK)
check_layers = importlib.util.module_from_spec(_SPEC)
_SPEC.loader.exec_module(check_layers)

# Every include here is allowed; each planted case below adds one that is not.
CLEAN_TREE = {
    "engine/core/Log.h": "#pragma once\n",
    "engine/ui/Text.h": '#include "engine/core/Log.h"\n#include "Widget.h"\n',
    "engine/ui/Widget.h": '#include "engine/scene/GameObject.h"\n',
    "engine/scene/GameObject.h": '#include "engine/core/Log.h"\n',
    "engine/testing/TempDir.h": '#include "engine/core/Log.h"\n',
    "engine/tests/TextTests.cpp": '#include "engine/ui/Text.h"\n#include "engine/testing/TempDir.h"\n',
    # Service headers say so on their first line after #pragma once.
    "platform/crashlytics/Crashlytics.h": '#pragma once\n// Service header.\n#include "engine/core/Log.h"\n',
    "platform/firestore/FirebaseFirestore.h": ('#pragma once\n// Service header.\n'
                                               '#include "platform/firestore/RemoteDocumentBackend.h"\n'),
    "platform/firestore/RemoteDocumentBackend.h": '#include "engine/core/Log.h"\n#include "platform/cloud/Connection.h"\n',
    "platform/cloud/Connection.h": '#include "engine/core/Log.h"\n',
    # The framework calls a stand-in through its service header.
    "framework/core/LegacySDKProxy.h": ('#include "platform/crashlytics/Crashlytics.h"\n'
                                        '#include "platform/firestore/FirebaseFirestore.h"\n'),
    # Its tests may script what lies behind it.
    "framework/tests/StoreTests.cpp": '#include "platform/firestore/RemoteDocumentBackend.h"\n',
    "uikit/Dialog/DialogViews.h": '#include "engine/ui/Text.h"\n#include "Widget.h"\n',
    "uikit/Dialog/Widget.h": "#pragma once\n",
    "framework/ads/AdQueue.h": '#include "framework/core/LegacySDKProxy.h"\n',
    "game/foundation/ViewMgr.h": ('#include "engine/ui/Text.h"\n#include "framework/core/LegacySDKProxy.h"\n'
                                  '#include "platform/crashlytics/Crashlytics.h"\n#include <vector>\n'),
    "game/play/PictureDiff.h": '#include "game/foundation/ViewMgr.h"\n',
    "game/integration/Analytics.h": '#include "game/play/PictureDiff.h"\n',
    "game/integration/Analytics.cpp": '#include "game/integration/Analytics.h"\n#include "game/play/PictureDiff.h"\n',
    # The start-up root on top may include every area.
    "game/startup/GameMgr.cpp": '#include "game/play/PictureDiff.h"\n#include "game/foundation/ViewMgr.h"\n',
    "game/tests/Fixture.h": '#include "engine/testing/TempDir.h"\n',
    # Tests may reach below the seam and into any area.
    "game/tests/ViewTests.cpp": ('#include "game/tests/Fixture.h"\n#include "game/play/PictureDiff.h"\n'
                                 '#include "framework/ads/AdQueue.h"\n'),
    "devtools/Console.cpp": '#include "game/integration/Analytics.h"\n#include "devtools/Console.h"\n',
    "devtools/Console.h": "#pragma once\n",
    "devtools/rpc/Server.cpp": '#include "devtools/Console.h"\n',
    "app/main.cpp": '#include "devtools/Console.cpp"\n#include "game/play/PictureDiff.h"\n',
    "app/tests/StartTests.cpp": '#include "game/tests/Fixture.h"\n',
    "tools/contentgen/Clipart.h": '#include "game/play/PictureDiff.h"\n#include "engine/testing/TempDir.h"\n',
    "bench/ContentGenBench.cpp": '#include "tools/contentgen/Clipart.h"\n',
    # Commented-out includes are not includes.
    "engine/core/Notes.cpp": ('// #include "game/play/PictureDiff.h"\n'
                              '/* an old road:\n#include "app/main.cpp"\n*/\n'),
}

# (file, the include line planted into it, rule, the words the finding carries)
PLANTED = [
    ("engine/core/Log.h", '#include "game/play/PictureDiff.h"', "layer",
     "engine includes game/play/PictureDiff.h, a layer above it"),
    ("engine/core/Log.h", "#include <game/play/PictureDiff.h>", "layer", "engine includes game/play/PictureDiff.h"),
    ("platform/crashlytics/Crashlytics.h", '#include "framework/core/LegacySDKProxy.h"', "layer",
     "platform includes framework/core/LegacySDKProxy.h"),
    ("game/foundation/ViewMgr.h", '#include "devtools/Console.cpp"', "layer", "game includes devtools/Console.cpp"),
    ("engine/tests/TextTests.cpp", '#include "game/tests/Fixture.h"', "layer", "engine includes game/tests/Fixture.h"),
    ("tools/contentgen/Clipart.h", '#include "app/main.cpp"', "layer", "nothing includes it"),
    ("engine/ui/Text.h", '#include "tools/contentgen/Clipart.h"', "tools", "no layer includes them"),
    ("app/main.cpp", '#include "bench/ContentGenBench.cpp"', "tools", "app includes bench/ContentGenBench.cpp"),
    ("tools/contentgen/Clipart.h", '#include "bench/ContentGenBench.cpp"', "tools", "nothing of bench/"),
    ("platform/crashlytics/Crashlytics.h", '#include "engine/testing/TempDir.h"', "test-helper",
     "platform/crashlytics/Crashlytics.h ships and includes the test code engine/testing/TempDir.h"),
    ("game/play/PictureDiff.h", '#include "game/tests/Fixture.h"', "test-helper", "game/tests/Fixture.h"),
    ("game/play/PictureDiff.h", '#include "framework/ads/AdQueue.h"', "seam",
     "the game reaches the framework only through the types it calls by name"),
    ("framework/core/LegacySDKProxy.h", '#include "game/integration/Analytics.h"', "seam",
     "application protocol that game/integration implements"),
    ("framework/ads/AdQueue.h", '#include "platform/firestore/RemoteDocumentBackend.h"', "seam",
     "the framework reaches a platform stand-in only through its service header"),
    ("uikit/Dialog/DialogViews.h", '#include "framework/core/LegacySDKProxy.h"', "kit",
     "uikit includes framework/core/LegacySDKProxy.h: the dialog kit builds on the engine only"),
    ("uikit/Dialog/DialogViews.h", '#include "platform/crashlytics/Crashlytics.h"', "kit",
     "uikit includes platform/crashlytics/Crashlytics.h"),
    ("game/foundation/ViewMgr.h", '#include "game/play/PictureDiff.h"', "foundation",
     "game/foundation includes game/play/PictureDiff.h"),
    # A top folder that does not exist yet is another area all the same.
    ("game/foundation/ViewMgr.h", '#include "game/startup/GameRoot.h"', "foundation", "(startup)"),
    # Two areas that include each other: the fewer includes of the pair are the ones to replace
    # (integration includes play twice), through a hook or a registry of the area above.
    ("game/play/PictureDiff.h", '#include "game/integration/Analytics.h"', "area",
     "while game/integration includes game/play in 2 place(s): no two game areas include each other both ways"),
    ("game/play/PictureDiff.h", '#include "game/startup/GameMgr.cpp"', "area",
     "game/startup sits on top of the game areas and none includes it"),
    # A relative path is no way around the check.
    ("game/foundation/ViewMgr.h", '#include "../play/PictureDiff.h"', "foundation",
     "game/foundation includes game/play/PictureDiff.h"),
]

# A loop of folders inside each layer the loop rule may check: (the file and the include planted into
# it, the loop's size in folders, each include edge of the loop as "file:line" of its first include).
LOOPS = {
    # Three folders round: core -> ui -> scene -> core.
    "engine": ("engine/core/Log.h", '#include "engine/ui/Widget.h"', 3,
               ["engine/core/Log.h:2", "engine/ui/Text.h:1", "engine/ui/Widget.h:1", "engine/scene/GameObject.h:1"]),
    "platform": ("platform/cloud/Connection.h", '#include "platform/firestore/FirebaseFirestore.h"', 2,
                 ["platform/cloud/Connection.h:2", "platform/firestore/RemoteDocumentBackend.h:2"]),
    "framework": ("framework/core/LegacySDKProxy.h", '#include "framework/ads/AdQueue.h"', 2,
                  ["framework/core/LegacySDKProxy.h:3", "framework/ads/AdQueue.h:1"]),
    # Files at the layer's top form a folder of their own.
    "devtools": ("devtools/Console.h", '#include "devtools/rpc/Server.cpp"', 2,
                 ["devtools/Console.h:2", "devtools/rpc/Server.cpp:1"]),
}


class LayerCheckTest(unittest.TestCase):
    def write_tree(self, files):
        root = tempfile.mkdtemp(prefix="layers-")
        self.addCleanup(shutil.rmtree, root)
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        return root

    def run_check(self, root, *options):
        done = subprocess.run([sys.executable, CHECK, "--root", root, *options],
                              capture_output=True, text=True, check=False)
        return done.returncode, done.stdout.splitlines()

    def planted(self, path, line):
        files = dict(CLEAN_TREE)
        # Planted after the file's own includes, so its line number is known.
        files[path] = CLEAN_TREE[path] + line + "\n"
        return self.write_tree(files), CLEAN_TREE[path].count("\n") + 1

    def test_a_clean_tree_passes(self):
        status, lines = self.run_check(self.write_tree(CLEAN_TREE))
        self.assertEqual(lines, [])
        self.assertEqual(status, 0)

    def test_each_planted_include_fails_naming_file_line_and_rule(self):
        for path, line, rule, words in PLANTED:
            with self.subTest(path=path, include=line):
                root, number = self.planted(path, line)
                status, lines = self.run_check(root)
                self.assertEqual(status, 1)
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith(f"{path}:{number}: error: [{rule}] "), lines[0])
                self.assertIn(words, lines[0])

    def test_two_areas_including_each_other_once_each_way_report_both_includes(self):
        files = dict(CLEAN_TREE)
        files["game/catalogue/LevelData.h"] = '#include "game/collections/Atlas.h"\n'
        files["game/collections/Atlas.h"] = '#include "game/foundation/ViewMgr.h"\n#include "game/catalogue/LevelData.h"\n'
        status, lines = self.run_check(self.write_tree(files))
        self.assertEqual(status, 1)
        self.assertEqual([line.split(" error: ")[0] for line in lines],
                         ["game/catalogue/LevelData.h:1:", "game/collections/Atlas.h:2:"])
        self.assertTrue(all("[area]" in line for line in lines), lines)

    def findings(self, extra):
        files = dict(CLEAN_TREE)
        files.update(extra)
        status, lines = self.run_check(self.write_tree(files))
        return status, lines

    def test_a_new_stand_ins_marked_header_is_a_service_header_with_no_edit_of_the_check(self):
        status, lines = self.findings({
            "platform/weather/WeatherService.h": "#pragma once\n\n// Service header.\n// The forecast.\n",
            "platform/weather/WeatherBackend.h": "#pragma once\n",
            "framework/core/Forecast.cpp": '#include "platform/weather/WeatherService.h"\n',
            "framework/tests/ForecastTests.cpp": '#include "platform/weather/WeatherBackend.h"\n',
        })
        self.assertEqual(lines, [])
        self.assertEqual(status, 0)

    def test_the_framework_fails_on_a_platform_header_that_is_no_service_header(self):
        # (the platform header, its text, why it is no service header)
        cases = [
            ("platform/weather/WeatherBackend.h", "#pragma once\n", "no mark"),
            ("platform/weather/WeatherBackend.h", "#pragma once\n// The backend.\n// Service header.\n",
             "the mark is not the first line after #pragma once"),
            ("platform/weather/WeatherBackend.h", "// Service header.\n#pragma once\n", "the mark before #pragma once"),
            ("platform/weather/remote/WeatherBackend.h", "#pragma once\n// Service header.\n",
             "not directly in the stand-in's folder"),
        ]
        for header, text, why in cases:
            with self.subTest(why=why):
                status, lines = self.findings({header: text, "framework/core/Forecast.cpp": f'#include "{header}"\n'})
                self.assertEqual(status, 1)
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith("framework/core/Forecast.cpp:1: error: [seam] "), lines[0])
                self.assertIn("reaches a platform stand-in only through its service header", lines[0])

    def test_the_game_fails_on_a_platform_header_not_named_for_it(self):
        named = sorted(check_layers.GAME_FACING_PLATFORM_HEADERS)
        self.assertIn("platform/crashlytics/Crashlytics.h", named)
        # A backend, and a service header the game does not call.
        for header in ["platform/firestore/RemoteDocumentBackend.h", "platform/weather/WeatherService.h"]:
            with self.subTest(header=header):
                status, lines = self.findings({
                    "platform/weather/WeatherService.h": "#pragma once\n// Service header.\n",
                    "game/play/Forecast.cpp": f'#include "{header}"\n',
                    # The game's tests may reach anything of the platform.
                    "game/tests/ForecastTests.cpp": '#include "platform/weather/WeatherService.h"\n',
                })
                self.assertEqual(status, 1)
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith("game/play/Forecast.cpp:1: error: [seam] "), lines[0])
                self.assertIn("the game reaches the platform only through the headers it calls", lines[0])

    def loop_findings(self, layer, *options):
        path, line, _, _ = LOOPS[layer]
        root, _ = self.planted(path, line)
        return self.run_check(root, *options)

    def test_a_loop_of_folders_in_each_layer_fails_naming_each_edge_once(self):
        for layer, (_, _, folders, edges) in LOOPS.items():
            with self.subTest(layer=layer):
                status, lines = self.loop_findings(layer, "--folder-loops", "engine,platform,framework,devtools")
                self.assertEqual(status, 1)
                self.assertEqual(sorted(line.split(" error: ")[0] for line in lines),
                                 sorted(edge + ":" for edge in edges))
                self.assertTrue(all("[loop] " in line and f"in a loop of {folders} folders" in line
                                    for line in lines), lines)

    def test_the_loop_finding_names_both_folders_and_the_loop(self):
        status, lines = self.loop_findings("engine", "--folder-loops", "engine")
        self.assertEqual(status, 1)
        planted = [line for line in lines if line.startswith("engine/core/Log.h:2:")]
        self.assertEqual(len(planted), 1, lines)
        self.assertIn("engine/core/Log.h includes engine/ui/Widget.h; engine/core includes engine/ui in 1 place(s), "
                      "in a loop of 3 folders: engine/core, engine/scene, engine/ui", planted[0])

    def test_the_layers_on_the_list_are_checked_by_default_and_others_only_when_named(self):
        for layer in LOOPS:
            with self.subTest(layer=layer):
                status, lines = self.loop_findings(layer)
                enforced = layer in check_layers.FOLDER_LOOP_LAYERS
                self.assertEqual(status, 1 if enforced else 0, lines)
                status, _ = self.loop_findings(layer, "--folder-loops", layer)
                self.assertEqual(status, 1)
        self.assertTrue({"engine", "devtools"} <= set(check_layers.FOLDER_LOOP_LAYERS))


if __name__ == "__main__":
    unittest.main()
