#!/usr/bin/env bash
# Draws sheets with the built vaxo-cli and reads them back as a user's tools would: the PDF's
# text with pdftotext and its page with pdfinfo (poppler-utils), the PNG's size from its header.
# Also checks that only the sheet command loads the PDF library.
set -u
build_dir="$(cd "$1" && pwd)"
cli="$build_dir/src/cli/vaxo-cli"
[ -x "$cli" ] || { echo "FAIL: vaxo-cli not built: $cli" >&2; exit 1; }
for tool in pdftotext pdfinfo; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool (poppler-utils) is missing" >&2; exit 77; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
cd "$work" || exit 1

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A PNG's width and height, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }

cat > "Club night.preset" <<'PRESET'
<?xml version="1.0" encoding="UTF-8"?>
<vaxo>
  <GLIST>
    <GLOBAL id="channel_select" value="12"/>
  </GLIST>
  <ALIST>
    <A id="fader1_text" value="Kick"/>
    <A id="fader2_text" value="Snare drum bus"/>
    <A id="fader3_text" value=""/>
    <A id="fader4_text" value="Crème"/>
    <A id="fader1_cc" value="42"/>
    <A id="button1_cc" value="60"/>
    <A id="button2_text" value="Tap tempo"/>
  </ALIST>
  <DLIST>
    <D id="fader4_cc" value="119"/>
    <D id="min4_msb" value="10"/>
    <D id="max4_msb" value="100"/>
  </DLIST>
</vaxo>
PRESET

# 14-bit: every fader sends a pair; one above 95 has no controller for its fine part.
sed -e 's|value="12"/>|value="3"/>\n    <GLOBAL id="14bit_midi_toggle" value="1"/>|' \
    -e 's|<A id="fader1_cc" value="42"/>|<A id="fader1_cc_14b" value="7"/><A id="fader2_cc_14b" value="100"/><A id="max1_msb" value="64"/><A id="max1_lsb" value="8"/>|' \
    "Club night.preset" > "Fine.preset"

# Text of the PDF with every run of white space made one space.
pdf_text() { pdftotext "$1" - | tr -s ' \n\t' '   '; }

"$cli" sheet "Club night.preset" -o club.pdf || fail "sheet to a PDF answered $?"
text="$(pdf_text club.pdf)"
for expected in "Club night" "MIDI channel 12" "7-bit" "BANK A" "BANK D" "Kick" "Snare" "Cr?me" \
    "CC 42" "CC 17" "CC 119" "10–100" "0–127" "Note 60" "Note 15" "Tap tempo" "$(date +%Y-%m-%d)"; do
    grep -qF -- "$expected" <<<"$text" || fail "the PDF does not say \"$expected\": $text"
done
# The unit shows five characters: the rest of a long name is not on the sheet.
grep -qF "Snare drum" <<<"$text" && fail "the PDF shows more of a name than the unit does"
pdfinfo club.pdf | grep -q "^Pages: *1$" || fail "the sheet is not one page: $(pdfinfo club.pdf)"
pdfinfo club.pdf | grep -q "^Page size: *595.27[0-9]* x 841.8[0-9]* pts (A4)" || fail "the default paper is not A4"

"$cli" sheet "Fine.preset" -o fine.pdf --paper letter || fail "a 14-bit sheet answered $?"
text="$(pdf_text fine.pdf)"
for expected in "MIDI channel 3" "14-bit" "CC 7 / 39" "CC 100" "0–8200" "0–16383" "CC 12 / 44"; do
    grep -qF -- "$expected" <<<"$text" || fail "the 14-bit PDF does not say \"$expected\": $text"
done
grep -qF "CC 100 /" <<<"$text" && fail "a controller above 95 got a fine part"
pdfinfo fine.pdf | grep -q "^Page size: *612 x 792 pts (letter)" || fail "--paper letter is not Letter: $(pdfinfo fine.pdf)"

# A preset of the library by its name, and the factory configuration.
mkdir -p "$HOME/.config/MorrowHale/vaxo/Library/Presets/Live"
cp "Club night.preset" "$HOME/.config/MorrowHale/vaxo/Library/Presets/Live/Größe ×2.preset"
"$cli" sheet "Live/Größe ×2" -o library.pdf 2>/dev/null || fail "a library name answered $?"
grep -qF "Größe ×2" <<<"$(pdf_text library.pdf)" || fail "the library preset's name is not on its sheet"
"$cli" sheet --defaults -o factory.pdf --paper A4 || fail "--defaults answered $?"
grep -qF "CC 16" <<<"$(pdf_text factory.pdf)" || fail "the factory sheet lacks fader 1's CC 16"

# PNG at 150 dpi, both papers.
"$cli" sheet "Club night.preset" -o club.png || fail "sheet to a PNG answered $?"
[ "$(png_size club.png)" = "1240x1754" ] || fail "an A4 PNG is $(png_size club.png), not 1240x1754"
"$cli" sheet "Club night.preset" -o CLUB.PNG --paper letter || fail "sheet to a .PNG answered $?"
[ "$(png_size CLUB.PNG)" = "1275x1650" ] || fail "a Letter PNG is $(png_size CLUB.PNG), not 1275x1650"

# Wrong usage answers 2, a file that cannot be loaded or written 1; nothing is left behind.
expect_status()
{
    local want="$1"
    shift
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" = "$want" ] || fail "$* answered $got, not $want: $(cat "$work/err")"
    grep -q . "$work/err" || fail "$* said nothing on standard error"
}
expect_status 2 "$cli" sheet "Club night.preset" -o club.svg
expect_status 2 "$cli" sheet "Club night.preset" -o -
expect_status 2 "$cli" sheet "Club night.preset"
expect_status 2 "$cli" sheet "Club night.preset" -o x.pdf --paper a3
expect_status 2 "$cli" sheet -o x.pdf
expect_status 1 "$cli" sheet "No such preset" -o x.pdf
expect_status 1 "$cli" sheet "Club night.preset" -o "$work/no such folder/x.pdf"
mkdir folder.pdf
expect_status 1 "$cli" sheet "Club night.preset" -o folder.pdf
# A full disk is an error, never a success.
ln -s /dev/full full.pdf
expect_status 1 "$cli" sheet "Club night.preset" -o full.pdf
[ -e x.pdf ] && fail "a refused sheet left x.pdf behind"
"$cli" sheet --help | grep -q "usage: vaxo-cli sheet" || fail "sheet --help does not show its usage"

# The PDF library is loaded by the sheet command alone.
LD_DEBUG=files "$cli" syx --defaults -o factory.syx 2>"$work/loaded" || fail "syx answered $?"
grep -q "libcairo" "$work/loaded" && fail "vaxo-cli syx loads cairo"
LD_DEBUG=files "$cli" sheet --defaults -o loaded.pdf 2>"$work/loaded" || fail "sheet answered $?"
grep -q "libcairo" "$work/loaded" || fail "the sheet was drawn without cairo?"

# The editor leaves its PDF sheets to vaxo-cli-sheet and never links cairo; in the build folder a
# link beside it leads to the companion, as the folder of helper programs does once installed.
app="$build_dir/src/app/vaxo_artefacts/Release/vaxo"
if [ -x "$app" ]; then
    ldd "$app" | grep -q "libcairo" && fail "the editor links cairo"
    [ -x "$(dirname "$app")/vaxo-cli-sheet" ] || fail "no vaxo-cli-sheet beside the editor in the build folder"
fi

[ "$failures" = 0 ] || exit 1
echo "sheet_test: all passed"
