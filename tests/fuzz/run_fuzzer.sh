#!/bin/bash
# Fuzzes one target with clang's libFuzzer for a bounded time, starting from its saved
# corpus, and adds the inputs that reach new code to that corpus:
#   tests/fuzz/run_fuzzer.sh NAME [SECONDS] [OUTPUT_DIR]
# NAME is a tests/fuzz/NAME_fuzzer.cpp; SECONDS defaults to 300; OUTPUT_DIR (default
# build/fuzz/NAME) receives the fuzzer binary, its working corpus and any crashing input.
# The target's "// Sources:" line names the program sources it needs, its
# "// pkg-config:" line the libraries. Exits non-zero when the fuzzer finds a fault.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
name=${1:?usage: run_fuzzer.sh NAME [SECONDS] [OUTPUT_DIR]}
seconds=${2:-300}
out_dir=${3:-$source_dir/build/fuzz/$name}
target=$source_dir/tests/fuzz/${name}_fuzzer.cpp
saved_corpus=$source_dir/tests/fuzz/corpus/$name
[ -f "$target" ] || { echo "no fuzz target $target" >&2; exit 64; }

sources=()
for source in $(sed -n 's|^// Sources: *||p' "$target"); do sources+=("$source_dir/$source"); done
packages=$(sed -n 's|^// pkg-config: *||p' "$target")

mkdir -p "$out_dir/corpus" "$saved_corpus"
# shellcheck disable=SC2086  # the flags are words
clang++ -std=c++20 -g -O1 -fPIC \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$source_dir" $(pkg-config --cflags $packages) \
    "$target" "${sources[@]}" \
    $(pkg-config --libs $packages) \
    -o "$out_dir/${name}_fuzzer"

cd "$out_dir"
"./${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out_dir/" corpus "$saved_corpus"
# Keep only the inputs that add coverage, so the saved corpus stays small.
"./${name}_fuzzer" -merge=1 "$saved_corpus" corpus > merge.log 2>&1 || { cat merge.log >&2; exit 1; }
echo "saved corpus: $(find "$saved_corpus" -type f | wc -l) inputs in $saved_corpus"
