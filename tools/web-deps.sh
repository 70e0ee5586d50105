#!/usr/bin/env bash
# Builds SDL2, freetype, SDL2_ttf, SDL2_image and SDL2_mixer for WebAssembly
# from Debian's source packages into PREFIX, with Debian's emscripten.
# Emscripten's own SDL ports download their sources while building, which an
# offline machine cannot do.
#
#   tools/web-deps.sh WORKDIR PREFIX
#
# Only what the game uses is built: PNG and SVG images (stb_image and
# nanosvg, no system libpng), OGG music through the mixer's own stb_vorbis and
# WAV effects, TrueType fonts through freetype without its optional codecs.
# tools/build-web.sh calls this only when PREFIX was built by another version
# of this file.
set -euo pipefail

work=$1
prefix=$2
jobs=${JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
packages=(libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer)

# `apt-get source` needs a deb-src line; as root one is added beside the
# machine's own deb lines, with the same mirrors and suites.
ensure_deb_src() {
  if apt-get source --print-uris libsdl2 >/dev/null 2>&1; then return; fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "web-deps: apt-get source needs a deb-src line in /etc/apt/sources.list.d (add one as root)" >&2
    exit 1
  fi
  local list=/etc/apt/sources.list.d/quorl-deb-src.sources
  if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null; then
    cat /etc/apt/sources.list.d/*.sources | grep -v '^#' |
      sed 's/^Types:.*/Types: deb-src/' | awk 'BEGIN{RS=""; ORS="\n\n"} !seen[$0]++' >"$list"
  else
    grep -hE '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      sort -u >/etc/apt/sources.list.d/quorl-deb-src.list
  fi
  apt-get update -qq
}

fetch_sources() {
  mkdir -p "$work/src"
  local p
  for p in "${packages[@]}"; do
    if ! compgen -G "$work/src/$p-[0-9]*/" >/dev/null; then
      ensure_deb_src
      (cd "$work/src" && apt-get source -qq "$p" >/dev/null 2>"$work/src/$p.log") || {
        cat "$work/src/$p.log" >&2
        exit 1
      }
    fi
  done
}

src_of() { compgen -G "$work/src/$1-[0-9]*/" | head -n1; }

# One CMake project built and installed into the prefix.
build() {
  local name=$1 src
  src=$(src_of "$name")
  shift
  local dir=$work/build/$name
  rm -rf "$dir"
  echo "web-deps: $name"
  emcmake cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$dir.log" 2>&1 ||
    { tail -40 "$dir.log" >&2; exit 1; }
  cmake --build "$dir" -j"$jobs" >>"$dir.log" 2>&1 || { tail -40 "$dir.log" >&2; exit 1; }
  cmake --install "$dir" >>"$dir.log" 2>&1 || { tail -40 "$dir.log" >&2; exit 1; }
}

fetch_sources
rm -rf "$prefix"
mkdir -p "$prefix" "$work/build"

# SDL's Emscripten back end: video on a canvas, audio through Web Audio.
# Nothing the game does not use is compiled.
build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF

build freetype -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE

# SDL's config must be named outright: the Emscripten toolchain searches its
# own sysroot only. freetype is handed over by its variables for the same reason.
sdl_dir=$prefix/lib/cmake/SDL2
build libsdl2-ttf -DSDL2_DIR="$sdl_dir" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

# PNG and JPEG through stb_image, so no system libpng or libjpeg is looked for.
build libsdl2-image -DSDL2_DIR="$sdl_dir" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_PNG_SAVE=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_SVG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF

build libsdl2-mixer -DSDL2_DIR="$sdl_dir" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF
