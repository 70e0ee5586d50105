#!/usr/bin/env bash
# Installs what building, running and testing Quorl Quiz needs (Debian, as root).
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libinih-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-roboto locales python3 xvfb xdotool openbox x11-utils
  # Behind Roboto, for names in other scripts and with emoji.
  fonts-noto-color-emoji fonts-dejavu-core fonts-droid-fallback
  desktop-file-utils appstream
)
# The desktop network clients (libcurl) and the stand-in servers their tests
# start on loopback (cpp-httplib).
packages+=(libcurl4-openssl-dev libcpp-httplib-dev)

# --- The studio service (server/): HTTP (libmicrohttpd serves, cpp-httplib's
# Request and Response carry the routes' data), both stores, its drawing, and what
# its tests and benchmark run: PostgreSQL 15, nginx, Chromium, wrk.
packages+=(
  libmicrohttpd-dev libcpp-httplib-dev libsqlite3-dev libpqxx-dev postgresql-15 libssl-dev
  libcairo2-dev libpango1.0-dev librsvg2-dev
  nginx openssl chromium wrk
)
# --- end of the studio service's packages
# --- The web build (tools/build-web.sh) and its play in Chromium: Debian's
# emscripten, dpkg-source for `apt-get source`, the music's OGG encoder, and
# Chromium's driver with Debian's python3 bindings and imaging.
packages+=(emscripten dpkg-dev vorbis-tools chromium chromium-driver python3-selenium python3-pil)
# --- end of the web build's packages

# Online play: reminders through the desktop's notification service
# (libnotify), and what its tests run: a session bus of their own, Debian's
# notification daemon and dbus-monitor.
packages+=(libnotify-dev dbus-daemon dbus-bin notification-daemon)

# The Debian packages' check (packaging/check-deb.sh) passes them through lintian.
packages+=(lintian)

# The frame benchmark (bench/perf/): its floor's pictures are drawn with PIL.
packages+=(python3-pil)

# Fuzzing the saved-file loader: clang with its libFuzzer and sanitizer runtimes.
packages+=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
# A comma-decimal locale, so the tests can show numbers are read the same in it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
  sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen 2>/dev/null || true
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null 2>&1 || true
fi
