#!/usr/bin/env bash
# Puts the two Montserrat faces the About window uses, and their licence, into third_party/fonts/.
# They come from one pinned release of an npm package; every file is checked against the SHA-256
# written below before it is copied, so a changed or damaged download never reaches the build.
# Does nothing when the files are already there and intact. Without them vaxo still builds and
# the About window uses the default typeface.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
destination="$root/third_party/fonts"

package="@expo-google-fonts/montserrat"
version="0.4.2"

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

if all_present; then
    exit 0
fi

command -v npm >/dev/null || {
    echo "fetch-fonts: npm is not installed" >&2
    exit 1
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent --fetch-retries=2 --fetch-timeout=60000 "$package@$version" >/dev/null 2>"$work/npm.log") || {
    echo "fetch-fonts: could not fetch $package@$version:" >&2
    cat "$work/npm.log" >&2
    exit 1
}
tar -xzf "$work"/*.tgz -C "$work"

for entry in "${files[@]}"; do
    IFS='|' read -r source name sum <<<"$entry"
    actual="$(checksum_of "$work/package/$source" 2>/dev/null || true)"
    if [ "$actual" != "$sum" ]; then
        echo "fetch-fonts: $source from $package@$version has SHA-256 '$actual', expected $sum" >&2
        exit 1
    fi
done

mkdir -p "$destination"
for entry in "${files[@]}"; do
    IFS='|' read -r source name _ <<<"$entry"
    cp "$work/package/$source" "$destination/$name.partial"
    mv "$destination/$name.partial" "$destination/$name"
done
echo "fetch-fonts: Montserrat Regular and Light ($package@$version) are in third_party/fonts"
