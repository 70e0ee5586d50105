#!/usr/bin/env bash
# Shoots the metainfo's screenshots anew through the scripted driver (the
# screen tour) into packaging/screenshots/.
#   packaging/screenshots.sh [BINARY]      (default build/quorl-quiz)
set -euo pipefail
cd "$(dirname "$0")/.."
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  python3 tests/e2e/play.py --binary "${1:-build/quorl-quiz}" --scenario tour --screenshots "$shots" >/dev/null
cp "$shots/main.png" "$shots/quiz_picture.png" packaging/screenshots/
mv packaging/screenshots/quiz_picture.png packaging/screenshots/quiz.png
cp "$shots/categories_top.png" packaging/screenshots/categories.png
cp "$shots/results_top.png" packaging/screenshots/results.png
