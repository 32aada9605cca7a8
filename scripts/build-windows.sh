#!/usr/bin/env bash
# Cross-builds the core, zotctl.exe, zotsim.exe, the Windows tests and the benchmarks into
# build-win/ (or $ZOT_WIN_BUILD_DIR) with mingw-w64; installs what it needs first. The
# simulator the Windows tests talk to is the Linux one, built into build/ (or $ZOT_BUILD_DIR)
# with the null-modem cable they serve zotsim.exe on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOT_WIN_BUILD_DIR:-$root/build-win}
native=${ZOT_BUILD_DIR:-$root/build}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
bash "$root/scripts/deps.sh" g++-mingw-w64-x86-64-posix wine wine64 googletest

# googletest from Debian's sources, built once for the target.
gtest=$build/googletest
if [ ! -f "$gtest/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$gtest/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$gtest/install" \
    -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$gtest/build" -j"$(nproc)"
  cmake --install "$gtest/build" >/dev/null
fi

# The Linux simulator, which the tests run on a pseudo-terminal mapped as a COM port, and the
# virtual null-modem cable on which they run the Windows one.
cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$native" --target zotsim nullmodem -j"$(nproc)"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGTest_DIR="$gtest/install/lib/cmake/GTest" \
  -DZOT_BUILD_GUI=OFF -DZOT_NATIVE_BUILD_DIR="$native" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
