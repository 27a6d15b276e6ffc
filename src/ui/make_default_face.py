"""Makes the default sans-serif face compiled into vaxo from the system's DejaVu Sans.

    make_default_face.py REGULAR.ttf BOLD.ttf OUTPUT_FOLDER

writes VaxoSans-Regular.ttf, VaxoSans-Bold.ttf and VaxoSans-LICENSE.txt into OUTPUT_FOLDER.

Each face keeps only the characters of Latin-script text, the outlines, metrics and the 'kern'
pairs JUCE draws with, and its copyright and licence. JUCE measures, for every glyph it loads,
its kerning against every character of the face; with the few hundred characters kept here that
stays cheap, where the whole face's thousands made the first texts slow to draw. A changed font
may not keep its family's name under its licence, so the subset is named "Vaxo Sans".
"""

import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Vaxo Sans"

# Basic Latin, Latin-1 Supplement, Latin Extended-A and -B, Greek and Coptic, Cyrillic (names
# are typed in the user's own alphabet, even if the unit shows them as '?'), the general
# punctuation in use (dashes, quotes, bullet, ellipsis, per mille, single angle quotes), the euro
# and trade mark signs, and the replacement character.
CHARACTERS = ([*range(0x20, 0x7F), *range(0xA0, 0x250), *range(0x370, 0x400), *range(0x400, 0x530),
               *range(0x2010, 0x2028), *range(0x2030, 0x203B), 0x20AC, 0x2122, 0xFFFD])

# Only what JUCE reads: it lays text out with the 'kern' table and ignores OpenType layout.
DROPPED_TABLES = ["GSUB", "GPOS", "GDEF", "MATH", "FFTM"]

# Name table entries: the copyright notice, the full name, the version and the licence text.
COPYRIGHT, FULL_NAME, VERSION, LICENCE = 0, 4, 5, 13


def make_face(source, target, style):
    options = subset.Options()
    options.layout_features = []
    options.legacy_kern = True
    options.notdef_outline = True
    options.hinting = False  # JUCE reads unhinted outlines
    options.name_IDs = ["*"]  # the copyright and licence stay with every copy
    options.name_languages = ["*"]
    options.drop_tables += DROPPED_TABLES

    # The build's output stays the same from one run to the next.
    font = TTFont(source, recalcTimestamp=False)
    original = font["name"].getDebugName(FULL_NAME)
    version = font["name"].getDebugName(VERSION) or ""

    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=CHARACTERS)
    subsetter.subset(font)

    names = font["name"]
    full = FAMILY if style == "Regular" else f"{FAMILY} {style}"
    renamed = {
        1: FAMILY,
        2: style,
        3: f"{full}: a subset of {original} {version}".strip(),
        4: full,
        6: FAMILY.replace(" ", "") + ("" if style == "Regular" else f"-{style}"),
        10: f"A subset of {original} for vaxo, renamed as its licence asks of a changed font.",
    }
    for name_id in (*renamed, 16, 17):
        names.removeNames(nameID=name_id)
    for name_id, text in renamed.items():
        names.setName(text, name_id, 3, 1, 0x409)  # Windows, English
        names.setName(text, name_id, 1, 0, 0)  # Macintosh, English

    font.save(target)
    return names.getDebugName(COPYRIGHT), names.getDebugName(LICENCE)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2

    regular, bold, folder = argv[1:]
    os.makedirs(folder, exist_ok=True)
    copyright_notice, licence = make_face(regular, os.path.join(folder, "VaxoSans-Regular.ttf"), "Regular")
    make_face(bold, os.path.join(folder, "VaxoSans-Bold.ttf"), "Bold")

    with open(os.path.join(folder, "VaxoSans-LICENSE.txt"), "w", encoding="utf-8") as out:
        out.write(f"{FAMILY} is a subset of DejaVu Sans, renamed.\n\n{copyright_notice}\n\n{licence}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
