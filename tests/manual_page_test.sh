#!/usr/bin/env bash
# The manual pages render without a single warning, and vaxo-cli's page and its --help name the
# same commands, options and exit statuses, and the same version: the one the program answers.
set -u
build_dir="$(cd "$1" && pwd)"

fail()
{
    echo "FAILED: $*" >&2
    exit 1
}

command -v man >/dev/null || {
    echo "SKIPPED: man is not installed (package man-db)" >&2
    exit 77
}

cli="$build_dir/src/cli/vaxo-cli"
cli_page="$build_dir/src/cli/vaxo-cli.1"
editor_page="$build_dir/src/app/vaxo.1"
[ -x "$cli" ] || fail "vaxo-cli not built: $cli"

for page in "$cli_page" "$editor_page"; do
    [ -f "$page" ] || fail "no manual page at $page"
    # --warnings=w asks troff for every kind of warning it has.
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat man --warnings=w -E UTF-8 -l "$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "${page##*/} renders with warnings: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat man -E UTF-8 -l "$page" 2>/dev/null | grep -q '^NAME$' ||
        fail "${page##*/} renders without a NAME section"
done

version="$("$cli" --version)" || fail "vaxo-cli --version failed"
for page in "$cli_page" "$editor_page"; do
    grep -q "^\.TH .* \"vaxo $version\" " "$page" || fail "${page##*/} does not name version $version: $(grep '^\.TH' "$page")"
done

help="$("$cli" --help)" || fail "vaxo-cli --help failed"

# The tags of one section's .TP entries, as plain text: "\-" is a dash, quotes and font changes go.
tags()
{
    awk -v section="$1" '
        /^\.SH / { name = $0; sub(/^\.SH +/, "", name); gsub(/"/, "", name); inside = (name == section); next }
        inside && /^\.TP/ { tag = 1; next }
        inside && tag { print; tag = 0 }' "$cli_page" |
        sed -E -e 's/^\.[A-Z]+ //' -e 's/\\-/-/g' -e 's/\\c|\\&|\\f[BIRP]|"//g'
}

# Commands: the first word of each entry. Options: the first word of each name an entry gives,
# separated by commas ("--help, -h, help").
page_names="$( (tags COMMANDS | awk '{ print $1 }'
                tags OPTIONS | tr ',' '\n' | awk 'NF { print $1 }') | sort -u)"

# From --help: every name in the first column of the command list (up to two spaces), which
# gives the commands and the names of --help, and every option mentioned anywhere.
help_names="$( (printf '%s\n' "$help" | awk '/^Commands:/ { inside = 1; next } inside && /^$/ { exit } inside' |
                    sed -E 's/^  (([^ ]| [^ ])+).*/\1/' | tr ',' '\n' | awk 'NF { print $1 }'
                printf '%s\n' "$help" | grep -oE -- '(^|[[:space:][(,])--?[a-z][a-z-]*' | tr -d ' [(,'
                printf '%s\n' "$help" | grep -qE -- '(^|[[:space:]])--([[:space:]]|$)' && echo --) | sort -u)"

[ -n "$page_names" ] || fail "found no commands or options in the manual page"
if [ "$page_names" != "$help_names" ]; then
    fail "the manual page and --help name different commands or options:
$(diff <(echo "$help_names") <(echo "$page_names") | sed -n 's/^</  only in --help:/p; s/^>/  only in the page:/p')"
fi

page_statuses="$(tags 'EXIT STATUS' | awk '{ print $1 }' | sort -u | tr '\n' ' ')"
help_statuses="$(printf '%s\n' "$help" | sed -n '/^Exit status:/,/^$/p' | grep -oE '(:|;) [0-9]+ ' | tr -dc '0-9\n' |
                 sort -u | tr '\n' ' ')"
[ -n "$page_statuses" ] || fail "the manual page lists no exit status"
[ "$page_statuses" = "$help_statuses" ] ||
    fail "exit statuses differ: --help names '$help_statuses', the manual page '$page_statuses'"

# The commands both name are the ones the program knows: each one, given an option nobody has,
# complains about the option and not about the command.
for command in $(tags COMMANDS | awk '{ print $1 }' | sort -u); do
    complaint="$("$cli" "$command" --no-such-option 2>&1 >/dev/null)"
    status=$?
    [ $status -eq 2 ] || fail "vaxo-cli $command --no-such-option exits $status, expected 2"
    case "$complaint" in
    *"unknown option '--no-such-option'"*) ;;
    *) fail "vaxo-cli does not take the command '$command' of its manual page: $complaint" ;;
    esac
done

echo "manual pages render cleanly; page and --help agree on $(echo "$page_names" | wc -l) names and exit statuses $page_statuses"
