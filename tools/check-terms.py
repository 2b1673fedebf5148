#!/usr/bin/env python3
"""Lists the terms of the term table that lack a text in a language the table uses.

A language is in use when at least one term has a text in it; a term without a text in such a
language shows its English text there. Prints one line "term: code code ..." per incomplete
term and exits with status 1 when there is any. (Placeholders are checked by the game's tests.)

Usage: tools/check-terms.py [assets/Localization/terms.json]
"""
import json
import pathlib
import sys


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    path = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "assets/Localization/terms.json"
    table = json.loads(path.read_text(encoding="utf-8"))
    order = [language["code"] for language in table["languages"]]
    used = {code for texts in table["terms"].values() for code, text in texts.items() if text.strip()}
    used = sorted(used - {"en"}, key=lambda code: order.index(code) if code in order else len(order))
    incomplete = 0
    for term, texts in table["terms"].items():
        missing = [code for code in used if not texts.get(code, "").strip()]
        if missing:
            incomplete += 1
            print(f"{term}: {' '.join(missing)}")
    print(f"{len(table['terms'])} terms, {len(used)} languages besides English, {incomplete} incomplete",
          file=sys.stderr)
    return 1 if incomplete else 0


if __name__ == "__main__":
    sys.exit(main())
