#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
          libpng-dev libgif-dev zlib1g-dev libarchive-dev libtinfo-dev ncurses-base ncurses-term jlha-utils console-setup-linux clang libclang-rt-14-dev clang-format lld dpkg-dev
          man-db groff-base bash-completion lintian
          # The real-terminal tests: an X server of their own, the terminals, and the
          # tools that type into them and photograph them.
          xvfb xterm rxvt-unicode stterm kitty lxterminal tmux xdotool x11-apps imagemagick
          xfonts-base fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]} (run as root, or: sudo apt-get install ${missing[*]})" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
