#!/usr/bin/env bash
# Sets up a Debian 12 machine for Vessa, builds it and plays or tests it.
#   tools/dev.sh play    install what is missing, build (Release), start the game
#   tools/dev.sh test    the same set-up, then the whole test suite, headless
#   tools/dev.sh asan    the test suite under AddressSanitizer + UBSan
#   tools/dev.sh tsan    the music tests under ThreadSanitizer
#   tools/dev.sh package build/vessa_<version>_<arch>.deb and
#                        build/vessa-data_<version>_all.deb, for apt-get install;
#                        installs only what building them needs
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-play}
jobs=$(nproc)

sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# install_packages LIST: the packages of tools/LIST that are missing.
install_packages() {
  local wanted missing=()
  mapfile -t wanted < <(grep -v '^\s*#' "$root/tools/$1" | awk 'NF {print $1}')
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_if_needed apt-get update
    sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

build() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" "$@"
  cmake --build "$dir" -j "$jobs"
}

# Tests need a display: start our own Xvfb when there is none.
headless() {
  export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX" "$@"
  else
    "$@"
  fi
}

# Every test runs once: a test that fails only sometimes is a fault to mend,
# not one to retry until it passes.
run_tests() {
  local dir=$1; shift
  headless ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

if [ "$mode" = package ]; then install_packages packages-build.txt; else install_packages packages.txt; fi
case "$mode" in
  play)
    build "$root/build" -DCMAKE_BUILD_TYPE=Release
    exec "$root/build/vessa"
    ;;
  test)
    build "$root/build" -DCMAKE_BUILD_TYPE=Release -DVESSA_TESTS=ON
    run_tests "$root/build"
    ;;
  asan)
    build "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESSA_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 run_tests "$root/build-asan" -LE benchmark
    ;;
  tsan)
    cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESSA_TSAN=ON
    cmake --build "$root/build-tsan" -j "$jobs" --target vessa_data audio_module_tests portmap_gateway_tests
    run_tests "$root/build-tsan" -L threads
    ;;
  package)
    # Without the tests, whose libraries the package build does not install.
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DVESSA_TESTS=OFF
    cmake --build "$root/build" -j "$jobs" --target vessa vessa-sim vessa_man_pages
    (cd "$root/build" && cpack)
    ;;
  *)
    echo "usage: tools/dev.sh play|test|asan|tsan|package" >&2
    exit 2
    ;;
esac
