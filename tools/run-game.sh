#!/usr/bin/env bash
# Installs what the project needs, builds, and starts the game. Arguments go to spotdiff
# (for example --headless --frames 600).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
"$root/tools/build.sh" "$root/build" >/dev/null
exec "$root/build/bin/spotdiff" "$@"
