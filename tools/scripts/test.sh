#!/usr/bin/env bash
# Builds everything and runs every test: the main build, then the processor tests again under
# AddressSanitizer and the concurrency tests under ThreadSanitizer.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
bash "$here/tools/scripts/deps.sh"

jobs="$(nproc)"
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# Tests never touch the real user folders: presets and settings go to a scratch home.
export HOME="$(mktemp -d)"
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/quillmere-ccache}"

build="$here/build-test"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build "$build" -j"$jobs"
(cd "$build" && xvfb-run -a -s "-screen 0 3840x2160x24" ctest --output-on-failure -j4)

# The processor tests again under AddressSanitizer: state and preset files come from outside, and
# their parsing must neither overflow the stack nor read beyond the text.
asan="$here/build-asan"
cmake -S "$here" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_SANITIZE=address "${launcher[@]}"
cmake --build "$asan" --target plugin_tests -j"$jobs"
ASAN_OPTIONS="detect_leaks=1 abort_on_error=1" "$asan/tests/plugin_tests" --gtest_brief=1

tsan="$here/build-tsan"
cmake -S "$here" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_SANITIZE=thread "${launcher[@]}"
if cmake --build "$tsan" --target help | grep -q '^concurrency_tests:'; then
    cmake --build "$tsan" --target concurrency_tests -j"$jobs"
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$tsan/tests/concurrency_tests"
fi
