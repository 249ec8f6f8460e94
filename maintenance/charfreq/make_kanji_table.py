#!/usr/bin/env python3
"""Writes maintenance/kanji_table.inc: how often each of the commonest kanji
occurs in Japanese text, as a cost in bits on the scale of
maintenance/charfreq_table.inc (-log2 of its share among all characters of a
text that is half kanji).

Japanese writes some common kanji in forms Chinese text does not use (産,
辺, 広): weighed by the table of Chinese text alone, a Shift-JIS reading of
Japanese is charged as for rare hanzi, and a short Japanese file then reads
no better as Shift-JIS than as GB18030 gibberish ("旭産業" is "埉嶻嬈").
The Shift-JIS reading weighs a kanji by the likelier of the two tables.

Source: the Debian package kanjidic, read from where Debian installs it:
  kanjidic 2022.08.23
      /usr/share/edict/kanjidic  (EUC-JP; field F is a kanji's rank among
      the 2,500 commonest in Japanese newspapers)
A kanji of rank r is given the share 1 / (r * H) of the kanji of a text,
H being the sum of 1/r over the ranks (Zipf's law, which the frequencies of
kanji follow closely); kanji without a rank are left to the Chinese table.

Run after `apt-get install kanjidic`:
    python3 maintenance/charfreq/make_kanji_table.py > maintenance/kanji_table.inc
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_table  # noqa: E402  (the package versions and the scale of costs)

KANJIDIC = "/usr/share/edict/kanjidic"


def ranks():
    with open(KANJIDIC, encoding="euc_jp") as f:
        for line in f:
            if line.startswith("#"):
                continue
            cols = line.split(" ")
            for c in cols[2:]:
                if c.startswith("F") and c[1:].isdigit():
                    yield cols[0], int(c[1:])


def main():
    ranked = dict(ranks())
    harmonic = sum(1 / r for r in ranked.values())
    cost = {}
    for kanji, rank in ranked.items():
        bits = -math.log2(make_table.HANZI_SHARE / (rank * harmonic))
        cost[ord(kanji)] = min(make_table.HIGHEST, max(make_table.LOWEST, round(bits)))
    out = sys.stdout
    out.write("// Written by maintenance/charfreq/make_kanji_table.py from the Debian package\n")
    out.write(f"// kanjidic {make_table.version('kanjidic')}. Do not edit: run the script again.\n")
    out.write(f"// The cost in bits of the {len(cost)} commonest kanji in Japanese text, by code point.\n")
    out.write("constexpr struct { char32_t cp; unsigned char bits; } kKanjiCosts[] = {\n")
    points = sorted(cost)
    for k in range(0, len(points), 6):
        out.write("    " + " ".join(f"{{0x{cp:04X}, {cost[cp]}}}," for cp in points[k:k + 6]) + "\n")
    out.write("};\n")


if __name__ == "__main__":
    main()
