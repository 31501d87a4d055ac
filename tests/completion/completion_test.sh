#!/usr/bin/env bash
# The bash completion as bash-completion runs it: each case is the words typed so far
# (split the way readline splits them, '=' a word of its own) and what completes.
set -uo pipefail
completion=$1
framework=${2:-/usr/share/bash-completion/bash_completion}
[ -r "$framework" ] || { echo "bash-completion is not installed: skipped"; exit 77; }

# shellcheck source=/dev/null
source "$framework"
# shellcheck source=/dev/null
source "$completion"

here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
cd "$here" || exit 1
mkdir sub
touch a.ans b.nfo "with blank.ans" -- -x.ans vga.psf.gz
# compopt works only while readline runs a completion; here it is noted and ignored.
compopt() { :; }

failed=0
passed=0
# expect "WORD WORD ..." (the sorted completions, one blank between) then the typed words.
expect() {
    local wanted=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    # The line as typed: blanks between words, none around the '=' readline split off.
    COMP_LINE=${COMP_WORDS[0]}
    local i
    for ((i = 1; i <= COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == = || ${COMP_WORDS[i - 1]} == = ]] || COMP_LINE+=" "
        COMP_LINE+=${COMP_WORDS[i]}
    done
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _meriskad meriskad "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' ')
    if [ "$got" = "$wanted" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: '${COMP_WORDS[*]}' completes to '$got', not '$wanted'"
    fi
}

expect "--pace=" meriskad --pa
expect "--colors=" meriskad --col
expect "--no-ice --no-title" meriskad --no-
expect "--help" meriskad --no-title --he
expect "16 auto palette truecolor" meriskad --colors ""
expect "16 auto palette truecolor" meriskad --colors = ""
expect "truecolor" meriskad --colors = t
expect "9600" meriskad --baud 96
expect "xbin" meriskad --format = x
expect "--format=" meriskad --form
expect "4 40 41" meriskad --pace = 4
expect "" meriskad --pace=3 --help ""
expect "" meriskad -V ""
expect "" meriskad --width 1
expect "--slideshow --slideshow=" meriskad --sl
expect "--loop" meriskad --lo
expect "" meriskad --slideshow = 3
expect "-x.ans a.ans b.nfo sub vga.psf.gz with blank.ans" meriskad --slideshow ""
# Names: files and folders, from the first name on and after "--" even when they start with a dash.
expect "-x.ans a.ans b.nfo sub vga.psf.gz with blank.ans" meriskad --no-title ""
expect "a.ans" meriskad --pace 3 a
expect "-x.ans" meriskad a.ans -
expect "-x.ans" meriskad -- -x
expect "with blank.ans" meriskad --colors=16 wi
# The exports: a file to write after --png and --cast, a font after --font, then the art.
expect "--plain" meriskad --dump --pl
expect "--png=" meriskad --dump --pn
expect "a.ans" meriskad --cast = a
expect "sub vga.psf.gz" meriskad --png=x.png --font ""
expect "a.ans" meriskad --png x.png a

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
