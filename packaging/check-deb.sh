#!/usr/bin/env bash
# The Debian package as a player gets it: built from a finished build tree,
# installed with apt, started headless from another folder until it reaches
# Mode, its desktop entry and metainfo validated, and removed again.
#   packaging/check-deb.sh [BUILD_DIR]      (as root)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=600 "$@"; }

rm -f "$build"/quorl-quiz_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quorl-quiz_*.deb)
apt_get install "$deb" >/dev/null
trap 'apt_get remove quorl-quiz >/dev/null' EXIT

elsewhere=$(mktemp -d)
cd "$elsewhere"
state=$(printf 'until-screen Mode\ndump state\n' |
        /usr/games/quorl-quiz --headless --data-dir "$elsewhere/data" --script -)
grep -q '"screen":"Mode"' <<<"$state"
desktop-file-validate /usr/share/applications/ng.quorlstudio.quiz.desktop
appstreamcli validate --no-net /usr/share/metainfo/ng.quorlstudio.quiz.metainfo.xml >/dev/null

trap - EXIT
apt_get remove quorl-quiz >/dev/null
test ! -e /usr/games/quorl-quiz
cd / && rm -rf "$elsewhere"
echo "$(basename "$deb"): installed, reached Mode from another folder, validated, removed"
