#!/usr/bin/env bash
# Builds Pommavel and starts it from the source tree (where its resources live).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOMMAVEL_TESTS=OFF
cmake --build "$here/build" -j"$(nproc)" --target pommavel
cd "$here"
exec "$here/build/pommavel"
