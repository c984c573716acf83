#!/bin/sh
# Configures and builds everything into build/; the build also writes the
# content tree into build/run/, the folder the game runs from.
set -e
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS"
