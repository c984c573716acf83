#!/bin/sh
# Fresh machine to a running game: dependencies, build, content, start.
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
cd build/run
exec ../game/Pestfall
