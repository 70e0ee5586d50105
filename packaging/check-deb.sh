#!/usr/bin/env bash
# The Debian packages as a player and a studio get them: built from a finished
# build tree and passed by lintian with no error or warning; the studio
# service installed with apt on its own and reaching PostgreSQL, then the game
# beside it, started headless from another folder until it reaches Mode, its
# desktop entry and metainfo validated; both removed again, leaving nothing in
# dpkg's list (no "rc" line).
#   packaging/check-deb.sh [BUILD_DIR]      (as root)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=600 "$@"; }
packages=(quorl-quiz quorl-service)

rm -f "$build"/quorl-quiz_*.deb "$build"/quorl-service_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
game_deb=$(ls "$build"/quorl-quiz_*.deb)
service_deb=$(ls "$build"/quorl-service_*.deb)

# Any error or warning fails; the informational tags are printed and pass.
if ! command -v lintian >/dev/null; then
  echo "check-deb: lintian is not installed (tools/install-deps.sh installs it)" >&2
  exit 1
fi
lintian_status=0
tags=$(lintian --display-info --fail-on error,warning "$game_deb" "$service_deb" 2>/dev/null) || lintian_status=$?
if [ "$lintian_status" -ne 0 ] || grep -qE '^[EW]: ' <<<"$tags"; then
  echo "$tags" >&2
  echo "check-deb: lintian found errors or warnings (status $lintian_status)" >&2
  exit 1
fi
if [ -n "$tags" ]; then echo "$tags"; fi

apt_get install "$service_deb" >/dev/null
trap 'apt_get remove "${packages[@]}" >/dev/null' EXIT

# The service alone: the modules are in its package, their libraries in its
# Depends, none of the game's, and the installed service reaches PostgreSQL
# through its own module (nothing listens on port 1, so the store fails to
# connect).
if dpkg-query -W -f='${Status}' quorl-quiz 2>/dev/null | grep -q 'install ok installed'; then
  echo "check-deb: quorl-quiz is installed before the check installs it" >&2
  exit 1
fi
for module in quorl-drawing.so quorl-postgres.so quorl-serving.so; do
  dpkg -L quorl-service | grep "/quorl-quiz/$module\$" >/dev/null
done
depends=$(dpkg-deb -f "$service_deb" Depends)
grep -q libpqxx <<<"$depends"
grep -q librsvg <<<"$depends"
grep -q libsqlite3 <<<"$depends"
if grep -q libsdl2 <<<"$depends"; then echo "check-deb: quorl-service depends on SDL" >&2; exit 1; fi
opened=$(/usr/bin/quorl-service --database postgresql://127.0.0.1:1/none 2>&1 || true)
grep -q '^quorl-service: PostgreSQL: ' <<<"$opened"

# The game beside it, depending on exactly this service.
version=$(dpkg-deb -f "$game_deb" Version)
dpkg-deb -f "$game_deb" Depends | grep -q "quorl-service (= $version)"
apt_get install "$game_deb" >/dev/null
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
apt_get remove "${packages[@]}" >/dev/null
test ! -e /usr/games/quorl-quiz
test ! -e /usr/bin/quorl-service
left=$(dpkg -l "${packages[@]}" 2>/dev/null | grep -E '^[a-z]{2} ' | grep -v '^un ' || true)
if [ -n "$left" ]; then
  echo "$left" >&2
  echo "check-deb: dpkg still lists a package after its removal" >&2
  exit 1
fi
cd / && rm -rf "$elsewhere"
echo "$(basename "$game_deb") and $(basename "$service_deb"): lintian-clean, installed, reached Mode from another folder, validated, removed"
