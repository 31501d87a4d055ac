#!/usr/bin/env bash
# Checks the man page, builds the Debian package, installs it, tries the
# installed program, and removes the package again. Needs root (or sudo) for
# dpkg; safe to run again: a meriskad package left by an earlier run is
# removed first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

fail() {
  echo "package-test: FAIL: $*" >&2
  exit 1
}

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  fail "dpkg needs root: run as root or with password-less sudo"
fi

echo "== man page"
# groff -ww turns on every warning; man -l reads the page the way man(1) will.
# The page as configured for the release build's prefix.
cmake --preset release >/dev/null
manpage=build/release/meriskad.1
warnings=$(groff -ww -man -Tutf8 "$manpage" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "groff warnings: $warnings"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
  man --warnings -E UTF-8 -l -Tutf8 -Z "$manpage" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warnings: $warnings"
man -l "$manpage" >/dev/null 2>&1 || fail "man -l cannot format the page"

echo "== package"
cmake --build --preset release -j"$(nproc)" --target meriskad meriskad_completion
rm -f build/release/meriskad_*.deb
(cd build/release && cpack -G DEB >/dev/null)
debs=(build/release/meriskad_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no .deb"
deb=${debs[0]}
echo "built $deb"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libarchive13* ]] || fail "the package does not depend on libarchive13: $depends"
[[ $depends == *libtinfo6* ]] || fail "the package does not depend on libtinfo6: $depends"
[[ $depends == *libgif7* ]] || fail "the package does not depend on libgif7: $depends"
[[ $depends == *libpng16-16* ]] || fail "the package does not depend on libpng16-16: $depends"
# Debian's own checks of a package: the man page and changelog gzipped, a copyright file,
# the control fields. Any error or warning fails.
lintian --fail-on error,warning "$deb" || fail "lintian finds fault with $deb"

if dpkg -s meriskad >/dev/null 2>&1; then
  "${as_root[@]}" dpkg -r meriskad >/dev/null
fi

echo "== install"
# Slim images exclude /usr/share/man from every package; the page must install all the same.
"${as_root[@]}" dpkg --path-include='/usr/share/man/man1/meriskad.1*' -i "$deb" >/dev/null
trap '"${as_root[@]}" dpkg -r meriskad >/dev/null 2>&1 || true' EXIT

[ "$(command -v meriskad)" = /usr/bin/meriskad ] || fail "meriskad is not /usr/bin/meriskad on PATH"
# The release build's hardening, as hardening-check (devscripts) would see it.
binary=/usr/bin/meriskad
readelf -hW "$binary" | grep -q 'Type: *DYN' || fail "$binary is not a position-independent executable"
readelf -lW "$binary" | grep -q GNU_RELRO || fail "$binary has no read-only relocations"
readelf -dW "$binary" | grep -q 'BIND_NOW' || fail "$binary is not bound at start-up (-z now)"
# Read whole before grep: grep -q stops at the first match, and under pipefail the
# readelf it cut off with SIGPIPE would fail the check.
dynamic_symbols=$(readelf --dyn-syms -W "$binary")
grep -q __stack_chk_fail <<<"$dynamic_symbols" || fail "$binary has no stack protector"
grep -qE '__[a-z]+_chk@' <<<"$dynamic_symbols" || fail "$binary has no fortified calls"
# The C++ runtime is linked in, and libpng, giflib and libarchive are opened when a run first
# needs them: a start maps none of them.
needed=$(readelf -dW "$binary" | grep NEEDED)
for library in libstdc++ libgcc_s libpng libgif libarchive; do
  ! grep -qF "[$library" <<<"$needed" || fail "$binary is linked to $library: $needed"
done
page=$(man -w meriskad 2>/dev/null) || fail "man -w finds no page for meriskad"
[ "$page" = /usr/share/man/man1/meriskad.1.gz ] || fail "man -w finds $page"
# Written for the package's prefix, not the one the build was configured with.
zgrep -qF /usr/share/doc/meriskad/examples/harbour.ans "$page" ||
  fail "the installed man page does not name /usr/share/doc/meriskad/examples/harbour.ans"

# Standard input that is no terminal: refused with status 2 before anything is drawn.
status=0
output=$(env -u COLORTERM meriskad 2>&1 </dev/null) || status=$?
[ "$status" -eq 2 ] || fail "meriskad without a terminal exited with $status, not 2"
[[ $output == *"standard input is not a terminal"* ]] ||
  fail "meriskad without a terminal says: $output"
# No argument, on a terminal that script(1) makes: the red error line, then exit status 1.
status=0
output=$(env -u COLORTERM script -qec meriskad /dev/null </dev/null) || status=$?
[ "$status" -eq 1 ] || fail "meriskad without a file name exited with $status, not 1"
printf '%s' "$output" | grep -qaP '\e\[([0-9;]*;)?31(;[0-9;]*)?mERROR: Must Include Filename\.' ||
  fail "no red 'ERROR: Must Include Filename.' in: $(printf '%s' "$output" | od -c | head -5)"
version=$(meriskad --version) || fail "meriskad --version exited with $?"
[[ $version =~ ^meriskad\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "meriskad --version says '$version'"
# libpng and giflib are opened at the first export, by the names the package depends on.
exports=$(mktemp -d)
example=/usr/share/doc/meriskad/examples/harbour.ans
meriskad --png="$exports/harbour.png" "$example" || fail "meriskad --png exited with $?"
[ "$(head -c 4 "$exports/harbour.png" | tail -c 3)" = PNG ] || fail "meriskad --png wrote no PNG"
meriskad --gif="$exports/harbour.gif" "$example" || fail "meriskad --gif exited with $?"
[ "$(head -c 6 "$exports/harbour.gif")" = GIF89a ] || fail "meriskad --gif wrote no GIF"
rm -r "$exports"
status=0
meriskad --no-such-option >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a usage error exited with $status, not 2"
completion=/usr/share/bash-completion/completions/meriskad
[ -f "$completion" ] || fail "no bash completion at $completion"
bash -n "$completion" || fail "the bash completion does not parse"

echo "== remove"
"${as_root[@]}" dpkg -r meriskad >/dev/null
trap - EXIT
[ ! -e /usr/bin/meriskad ] || fail "/usr/bin/meriskad is still there after dpkg -r"
[ ! -e /usr/share/man/man1/meriskad.1.gz ] || fail "the man page is still there after dpkg -r"
[ ! -e /usr/share/bash-completion/completions/meriskad ] ||
  fail "the bash completion is still there after dpkg -r"
hash -r
! command -v meriskad >/dev/null || fail "meriskad is still on PATH after dpkg -r"
dpkg -s meriskad >/dev/null 2>&1 && fail "dpkg still lists meriskad as installed"

echo "package-test: passed"
