#!/usr/bin/env bash
# One command from a fresh Debian 12 machine: installs what is missing, builds, then runs Nubo or every test.
#   ./dev.sh run    build Nubo alone (not the tests) and start it
#   ./dev.sh test   build and run every unit and end-to-end test with ctest
#   ./dev.sh fuzz [SECONDS]  fuzz every tests/fuzz target for SECONDS each (default 300)
set -euo pipefail
cd "$(dirname "$0")"
# Both build in build/ with the same flags (a change of flags compiles everything again), so
# that "test" after "run" compiles only the tests and benchmarks.
cmake_flags=-DNUBO_WERROR=ON
case "${1:-}" in
  run)
    scripts/install-deps.sh build
    make run CMAKE_FLAGS="$cmake_flags"
    ;;
  test)
    scripts/install-deps.sh test
    make test CMAKE_FLAGS="$cmake_flags"
    ;;
  fuzz)
    scripts/install-deps.sh test
    for target in tests/fuzz/*_fuzzer.cpp; do
      name=$(basename "$target" _fuzzer.cpp)
      tests/fuzz/run_fuzzer.sh "$name" "${2:-300}"
    done
    ;;
  *)
    echo "usage: $0 run|test|fuzz [SECONDS]" >&2
    exit 64
    ;;
esac
