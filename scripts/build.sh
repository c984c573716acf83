#!/bin/sh
# Configures and builds everything into build/, then writes the content tree
# into build/run/, the folder the game runs from.
set -e
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS"
mkdir -p build/run/Data
if [ -x build/content/content_gen ]; then
    build/content/content_gen build/run
fi
