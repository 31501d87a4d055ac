#!/usr/bin/env bash
# Builds meriskad and shows the bundled sample art.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target meriskad
exec build/release/meriskad examples/harbour.ans
