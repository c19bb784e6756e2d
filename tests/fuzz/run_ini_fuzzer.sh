#!/bin/bash
# Builds the INI fuzzer with clang's libFuzzer and runs it for a bounded time.
#   run_ini_fuzzer.sh [OUTPUT_DIR] [SECONDS]
# OUTPUT_DIR defaults to build/fuzz, SECONDS to 60. Exits non-zero when the fuzzer
# finds a crash; the input that caused it is left in OUTPUT_DIR.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
out_dir=${1:-$source_dir/build/fuzz}
seconds=${2:-60}
mkdir -p "$out_dir/corpus"

clang++ -std=c++20 -g -O1 -fPIC \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$source_dir" $(pkg-config --cflags Qt6Core) \
    "$source_dir/tests/fuzz/ini_file_fuzzer.cpp" "$source_dir/config/ini_file.cpp" \
    $(pkg-config --libs Qt6Core) \
    -o "$out_dir/ini_file_fuzzer"

cp "$source_dir"/tests/data/config/*.ini "$out_dir/corpus/"

cd "$out_dir"
./ini_file_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out_dir/" corpus
