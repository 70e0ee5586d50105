#!/usr/bin/env bash
# Builds the web version of Quorl Quiz into build-web/ with Debian's
# emscripten, offline:
#
#   tools/build-web.sh            # the page lands in build-web/site/
#
# 1. SDL2, freetype, SDL2_ttf, SDL2_image and SDL2_mixer for WebAssembly from
#    Debian's source packages (tools/web-deps.sh), kept in build-web/deps/ and
#    rebuilt only when that script or emscripten changes. QUORL_WEB_DEPS=DIR
#    keeps them elsewhere, to share them between clones.
# 2. The music and sounds, rendered by the synthesiser built for this machine;
#    the two music loops are packed as OGG Vorbis, the short effects as WAV.
# 3. The game with emcmake: build-web/site/ holds index.html, quorl-quiz.js,
#    quorl-quiz.wasm and quorl-quiz.data, the folder `quorl-service` serves at
#    /play/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${QUORL_WEB_BUILD:-$root/build-web}
deps=${QUORL_WEB_DEPS:-$out/deps}
jobs=${JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
export JOBS=$jobs
# Emscripten's own tools find Debian's acorn there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# No EM_CACHE is set: Debian's emscripten ships its system libraries prebuilt
# in /usr/share/emscripten/cache with FROZEN_CACHE on, so it only reads that
# folder and never locks or writes it, and a normal user builds as root does.

for tool in emcc emcmake oggenc c++; do
  command -v "$tool" >/dev/null || {
    echo "build-web: $tool is missing; tools/install-deps.sh installs it" >&2
    exit 1
  }
done
started=$(date +%s)
mkdir -p "$out"

# 1. The libraries, keyed by the script that builds them and the compiler.
key=$( (cat "$root/tools/web-deps.sh"; emcc --version | head -n1) | sha256sum | cut -c1-16)
prefix=$deps/prefix-$key
if [ ! -f "$prefix/.built" ]; then
  rm -rf "$deps"/prefix-*
  "$root/tools/web-deps.sh" "$deps" "$prefix"
  touch "$prefix/.built"
fi

# 2. The content to pack: the source tree's content, the four Roboto weights
#    the game draws with, and the rendered sounds.
host=$out/host
mkdir -p "$host"
synth_sources=$(ls "$root"/tools/synth/*.cpp | grep -v '_test\.cpp$')
if [ ! -x "$host/quorl-synth" ] || [ -n "$(find "$root/tools/synth" -newer "$host/quorl-synth" -print -quit)" ]; then
  echo "build-web: the synthesiser"
  # shellcheck disable=SC2086
  c++ -O2 -std=c++20 -I"$root/tools/synth" $synth_sources -o "$host/quorl-synth"
fi
stage=$out/web-content
rm -rf "$stage.new"
mkdir -p "$stage.new/content/sound" "$stage.new/fonts"
cp -r "$root/content/questions" "$root/content/art" "$root/content/pictures" "$stage.new/content/"
"$host/quorl-synth" "$host/sound" >/dev/null
for wav in "$host"/sound/*.wav; do
  name=$(basename "$wav" .wav)
  case $name in
    music*) oggenc -Q -q 3 -o "$stage.new/content/sound/$name.ogg" "$wav" ;;
    *) cp "$wav" "$stage.new/content/sound/" ;;
  esac
done
font_dir=${QUORL_FONT_DIR:-}
for d in /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF /usr/share/fonts/truetype/roboto/unhinted \
         /usr/share/fonts/truetype/roboto/hinted /usr/share/fonts/truetype/roboto; do
  [ -z "$font_dir" ] && [ -f "$d/Roboto-Regular.ttf" ] && font_dir=$d
done
[ -n "$font_dir" ] || { echo "build-web: the Roboto fonts are missing (fonts-roboto)" >&2; exit 1; }
for weight in Regular Bold Light Black; do cp "$font_dir/Roboto-$weight.ttf" "$stage.new/fonts/"; done
# Only a changed stage makes the page be packed again.
if [ -d "$stage" ] && diff -rq "$stage" "$stage.new" >/dev/null; then
  rm -rf "$stage.new"
else
  rm -rf "$stage"
  mv "$stage.new" "$stage"
  touch "$stage"
fi

# 3. The game.
echo "build-web: the game"
emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DQUORL_WEB_PREFIX="$prefix" \
  -DQUORL_WEB_CONTENT="$stage" >"$out/configure.log" 2>&1 || { tail -30 "$out/configure.log" >&2; exit 1; }
cmake --build "$out" -j"$jobs"

site=$out/site
raw=$(cat "$site"/index.html "$site"/quorl-quiz.js "$site"/quorl-quiz.wasm "$site"/quorl-quiz.data | wc -c)
packed=0
for f in index.html quorl-quiz.js quorl-quiz.wasm quorl-quiz.data icon.svg; do
  packed=$((packed + $(gzip -9 -c "$site/$f" | wc -c)))
done
echo "build-web: $site: $((raw / 1024)) KiB, $((packed / 1024)) KiB gzip-compressed, in $(($(date +%s) - started)) s"
