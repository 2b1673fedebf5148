#!/usr/bin/env bash
# Installs what the project needs, builds, and starts the game. Arguments go to spotdiff
# (for example --headless --frames 600).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
# The build's own progress lines show; the first build takes several minutes.
echo "building (the first build takes about 8 minutes)..." >&2
"$root/tools/build.sh" "$root/build" >&2
exec "$root/build/bin/spotdiff" "$@"
