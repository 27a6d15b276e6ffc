#!/usr/bin/env bash
# Puts the two Montserrat faces the About window uses, and their licence, into third_party/fonts/.
# They come from one pinned release of an npm package, fetched from the registry with Python (which
# the build needs anyway); the tarball and every file are checked against the SHA-256 sums
# written below before anything is copied, so a changed or damaged download never reaches the build.
# Does nothing when the files are already there and intact. Without them vaxo still builds and
# the About window uses the default typeface.
#
# A fetch that failed is remembered (third_party/fonts-fetch-failed) and not tried again on
# later runs, so that a machine without the registry starts the editor at once. --retry forgets
# that failure and tries again.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
destination="$root/third_party/fonts"
# Beside the fonts' folder, not in it: the build watches that folder and would reconfigure.
failure_marker="$root/third_party/fonts-fetch-failed"

# The whole fetch gives up after this many seconds, whatever the network does.
time_limit=60

package="@expo-google-fonts/montserrat"
version="0.4.2"
tarball_url="https://registry.npmjs.org/$package/-/${package#*/}-$version.tgz"
tarball_sum=27dfd624c74ba3240597a643d580ea8fe043eda17aceeee50364e08d542cd78e

# file in the package | file name here | SHA-256
files=(
    "400Regular/Montserrat_400Regular.ttf|Montserrat-Regular.ttf|ef9cf99f0175bef530b88934bd904fcf56f773cec6fd4dfb8ccaf7ce2bbd395e"
    "300Light/Montserrat_300Light.ttf|Montserrat-Light.ttf|963d772c9c44b3c401b257d693ad26006fc7bd54215957d51356b40e36353f84"
    "LICENSE_FONT|OFL.txt|8b7141c03fa4f8d44e6345d5d4931709290f0f67875e452e95ac1fd3a027802e"
)

checksum_of()
{
    sha256sum "$1" | cut -d' ' -f1
}

all_present()
{
    local entry name sum
    for entry in "${files[@]}"; do
        IFS='|' read -r _ name sum <<<"$entry"
        [ -f "$destination/$name" ] && [ "$(checksum_of "$destination/$name")" = "$sum" ] || return 1
    done
}

# Remembers why the fetch failed, then fails.
give_up()
{
    mkdir -p "$(dirname "$failure_marker")"
    { date -u '+%Y-%m-%d %H:%M UTC'; printf '%s\n' "$@"; } >"$failure_marker"
    printf 'fetch-fonts: %s\n' "$@" >&2
    echo "fetch-fonts: not trying again on later runs; to retry: bash scripts/fetch-fonts.sh --retry" >&2
    exit 1
}

if [ "${1:-}" = "--retry" ]; then
    rm -f "$failure_marker"
elif [ -n "${1:-}" ]; then
    echo "usage: bash scripts/fetch-fonts.sh [--retry]" >&2
    exit 2
fi

if all_present; then
    rm -f "$failure_marker"
    exit 0
fi

if [ -f "$failure_marker" ]; then
    echo "fetch-fonts: the fetch failed on $(head -n 1 "$failure_marker") and is not tried again; to retry: bash scripts/fetch-fonts.sh --retry" >&2
    exit 1
fi

command -v python3 >/dev/null || give_up "python3 is not installed"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The package's tarball, straight from the registry: nothing of Node.js is needed to read it. The
# time limit bounds what the socket's own timeout leaves open (name resolution).
if ! timeout -k 5 "$time_limit" python3 - "$tarball_url" "$work/package.tgz" 2>"$work/fetch.log" <<'PY'; then
import sys
import urllib.request

url, target = sys.argv[1], sys.argv[2]
with urllib.request.urlopen(url, timeout=20) as answer, open(target, "wb") as out:
    out.write(answer.read())
PY
    reason="$(grep -v '^ ' "$work/fetch.log" | tail -n 1)"
    give_up "could not fetch $package@$version: ${reason:-no answer within $time_limit s}"
fi
actual="$(checksum_of "$work/package.tgz")"
[ "$actual" = "$tarball_sum" ] ||
    give_up "the tarball of $package@$version has SHA-256 '$actual', expected $tarball_sum"
tar -xzf "$work/package.tgz" -C "$work" || give_up "the package $package@$version could not be unpacked"

for entry in "${files[@]}"; do
    IFS='|' read -r source name sum <<<"$entry"
    actual="$(checksum_of "$work/package/$source" 2>/dev/null || true)"
    if [ "$actual" != "$sum" ]; then
        give_up "$source from $package@$version has SHA-256 '$actual', expected $sum"
    fi
done

mkdir -p "$destination"
for entry in "${files[@]}"; do
    IFS='|' read -r source name _ <<<"$entry"
    cp "$work/package/$source" "$destination/$name.partial"
    mv "$destination/$name.partial" "$destination/$name"
done
rm -f "$failure_marker"
echo "fetch-fonts: Montserrat Regular and Light ($package@$version) are in third_party/fonts"
