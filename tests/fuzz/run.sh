#!/usr/bin/env bash
# Fuzzes the saved-file loader with libFuzzer for SECONDS (default 60):
#
#   tests/fuzz/run.sh [SECONDS]
#
# Builds tests/fuzz with clang-14 into build-fuzz/, starts from the real saves
# in tests/fuzz/corpus/ and keeps what it learns in build-fuzz/corpus/ (so a
# later run goes on from there). A failing input lands in build-fuzz/crashes/;
# replay it with: build-fuzz/save_file_fuzz build-fuzz/crashes/FILE
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build build-fuzz -j"$(nproc)"
mkdir -p build-fuzz/corpus build-fuzz/crashes
build-fuzz/save_file_fuzz -max_total_time="$seconds" -timeout=10 -max_len=16384 \
  -dict=tests/fuzz/save_file.dict -artifact_prefix=build-fuzz/crashes/ -print_final_stats=1 \
  build-fuzz/corpus tests/fuzz/corpus
