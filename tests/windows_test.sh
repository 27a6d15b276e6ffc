#!/usr/bin/env bash
# The Windows build, proved under Wine. Cross-builds vaxo for 64-bit Windows (scripts/build-windows.sh,
# incremental after the first run) and then, each in a fresh 64-bit Wine prefix:
#   - vaxo-cli.exe gives the Linux build's bytes, verdicts and exit statuses, with Windows paths and
#     file names outside the ANSI code page, and reads a capture through standard input as bytes;
#   - the test program of the tests that open no window passes;
#   - vaxo.exe carries its icon twice (IDI_ICON1, IDI_ICON2: 16, 32, 48 px at 32 bits, 256 px PNG),
#     opens its 800 x 600 window on a bare X server, looks like the Linux build's window, is redrawn
#     after a click on bank B, an edit and Ctrl+Z as the Linux build's is, writes Init.preset under
#     the prefix's %APPDATA% and ends with status 0 when asked to close;
#   - the zip holds both programs, the read-me and the fonts' licence, the read-me names no other
#     file, and its vaxo-cli.exe runs;
#   - both programs carry a complete version resource, and vaxo.exe its application manifest;
#   - at 150 % scaling the window is drawn one and a half times as large and lies whole on screen;
#   - the installer installs silently into Program Files with a Start menu entry and its size in the
#     list of installed programs, registers .preset (and, asked to, .syx) to open with vaxo.exe and
#     puts vaxo-cli on the PATH when asked; the installed vaxo-cli.exe answers, and the silent
#     uninstaller removes the programs, the file types and the PATH entry, gives back what they
#     replaced and leaves the user's presets alone.
# Exits 77 with one line when the toolchain or Wine is not installed here.
set -u
# Wine spells Unix file names in Windows through the Unix locale's character set, so that without
# a UTF-8 locale (a machine with no LANG) a name such as "Ωμέγα λίστα.preset" cannot be opened; the
# Linux programs run in the same one. C.UTF-8 is in every Debian.
export LC_ALL=C.UTF-8
build_dir="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
source "$here/support/xvfb.sh"

skip()
{
    echo "SKIPPED: $*" >&2
    exit 77
}

needs="the Windows build and Wine (scripts/setup.sh test installs g++-mingw-w64-x86-64-posix, libz-mingw-w64-dev, wine, wine64, nsis, icoutils, imagemagick)"
for tool in x86_64-w64-mingw32-g++-posix wine wineserver winepath makensis wrestool icotool import compare; do
    command -v "$tool" >/dev/null || skip "Windows tests: $tool is not installed; they need $needs"
done

# The build; its own skip line (sources that cannot be fetched) is passed on as it is.
windows_dir="$build_dir/windows"
build_start=$SECONDS
build_output="$(bash "$root/scripts/build-windows.sh" "$windows_dir" 2>&1)"
case $? in
0) echo "Windows build: $((SECONDS - build_start)) s" ;;
77) skip "Windows tests: $(echo "$build_output" | sed -n 's/^SKIPPED: //p' | tail -n 1)" ;;
*)
    echo "$build_output" >&2
    fail "the Windows build failed"
    ;;
esac

windows_build="$windows_dir/vaxo"
cli_exe="$windows_build/src/cli/vaxo-cli.exe"
app_exe="$windows_build/src/app/vaxo_artefacts/Release/vaxo.exe"
tests_exe="$windows_build/tests/vaxo_core_tests.exe"
linux_cli="$build_dir/src/cli/vaxo-cli"
linux_app="$build_dir/src/app/vaxo_artefacts/Release/vaxo"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows_build/CMakeCache.txt")"
packages="$windows_build/packages"
zip="$packages/vaxo-$version-windows-x64.zip"
installer="$packages/vaxo-$version-windows-x64-setup.exe"
for file in "$cli_exe" "$app_exe" "$tests_exe" "$zip" "$installer" "$linux_cli" "$linux_app"; do
    [ -f "$file" ] || fail "not built: $file"
done

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
scratch="$(mktemp -d)"
prefixes=()
cleanup()
{
    local prefix
    for prefix in "${prefixes[@]}"; do
        WINEPREFIX="$prefix" wineserver -k 2>/dev/null
    done
    rm -rf "$scratch"
    stop_xvfb
}

# Wine needs a display for anything that initialises JUCE's GUI, the test program included.
start_xvfb
trap cleanup EXIT
"$build_dir/tests/xwindow" intern || fail "cannot intern the window-manager atoms"

# A fresh 64-bit prefix: a new Windows user profile with nothing installed.
new_prefix()
{
    export WINEPREFIX="$scratch/prefix-$1"
    prefixes+=("$WINEPREFIX")
    wine wineboot --init >/dev/null 2>&1 || fail "wineboot could not create a 64-bit prefix"
    wineserver -w
}

unix_path() { winepath -u "$1" 2>/dev/null; }
appdata() { unix_path "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')"; }

failures=0
check()
{
    local start=$SECONDS
    if ! "$@"; then
        failures=$((failures + 1))
    fi
    echo "    ($1: $((SECONDS - start)) s)"
}
problem()
{
    echo "FAILED: $*" >&2
    return 1
}

#---------------------------------------------------------------------------------------------------
new_prefix main
echo "Wine: $(wine --version 2>/dev/null), 64-bit prefix"

# Runs both builds of vaxo-cli with the same arguments in the same folder, standard input read from
# the file cli_input names (nothing unless set), and compares standard output byte for byte,
# standard error and the exit status.
cli_input=/dev/null
same_as_linux()
{
    local folder="$1"
    shift
    (cd "$folder" && wine "$cli_exe" "$@" <"$cli_input" >"$scratch/w.out" 2>"$scratch/w.err")
    local windows_status=$?
    (cd "$folder" && "$linux_cli" "$@" <"$cli_input" >"$scratch/l.out" 2>"$scratch/l.err")
    local linux_status=$?
    [ "$windows_status" -eq "$linux_status" ] || problem "vaxo-cli $*: exit status $windows_status on Windows, $linux_status on Linux" || return 1
    cmp -s "$scratch/w.out" "$scratch/l.out" || problem "vaxo-cli $*: standard output differs from the Linux build's ($(stat -c %s "$scratch/w.out") and $(stat -c %s "$scratch/l.out") bytes)" || return 1
    diff -q "$scratch/w.err" "$scratch/l.err" >/dev/null || problem "vaxo-cli $*: standard error differs: $(head -c 300 "$scratch/w.err")" || return 1
}

cli_checks()
{
    local fixtures="$root/tests/fixtures/presets" compared=0 preset
    same_as_linux "$fixtures" --version || return 1
    same_as_linux "$fixtures" syx --defaults || return 1
    [ "$(stat -c %s "$scratch/w.out")" -eq 190 ] || problem "syx --defaults gave $(stat -c %s "$scratch/w.out") bytes, expected 190" || return 1
    cp "$scratch/w.out" "$scratch/factory-stdout.syx"
    for preset in "$fixtures"/*.preset; do
        same_as_linux "$fixtures" syx "$(basename "$preset")" || return 1
        compared=$((compared + 1))
    done
    (cd "$fixtures" && same_as_linux . check ./*.preset) || return 1

    # A Windows path for the output, and a preset whose name the ANSI code page cannot spell.
    local greek="$scratch/Ωμέγα λίστα.preset"
    cp "$fixtures/factory.preset" "$greek"
    same_as_linux "$scratch" syx "$(basename "$greek")" || return 1
    wine "$cli_exe" syx --defaults -o 'C:\users\Public\factory.syx' >/dev/null 2>&1 || problem "syx -o C:\\users\\Public\\factory.syx failed" || return 1
    cmp -s "$(unix_path 'C:\users\Public\factory.syx')" "$scratch/factory-stdout.syx" || problem "the .syx file written to a C:\\ path differs from standard output" || return 1

    # A capture of four messages whose bytes a text-mode stream would change: a controller value
    # of 26 (0x1A, the end of a text file to the C runtime) and a note 13 at velocity 10 (CR LF),
    # through standard input and from a file whose name the ANSI code page cannot spell.
    local capture="$scratch/captura ñ.bin"
    printf '\xb0\x10\x1a\x90\x0d\x0a\x80\x0d\x0a\xb0\x11\x1a' >"$capture"
    cp "$fixtures/factory.preset" "$scratch/factory.preset"
    cli_input="$capture" same_as_linux "$scratch" explain factory.preset || return 1
    [ "$(grep -c . "$scratch/w.out")" -eq 4 ] || problem "explain of a capture of four messages through standard input printed: $(cat "$scratch/w.out")" || return 1
    same_as_linux "$scratch" explain factory.preset "$(basename "$capture")" || return 1
    [ "$(grep -c . "$scratch/w.out")" -eq 4 ] || problem "explain of \"$(basename "$capture")\" printed: $(cat "$scratch/w.out")" || return 1

    echo "vaxo-cli.exe: --version, syx --defaults (190 bytes), syx of $compared test presets and of a Greek file name, check of all, explain of a capture holding 0x1A and CR LF through standard input and as \"captura ñ.bin\": same bytes, messages and exit statuses as Linux; -o C:\\users\\Public\\factory.syx written"
}
check cli_checks

#---------------------------------------------------------------------------------------------------
# In a prefix of their own: the tests build the editor's main component, which writes Init.preset
# into %APPDATA% as the editor does, and the editor's first start below needs a profile without one.
unit_tests()
{
    new_prefix tests
    local log="$scratch/tests.log"
    (cd "$windows_build/tests" && wine "$tests_exe" --gtest_brief=1 >"$log" 2>&1)
    local status=$?
    local summary
    summary="$(grep -E '^\[==========\]|^\[  PASSED  \]' "$log" | tr '\n' ' ')"
    if [ "$status" -ne 0 ] || ! grep -q '^\[  PASSED  \]' "$log"; then
        grep -v '^ALSA lib' "$log" | tail -n 60 >&2
        problem "the Windows test program failed under Wine (status $status)"
        return 1
    fi
    echo "vaxo_core_tests.exe under Wine: $summary"
}
check unit_tests

#---------------------------------------------------------------------------------------------------
icon_resources()
{
    local listing name sizes
    listing="$(wrestool -l "$app_exe")"
    for name in IDI_ICON1 IDI_ICON2; do
        echo "$listing" | grep -q -- "--type=14 --name='$name'" || problem "vaxo.exe has no icon resource $name" || return 1
        wrestool -x --type=14 --name="$name" "$app_exe" >"$scratch/$name.ico"
        sizes="$(icotool -l "$scratch/$name.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\) --bit-depth=\([0-9]*\).*/\1x\2x\3/p' | tr '\n' ' ')"
        [ "$sizes" = "16x16x32 32x32x32 48x48x32 256x256x32 " ] || problem "$name holds $sizes, expected 16, 32, 48 and 256 px at 32 bits" || return 1
    done

    # Each image: a PNG must be the 256 px one (width in its header), any other a bitmap below it.
    local index image width pngs=0 images=0
    for index in $(echo "$listing" | sed -n 's/^--type=3 --name=\([0-9]*\) .*/\1/p'); do
        image="$scratch/icon-$index"
        wrestool -x --raw --type=3 --name="$index" "$app_exe" >"$image"
        images=$((images + 1))
        if [ "$(head -c 8 "$image" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]; then
            width="$(od -An -tu1 -j16 -N4 "$image" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')"
            [ "$width" -eq 256 ] || problem "icon image $index is a PNG of $width px" || return 1
            pngs=$((pngs + 1))
        else
            width="$(od -An -tu4 -j4 -N4 "$image" | tr -d ' ')"
            [ "$width" -lt 256 ] || problem "icon image $index is a $width px bitmap, not PNG" || return 1
        fi
    done
    [ "$images" -eq 8 ] && [ "$pngs" -eq 2 ] || problem "vaxo.exe holds $images icon images, $pngs of them PNG; expected 8 and 2" || return 1

    # vaxo-cli.exe wears the same icon.
    wrestool -x --type=14 --name=IDI_ICON1 "$cli_exe" >"$scratch/cli.ico" 2>/dev/null
    cmp -s "$scratch/cli.ico" "$scratch/IDI_ICON1.ico" || problem "vaxo-cli.exe does not carry the program's icon" || return 1
    echo "vaxo.exe resources: IDI_ICON1 and IDI_ICON2, each 16, 32, 48 px at 32 bits and 256 px as PNG; vaxo-cli.exe: the same icon"
}
check icon_resources

#---------------------------------------------------------------------------------------------------
# The version resource Explorer's Details tab shows: the numbers (product and file version
# MAJOR.MINOR.PATCH.0, the file type "application") and the texts.
version_resource()
{
    local exe="$1" name
    name="$(basename "$exe")"
    wrestool -x --raw --type=16 "$exe" >"$scratch/version.res" 2>/dev/null
    [ -s "$scratch/version.res" ] || problem "$name has no version resource" || return 1

    # The fixed part follows its signature 0xFEEF04BD: structure version, file version (two
    # words), product version (two words), flag mask, flags, system, file type.
    local words
    words="$(od -An -v -tx4 "$scratch/version.res" | tr -s ' ' '\n' | grep -v '^$' | grep -A9 -m1 '^feef04bd$' | tr '\n' ' ')"
    local major minor patch expected
    IFS=. read -r major minor patch <<<"$version"
    expected="$(printf 'feef04bd 00010000 %08x %08x %08x %08x 0000003f 00000000 00040004 00000001 ' \
        $((major << 16 | minor)) $((patch << 16)) $((major << 16 | minor)) $((patch << 16)))"
    [ "$words" = "$expected" ] || problem "$name's fixed version information is '$words', expected '$expected' (version $version.0, an application)" || return 1

    # Each text is its name, one or two NULs and its value, in UTF-16.
    local field value
    for field in "CompanyName=MorrowHale" "ProductName=vaxo" "ProductVersion=$version" "FileVersion=$version" \
        "OriginalFilename=$name" "LegalCopyright=Copyright © $release_year MorrowHale"; do
        value="$(KEY="${field%%=*}" perl -MEncode -0777 -ne \
            'print encode ("UTF-8", $1) if decode ("UTF-16LE", $_) =~ /\Q$ENV{KEY}\E\x00+([^\x00]*)/' "$scratch/version.res")"
        [ "$value" = "${field#*=}" ] || problem "$name's ${field%%=*} is '$value', expected '${field#*=}'" || return 1
    done
    echo "$name: version resource $version.0, an application, $value, original file name $name"
}

# The manifest Windows reads before vaxo.exe starts.
manifest()
{
    wrestool -x --raw --type=24 --name=1 "$app_exe" >"$scratch/manifest.xml" 2>/dev/null
    [ -s "$scratch/manifest.xml" ] || problem "vaxo.exe has no application manifest" || return 1
    local expected
    for expected in '>PerMonitorV2' 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
        '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' '<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>'; do
        tr -s ' \n' '  ' <"$scratch/manifest.xml" | grep -qF "$expected" || problem "vaxo.exe's manifest lacks $expected" || return 1
    done
    # Every file name goes through the system's wide calls: no code page is chosen for the program.
    ! grep -qi activeCodePage "$scratch/manifest.xml" || problem "vaxo.exe's manifest chooses a code page" || return 1
    echo "vaxo.exe manifest: per-monitor DPI awareness v2, common controls 6.0, Windows 7 to 11, no code page"
}

release_year="$(sed -n 's/^set(VAXO_RELEASE_DATE \([0-9]*\)-.*/\1/p' "$root/CMakeLists.txt")"
check version_resource "$app_exe"
check version_resource "$cli_exe"
check manifest

#---------------------------------------------------------------------------------------------------
# Waits up to a number of tenths of a second (30 s unless given) for a child process to end and
# sets exit_status to its status.
wait_for_exit()
{
    for _ in $(seq 1 "${2:-300}"); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$1" 2>/dev/null && return 1
    wait "$1"
    exit_status=$?
}

pictures="$windows_dir/pictures"

# What a user does in the window, one step at a time, and the picture after each: a click on bank
# B, a click on the MIDI channel's + (an edit), and Ctrl+Z. After a click the pointer rests on an
# empty place of the window, so that no control is shown under it and no tooltip opens. The
# keyboard is given to the window first, as a window manager does for the window clicked last.
user_steps=(bank-b edit undo)
pointer_away() { xdotool mousemove 1270 1010; }
do_step()
{
    case "$2" in
    bank-b) xdotool mousemove --window "$1" 115 76 click 1 mousemove --window "$1" 500 40 ;;
    edit) xdotool mousemove --window "$1" 418 66 click 1 mousemove --window "$1" 500 40 ;;
    # Bounded: a window the server never gives the keyboard to must fail this step, not hold it.
    undo)
        timeout 10 xdotool windowfocus --sync "$1"
        xdotool key ctrl+z
        ;;
    esac
}

# Takes pictures of a window until one differs from the picture before the step and the next two
# are the same (a repaint may come in parts), for up to 10 s; a window that is not redrawn never
# gets there.
picture_after_change()
{
    local window="$1" before="$2" after="$3" previous="$scratch/previous.png" same=0
    rm -f "$previous"
    for _ in $(seq 1 50); do
        if import -window "$window" "$after" 2>/dev/null &&
            [ "$(compare -metric AE "$before" "$after" null: 2>&1)" != 0 ]; then
            if [ -f "$previous" ] && [ "$(compare -metric AE "$previous" "$after" null: 2>&1)" = 0 ]; then
                same=$((same + 1))
                [ "$same" -eq 2 ] && return 0
            else
                same=0
            fi
            cp "$after" "$previous"
        fi
        sleep 0.2
    done
    return 1
}

# Takes the window through the user's steps; the pictures are NAME-STEP.png beside NAME.png. The
# third argument names the window in messages.
drive_window()
{
    local window="$1" name="$2" before="$pictures/$2.png" step
    for step in "${user_steps[@]}"; do
        do_step "$window" "$step"
        picture_after_change "$window" "$before" "$pictures/$name-$step.png" ||
            problem "the ${3:-$name} window showed no change within 10 s of the step '$step'; see $pictures" || return 1
        before="$pictures/$name-$step.png"
    done
}

# Pixels that differ between two pictures beyond 25 % of the colour range.
differing_pixels() { compare -metric AE -fuzz 25% "$1" "$2" "${3:-null:}" 2>&1; }

gui_checks()
{
    export WINEPREFIX="$scratch/prefix-main"
    mkdir -p "$pictures"
    local preset
    preset="$(appdata)/MorrowHale/vaxo/Library/Presets/Init.preset"
    [ -n "$preset" ] && [ ! -e "$preset" ] || problem "the fresh prefix already has $preset" || return 1

    pointer_away
    (cd "$scratch" && exec wine "$app_exe" >"$scratch/vaxo.log" 2>&1) &
    APP_PID=$!
    local window
    window="$(find_window '^vaxo$' 600)" || problem "no visible window titled vaxo appeared under Wine" || return 1
    local geometry
    geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
    [ "$geometry" = "800x600" ] || problem "the window's content is $geometry under Wine, expected 800x600" || return 1
    sleep 1
    import -window "$window" "$pictures/windows.png"
    drive_window "$window" windows Wine || return 1

    [ -f "$preset" ] || problem "Init.preset was not written under the prefix's %APPDATA% ($preset)" || return 1
    head -n 1 "$preset" | grep -q '^<?xml version="1.0" encoding="UTF-8"?>' || problem "Init.preset has no XML declaration" || return 1
    [ "$(grep -c 'id="' "$preset")" -eq 149 ] || problem "Init.preset does not hold all 149 parameters" || return 1

    # A request to end the program as Windows sends it (taskkill without /F, an installer closing
    # the programs it replaces): a WM_CLOSE to each of its top-level windows, the hidden ones
    # included; on a busy machine all of them are queued before the program handles the first. It
    # must end, with status 0, within 30 s.
    local asked
    asked=$(date +%s%N)
    wine taskkill /im vaxo.exe >/dev/null 2>&1 || problem "taskkill could not ask vaxo.exe to close" || return 1
    if ! wait_for_exit "$APP_PID" 300; then
        kill -9 "$APP_PID" 2>/dev/null
        wineserver -k 2>/dev/null
        wait "$APP_PID" 2>/dev/null
        APP_PID=
        problem "vaxo.exe was still running 30 s after it was asked to close (taskkill /im vaxo.exe); killed" || return 1
    fi
    local closing_ms=$((($(date +%s%N) - asked) / 1000000))
    APP_PID=
    [ "$exit_status" -eq 0 ] || problem "vaxo.exe ended with status $exit_status after the close request" || return 1

    # The Linux build's window, in the same state (a first start), on the same display.
    TEST_HOME="$scratch/home"
    mkdir -p "$TEST_HOME"
    pointer_away
    HOME="$TEST_HOME" XDG_CONFIG_HOME='' "$linux_app" >/dev/null 2>&1 &
    APP_PID=$!
    window="$(find_window '^vaxo$' 600)" || problem "the Linux build's window did not appear" || return 1
    sleep 1
    import -window "$window" "$pictures/linux.png"
    drive_window "$window" linux Linux || return 1
    "$build_dir/tests/xwindow" close "$window"
    wait_for_exit "$APP_PID"
    APP_PID=

    local same_preset="byte-identical to the Linux build's"
    if ! cmp -s "$preset" "$TEST_HOME/.config/MorrowHale/vaxo/Library/Presets/Init.preset"; then
        same_preset="not byte-identical to the Linux build's"
    fi

    # Same layout: every control in the same place. Text is drawn by each system's font renderer,
    # so letters differ by a few pixels; a control moved by a single pixel differs along all its
    # edges. Pixels count as different beyond 25 % of the colour range.
    local differing
    differing="$(differing_pixels "$pictures/linux.png" "$pictures/windows.png" "$pictures/difference.png")"
    local share=$((differing * 10000 / (800 * 600)))
    [ "$share" -lt 200 ] || problem "the Wine window differs from the Linux one in $differing pixels ($((share / 100)).$((share % 100)) %), more than fonts explain; see $pictures" || return 1

    # After each step the Wine window shows what the Linux one shows: it differs from it no more
    # than fonts explain, and less than from the Linux picture of the state before (an edit and
    # its undo differ in a few letters only, well within what fonts explain).
    local step before=windows linux_before=linux same previous steps_seen=""
    for step in "${user_steps[@]}"; do
        [ "$(differing_pixels "$pictures/$before.png" "$pictures/windows-$step.png")" -gt 0 ] ||
            problem "after the step '$step' the Wine window looks as before it" || return 1
        same="$(differing_pixels "$pictures/linux-$step.png" "$pictures/windows-$step.png" "$pictures/difference-$step.png")"
        previous="$(differing_pixels "$pictures/$linux_before.png" "$pictures/windows-$step.png")"
        [ $((same * 10000 / (800 * 600))) -lt 200 ] && [ "$same" -lt "$previous" ] ||
            problem "after the step '$step' the Wine window differs from the Linux one in $same pixels and from the Linux one before the step in $previous; see $pictures" || return 1
        steps_seen="$steps_seen, $step $same"
        before="windows-$step"
        linux_before="linux-$step"
    done

    echo "vaxo.exe under Wine: 800x600 window, Init.preset under %APPDATA% ($same_preset), exit status 0 $((closing_ms / 1000)).$(printf %03d $((closing_ms % 1000))) s after taskkill asked it to close; picture differs from Linux in $differing of 480000 pixels ($((share / 100)).$(printf %02d $((share % 100))) %, text only; pictures in $pictures); redrawn after each step as on Linux (pixels differing from Linux$steps_seen)"
}
check gui_checks

#---------------------------------------------------------------------------------------------------
# At 150 % scaling (144 dots per inch, as Windows' display settings set it) the window is drawn at
# one and a half times its size and opens whole on the screen, also where an earlier start at
# 100 % left it.
scaled_window()
{
    export WINEPREFIX="$scratch/prefix-main"
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
        problem "could not set the prefix's scaling to 150 %" || return 1
    # Read when the prefix next starts.
    wineserver -w

    pointer_away
    (cd "$scratch" && exec wine "$app_exe" >"$scratch/vaxo-scaled.log" 2>&1) &
    APP_PID=$!
    local window screen_width screen_height
    window="$(find_window '^vaxo$' 600)" || problem "no window titled vaxo appeared at 150 %" || return 1
    read -r screen_width screen_height < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
    wine taskkill /im vaxo.exe >/dev/null 2>&1
    wait_for_exit "$APP_PID" 300 || { kill -9 "$APP_PID" 2>/dev/null; wineserver -k 2>/dev/null; }
    APP_PID=

    [ "$WIDTH" -ge 1199 ] && [ "$WIDTH" -le 1201 ] && [ "$HEIGHT" -ge 899 ] && [ "$HEIGHT" -le 901 ] ||
        problem "at 150 % the window's content is ${WIDTH}x$HEIGHT pixels, expected 1200x900" || return 1
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_width" ] && [ $((Y + HEIGHT)) -le "$screen_height" ] ||
        problem "at 150 % the window (${WIDTH}x$HEIGHT at $X,$Y) does not lie whole on the ${screen_width}x$screen_height screen" || return 1
    echo "vaxo.exe at 150 %: ${WIDTH}x$HEIGHT pixels at $X,$Y, whole on the ${screen_width}x$screen_height screen"
}
check scaled_window

#---------------------------------------------------------------------------------------------------
zip_checks()
{
    local listing expected
    listing="$(cmake -E tar tf "$zip" | sort | tr '\n' ' ')"
    expected="vaxo-$version-windows-x64/ vaxo-$version-windows-x64/README.txt vaxo-$version-windows-x64/vaxo-cli.exe vaxo-$version-windows-x64/vaxo.exe "
    if grep -q "VAXO_HAS_MONTSERRAT 1" "$windows_build/src/ui/asset_config/EmbeddedFonts.h" 2>/dev/null; then
        expected="vaxo-$version-windows-x64/ vaxo-$version-windows-x64/OFL-Montserrat.txt vaxo-$version-windows-x64/README.txt vaxo-$version-windows-x64/vaxo-cli.exe vaxo-$version-windows-x64/vaxo.exe "
    fi
    [ "$listing" = "$expected" ] || problem "the zip holds: $listing" || return 1
    mkdir -p "$scratch/unzipped"
    (cd "$scratch/unzipped" && cmake -E tar xf "$zip") || problem "the zip cannot be unpacked" || return 1
    # The read-me names no file that is not beside it (programs and texts; a .preset or .syx it
    # names is the user's).
    local named missing=""
    for named in $(grep -oE '[A-Za-z0-9_.-]+\.(exe|txt|dll)\b' "$scratch/unzipped/vaxo-$version-windows-x64/README.txt" | sort -u); do
        [ -f "$scratch/unzipped/vaxo-$version-windows-x64/$named" ] || missing="$missing $named"
    done
    [ -z "$missing" ] || problem "the zip's README.txt names files the zip does not hold:$missing" || return 1

    local answer
    answer="$(wine "$scratch/unzipped/vaxo-$version-windows-x64/vaxo-cli.exe" --version 2>/dev/null | tr -d '\r')"
    [ "$answer" = "$version" ] || problem "vaxo-cli.exe from the zip answers '$answer'" || return 1
    echo "$(basename "$zip"): $(echo "$listing" | wc -w) entries, every file its README.txt names among them, its vaxo-cli.exe answers $answer"
}
check zip_checks

#---------------------------------------------------------------------------------------------------
# The value of a registry entry (its default value without a name), as `reg query` prints it.
reg_value()
{
    local query=(/ve)
    [ $# -eq 2 ] && query=(/v "$2")
    wine reg query "$1" "${query[@]}" 2>/dev/null | tr -d '\r' | sed -n 's/^    .*    REG_[A-Z_]*    //p'
}

installer_checks()
{
    new_prefix installer
    local key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\vaxo'
    local environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
    local classes='HKLM\Software\Classes'
    local windows_folder='C:\Program Files\MorrowHale\vaxo'

    # What was there before, which the uninstaller must give back as it was: .syx opened by
    # another program, and a PATH with an entry that begins as the program's folder does.
    wine reg add "$classes\\.syx" /ve /d OtherTool.syx /f >/dev/null 2>&1
    local path_before
    path_before="$(reg_value "$environment" Path);$windows_folder-tools"
    wine reg add "$environment" /v Path /t REG_EXPAND_SZ /d "$path_before" /f >/dev/null 2>&1
    [ "$(reg_value "$environment" Path)" = "$path_before" ] || problem "could not set the prefix's PATH" || return 1

    # Silently, with the choices that are not ticked unless asked for: .syx files and the PATH.
    wine "$installer" /S /SYX /PATH >/dev/null 2>&1 || problem "the silent install failed" || return 1
    wineserver -w

    local folder start_menu
    folder="$(unix_path "$windows_folder")"
    start_menu="$(unix_path 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')/vaxo.lnk"
    local file
    for file in vaxo.exe vaxo-cli.exe README.txt Uninstall.exe; do
        [ -f "$folder/$file" ] || problem "the installer put no $file into $windows_folder" || return 1
    done
    [ -f "$start_menu" ] || problem "no Start menu entry vaxo.lnk" || return 1
    [ "$(reg_value "$key" DisplayVersion)" = "$version" ] || problem "no entry in the list of installed programs" || return 1
    local answer
    answer="$(wine "$windows_folder\\vaxo-cli.exe" --version 2>/dev/null | tr -d '\r')"
    [ "$answer" = "$version" ] || problem "the installed vaxo-cli.exe answers '$answer'" || return 1

    # The installed size, in KiB as the list of installed programs expects it.
    local size bytes
    size="$(reg_value "$key" EstimatedSize)"
    bytes="$(find "$folder" -type f -printf '%s\n' | awk '{ total += $1 } END { print total }')"
    [ -n "$size" ] && [ $((size)) -ge $((bytes / 1024 - 8)) ] && [ $((size)) -le $((bytes / 1024 + 8)) ] ||
        problem "the uninstall entry states an installed size of '$size' KiB for $bytes bytes" || return 1

    # A double-click on a .preset or .syx file runs vaxo.exe "FILE", shown with the program's icon.
    local extension type
    for extension in preset syx; do
        type="$(reg_value "$classes\\.$extension")"
        [ "$type" = "MorrowHale.vaxo.$extension" ] || problem ".$extension files are of the type '$type'" || return 1
        [ "$(reg_value "$classes\\$type\\shell\\open\\command")" = "\"$windows_folder\\vaxo.exe\" \"%1\"" ] ||
            problem "$type opens with: $(reg_value "$classes\\$type\\shell\\open\\command")" || return 1
        [ "$(reg_value "$classes\\$type\\DefaultIcon")" = "$windows_folder\\vaxo.exe,0" ] ||
            problem "$type shows the icon: $(reg_value "$classes\\$type\\DefaultIcon")" || return 1
    done

    # A double-click is the shell's "open" (ShellExecute, as start does): vaxo.exe starts with the
    # file's path, spaces and all, as its one argument.
    local opened='C:\users\Public\My set.preset' proc started=""
    cp "$root/tests/fixtures/presets/factory.preset" "$(unix_path 'C:\users\Public')/My set.preset"
    wine start "$opened" >/dev/null 2>&1 || problem "the shell could not open $opened" || return 1
    for _ in $(seq 1 200); do
        for proc in /proc/[0-9]*; do
            [ "$(tr '\0' '\n' 2>/dev/null <"$proc/cmdline")" = "$windows_folder\vaxo.exe"$'\n'"$opened" ] && started=yes
        done
        [ -n "$started" ] && break
        sleep 0.1
    done
    wine taskkill /im vaxo.exe >/dev/null 2>&1
    wineserver -w
    [ -n "$started" ] || problem "opening $opened from the shell did not start vaxo.exe with it as its argument" || return 1

    # The folder joins the PATH once, and a command prompt started afterwards finds vaxo-cli.
    [ "$(reg_value "$environment" Path)" = "$path_before;$windows_folder" ] ||
        problem "the PATH after the install is $(reg_value "$environment" Path)" || return 1
    answer="$(wine cmd /c vaxo-cli --version 2>/dev/null | tr -d '\r')"
    [ "$answer" = "$version" ] || problem "vaxo-cli --version in a new command prompt answers '$answer'" || return 1

    # The user's presets, which the uninstaller must leave alone.
    local presets
    presets="$(appdata)/MorrowHale/vaxo/Library/Presets"
    mkdir -p "$presets"
    echo '<vaxo/>' >"$presets/Mine.preset"

    # The uninstaller copies itself elsewhere and runs from there; wineserver -w waits for it.
    wine "$windows_folder\\Uninstall.exe" /S >/dev/null 2>&1 || problem "the silent uninstall failed" || return 1
    wineserver -w
    [ ! -e "$folder" ] || problem "the uninstaller left files in $folder" || return 1
    [ ! -e "$start_menu" ] || problem "the uninstaller left the Start menu entry" || return 1
    ! wine reg query "$key" >/dev/null 2>&1 || problem "the uninstaller left the entry in the list of installed programs" || return 1
    [ -f "$presets/Mine.preset" ] || problem "the uninstaller removed the user's presets" || return 1
    ! wine reg query "$classes\\.preset" >/dev/null 2>&1 || problem "the uninstaller left .preset registered" || return 1
    [ "$(reg_value "$classes\\.syx")" = OtherTool.syx ] || problem "after the uninstall .syx files are of the type '$(reg_value "$classes\\.syx")'" || return 1
    for type in MorrowHale.vaxo.preset MorrowHale.vaxo.syx; do
        ! wine reg query "$classes\\$type" >/dev/null 2>&1 || problem "the uninstaller left the file type $type" || return 1
    done
    [ "$(reg_value "$environment" Path)" = "$path_before" ] ||
        problem "the PATH after the uninstall is $(reg_value "$environment" Path), before the install it was $path_before" || return 1
    echo "$(basename "$installer") /S /SYX /PATH: installed into $windows_folder with a Start menu entry and a size of $((size)) KiB, installed vaxo-cli.exe answers $answer, also from a new command prompt through the PATH; .preset and .syx open with vaxo.exe \"%1\", and the shell opens \"$opened\" so; Uninstall.exe /S removed programs, entry, shortcut, both file types and the PATH entry, gave .syx back to its program, kept the PATH's other entries and the user's presets"
}
check installer_checks

[ "$failures" -eq 0 ] || fail "$failures of the Windows checks failed"
