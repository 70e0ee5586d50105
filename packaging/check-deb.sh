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

# The modules are in the package, their libraries in its Depends, and the
# installed service reaches PostgreSQL through its own (nothing listens on
# port 1, so the store fails to connect).
for module in quorl-drawing.so quorl-postgres.so quorl-serving.so; do
  dpkg -L quorl-quiz | grep "/quorl-quiz/$module\$" >/dev/null
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q libpqxx <<<"$depends"
grep -q librsvg <<<"$depends"
grep -q libsqlite3 <<<"$depends"
opened=$(/usr/bin/quorl-service --database postgresql://127.0.0.1:1/none 2>&1 || true)
grep -q '^quorl-service: PostgreSQL: ' <<<"$opened"

elsewhere=$(mktemp -d)
cd "$elsewhere"
state=$(printf 'until-screen Mode\ndump state\n' |
        /usr/games/quorl-quiz --headless --data-dir "$elsewhere/data" --script -)
grep -q '"screen":"Mode"' <<<"$state"
# In its window (SDL's dummy one) the installed game starts its own studio
# service from the installed serving module.
windowed=$(printf 'until-screen Mode\nframes 30\n' |
           SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy /usr/games/quorl-quiz --renderer software \
             --data-dir "$elsewhere/windowed" --script - 2>&1 >/dev/null)
if grep -E 'did not start|cannot load|none of' <<<"$windowed"; then exit 1; fi
test -f "$elsewhere/windowed/quorl-service.db"
desktop-file-validate /usr/share/applications/ng.quorlstudio.quiz.desktop
appstreamcli validate --no-net /usr/share/metainfo/ng.quorlstudio.quiz.metainfo.xml >/dev/null

trap - EXIT
apt_get remove quorl-quiz >/dev/null
test ! -e /usr/games/quorl-quiz
cd / && rm -rf "$elsewhere"
echo "$(basename "$deb"): installed, reached Mode from another folder, validated, removed"
