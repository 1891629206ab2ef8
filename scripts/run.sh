#!/usr/bin/env bash
# Installs what is needed, builds the player and starts it on a sample recording.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only the programs used here are built (the tests are not needed to run the player).
targets=(korvex-rec korvex-cli)
if cmake --build build --target help | grep -q '^korvex-player:'; then targets+=(korvex-player); fi
cmake --build build -j"$(nproc)" --target "${targets[@]}"
mkdir -p build/samples
sample=build/samples/sample.mp4
[ -s "$sample" ] || build/bin/korvex-rec --codec h264 --seconds 20 --audio alaw \
  --start "2026-12-01 08:30:00" --watermark 1234567,00:1a:2b:3c:4d:5e,1,2,3 --ivs --md "$sample"
if [ -x build/bin/korvex-player ]; then
  exec build/bin/korvex-player "$sample"
fi
build/bin/korvex-cli info "$sample"
