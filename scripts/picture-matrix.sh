#!/bin/sh
# Every corpus piece and the sample shown as pictures in kitty (kitty graphics) and in
# xterm as a VT340 (sixel), each held pixel for pixel to the console's own frame; the
# menus, a terminal twice the console's size, and the goodbye after each. Pass a folder
# to keep a photograph of every screen judged there.
set -eu
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev -j6 --target meriskad_terminals
if [ $# -gt 0 ]; then
  MERISKAD_TERMINALS_PICTURES=$1
  export MERISKAD_TERMINALS_PICTURES
fi
MERISKAD_PICTURE_MATRIX=full MERISKAD_PICTURE_SECONDS=${MERISKAD_PICTURE_SECONDS:-120} exec build/dev/tests/terminals/meriskad_terminals \
  --gtest_filter='Pictures*'
