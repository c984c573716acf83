#!/bin/sh
# Fresh machine to every test: dependencies, build, content, the test suite
# (each test that needs a display starts a virtual X server of its own), then
# the sanitizer build of the tests and a short run of each fuzz target.
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
JOBS=$(nproc 2>/dev/null || echo 2)
export LIBGL_ALWAYS_SOFTWARE=1
# Many tests spend their time waiting on a window or the game's state, so
# twice as many run at once as there are cores.
TESTS=$((JOBS * 2))

echo "== tests"
ctest --test-dir build --output-on-failure -j"$TESTS"

echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
# -O1, as the sanitizers advise: it keeps their reports exact and runs the
# long tests several times faster than -O0.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DPF_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$JOBS"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$TESTS" -LE nosan

echo "== fuzz smoke runs"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DPF_FUZZ=ON >/dev/null
# Only the fuzz targets: the programs themselves are not built for fuzzing.
FUZZ_TARGETS=$(cmake --build build-fuzz --target help | sed -n 's/^\.\.\. \(fuzz_[A-Za-z0-9_]*\).*/\1/p')
[ -z "$FUZZ_TARGETS" ] || cmake --build build-fuzz -j"$JOBS" --target $FUZZ_TARGETS
for f in build-fuzz/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    echo "-- $f"
    # Absolute paths: a target may change its working directory.
    corpus="$PWD"/fuzz/corpus/"$(basename "$f")"
    if [ -d "$corpus" ]; then
        mkdir -p build-fuzz/corpus/"$(basename "$f")"
        "$f" -max_total_time=5 -timeout=25 "$PWD"/build-fuzz/corpus/"$(basename "$f")" "$corpus"
    else
        "$f" -max_total_time=5 -timeout=25
    fi
done
echo "== all tests passed"
