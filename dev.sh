#!/usr/bin/env bash
# One command from a fresh Debian 12 machine: installs what is missing, builds, then runs Nubo or every test.
#   ./dev.sh run    build and start Nubo
#   ./dev.sh test   build and run every unit and end-to-end test with ctest
set -euo pipefail
cd "$(dirname "$0")"
case "${1:-}" in
  run)
    scripts/install-deps.sh build
    make run
    ;;
  test)
    scripts/install-deps.sh test
    make test CMAKE_FLAGS="-DNUBO_WERROR=ON"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 64
    ;;
esac
