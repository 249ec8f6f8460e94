#!/usr/bin/env python3
"""Writes maintenance/word_pairs.inc: the pairs of hanzi that stand side by
side in common Chinese words, simplified and traditional.

Big5 text of a few hanzi read as GBK is hanzi too, and often common enough
ones; what it seldom is, is words: the hanzi of "整潔" read as GBK are
"俱稀". So two hanzi side by side that form a word in one reading and none
in the other tell the readings apart where single characters do not.

A pair of hanzi a, b of the Unified Ideographs U+4E00..U+9FFF is the number
(a - 0x4E00) * 0x5200 + (b - 0x4E00), written as the steps between the
sorted numbers, as maintenance/charfreq/make_hangul_table.py writes its
pairs.

Source: Debian packages, read from where Debian installs them:
  rime-data-pinyin-simp 0.0~git20230104.52b9c75-1
      /usr/share/rime-data/pinyin_simp.dict.yaml  (simplified words, all)
  rime-essay 0.0~git20230204.e0519d0-1
      /usr/share/rime-data/essay.txt  (mostly traditional words; those of
      weight MIN_WEIGHT at least, for the rarer ones are mostly phrases
      whose pairs any two hanzi might form)

Run after `apt-get install rime-data-pinyin-simp rime-essay`:
    python3 maintenance/charfreq/make_word_pairs.py > maintenance/word_pairs.inc
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_table  # noqa: E402  (the reading of the rime data and of package versions)
import make_hangul_table  # noqa: E402  (the writing of steps)

FIRST, LAST = 0x4E00, 0x9FFF
SPAN = 0x5200
MIN_WEIGHT = 300


def words():
    for cols in make_table.simplified_rows():
        yield cols[0]
    with open(make_table.ESSAY, encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if len(cols) == 2 and cols[1].isdigit() and int(cols[1]) >= MIN_WEIGHT:
                yield cols[0]


def main():
    found = set()
    for w in words():
        for a, b in zip(w, w[1:]):
            if FIRST <= ord(a) <= LAST and FIRST <= ord(b) <= LAST:
                found.add((ord(a) - FIRST) * SPAN + (ord(b) - FIRST))
    pairs = sorted(found)
    out = sys.stdout
    version = make_table.version
    out.write("// Written by maintenance/charfreq/make_word_pairs.py from the Debian packages\n")
    out.write(f"// rime-data-pinyin-simp {version('rime-data-pinyin-simp')} and rime-essay {version('rime-essay')}.\n")
    out.write("// Do not edit: run the script again.\n")
    out.write(f"// The {len(pairs)} pairs of hanzi that stand side by side in Chinese words.\n")
    make_hangul_table.write_string(out, "kWordPairs", make_hangul_table.steps(pairs))


if __name__ == "__main__":
    main()
