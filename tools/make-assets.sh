#!/usr/bin/env bash
# Builds the asset generator and runs it: rewrites resources/images/*.png,
# resources/sounds/pop.flac and chime.flac, src/app/Icon.hpp and packaging/icons/ in this
# source tree, and leaves screen previews in ${PREVIEW_DIR:-/tmp} for a look.
set -euo pipefail

src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ASSETS_BUILD_DIR:-${TMPDIR:-/tmp}/pommavel-assets-build}"
preview="${PREVIEW_DIR:-/tmp}"

cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPOMMAVEL_TESTS=OFF >/dev/null
cmake --build "$build" --target pommavel_assets -j2

# Drawing needs an OpenGL context and saving the sound an audio device: use a virtual
# display and OpenAL's silent driver.
export ALSOFT_DRIVERS=null
if command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/pommavel_assets" "$src" "$preview"
else
    "$build/tools/pommavel_assets" "$src" "$preview"
fi

if command -v clang-format >/dev/null 2>&1; then
    clang-format -i "$src/src/app/Icon.hpp"
fi
