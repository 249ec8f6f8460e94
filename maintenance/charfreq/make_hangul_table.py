#!/usr/bin/env python3
"""Writes maintenance/hangul_table.inc: what tells Korean text in EUC-KR
(code page 949) from Chinese text in GB2312, where both use the same bytes.

The 2,350 Hangul syllables of KS X 1001 (EUC-KR bytes B0..C8, A1..FE) lie on
the same 25 x 94 grid of byte pairs as the first 2,350 hanzi of GB2312, so
one pair of bytes there reads as a syllable and as a hanzi. The table holds:
  - the cost in bits of each Hangul syllable U+AC00..U+D7A3 (-log2 of its
    share among the characters of a text that is half Hangul), from how
    often it occurs in the words of a Korean dictionary;
  - the pairs of grid places whose two syllables stand side by side in a
    Korean word;
  - the pairs of grid places whose two hanzi stand side by side in a Chinese
    word.
A grid place is (lead - 0xB0) * 94 + (trail - 0xA1); a pair of places a, b is
a * 2350 + b, written as the steps between the sorted pairs, each a number in
base 32, most significant first: digits "abcdefghijklmnopqrstuvwxyz!#$%&*"
for all but the last five bits, "0123456789ABCDEFGHIJKLMNOPQRSTUV" for those.

Source: Debian packages, read from where Debian installs them:
  hunspell-ko 0.7.92-1
      /usr/share/hunspell/ko.dic  (the word stems of the Korean hunspell
      dictionary, written in decomposed jamo; each stem counted once)
  rime-data-pinyin-simp 0.0~git20230104.52b9c75-1
      /usr/share/rime-data/pinyin_simp.dict.yaml  (simplified words)
  rime-essay 0.0~git20230204.e0519d0-1
      /usr/share/rime-data/essay.txt  (mostly traditional words)

Run after `apt-get install hunspell-ko rime-data-pinyin-simp rime-essay`:
    python3 maintenance/charfreq/make_hangul_table.py > maintenance/hangul_table.inc
"""
import collections
import math
import os
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_table  # noqa: E402  (the reading of the rime data and of package versions)

KO_DIC = "/usr/share/hunspell/ko.dic"
version = make_table.version
FIRST, LAST = 0xAC00, 0xD7A3
ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUV"  # class k is ALPHABET[k]; 0: not in the source
MORE = "abcdefghijklmnopqrstuvwxyz!#$%&*"  # the digits before the last
LOWEST, HIGHEST = 3, 26
HANGUL_SHARE = 0.5
LEADS, TRAILS = range(0xB0, 0xC9), range(0xA1, 0xFF)
PLACES = len(LEADS) * len(TRAILS)  # 2350


def place(ch, encoding):
    """The grid place of a character's two bytes in an encoding, else None."""
    try:
        b = ch.encode(encoding)
    except UnicodeEncodeError:
        return None
    if len(b) == 2 and b[0] in LEADS and b[1] in TRAILS:
        return (b[0] - LEADS.start) * len(TRAILS) + (b[1] - TRAILS.start)
    return None


def korean_words():
    with open(KO_DIC, encoding="utf-8") as f:
        next(f)  # the count of stems
        for line in f:
            word = unicodedata.normalize("NFC", line.split("/")[0].strip())
            if word and all(FIRST <= ord(c) <= LAST for c in word):
                yield word


def chinese_words():
    for cols in make_table.simplified_rows():
        yield cols[0]
    with open(make_table.ESSAY, encoding="utf-8") as f:
        for line in f:
            yield line.split("\t")[0]


def pairs(words, encoding):
    found = set()
    cache = {}
    for w in words:
        for a, b in zip(w, w[1:]):
            for c in (a, b):
                if c not in cache:
                    cache[c] = place(c, encoding)
            if cache[a] is not None and cache[b] is not None:
                found.add(cache[a] * PLACES + cache[b])
    return sorted(found)


def steps(values):
    out, last = [], 0
    for v in values:
        d, last = v - last, v
        digits = [ALPHABET[d & 31]]
        d >>= 5
        while d:
            digits.append(MORE[d & 31])
            d >>= 5
        out.append("".join(reversed(digits)))
    return "".join(out)


def write_string(out, name, text):
    out.write(f"constexpr const char* {name} =\n")
    for k in range(0, len(text), 96):
        out.write('    "' + text[k:k + 96] + '"\n')
    out.write("    ;\n")


def main():
    words = list(korean_words())
    counts = collections.Counter(c for w in words for c in w)
    total = sum(counts.values())
    costs = []
    for cp in range(FIRST, LAST + 1):
        n = counts[chr(cp)]
        costs.append(0 if n == 0 else min(HIGHEST, max(LOWEST, round(-math.log2(HANGUL_SHARE * n / total)))))
    korean = pairs(words, "euc-kr")
    chinese = pairs(chinese_words(), "gb2312")
    out = sys.stdout
    out.write("// Written by maintenance/charfreq/make_hangul_table.py from the Debian packages\n")
    out.write(f"// hunspell-ko {version('hunspell-ko')}, rime-data-pinyin-simp {version('rime-data-pinyin-simp')}\n")
    out.write(f"// and rime-essay {version('rime-essay')}. Do not edit: run the script again.\n")
    out.write(f"// The cost in bits of each Hangul syllable from U+{FIRST:04X} to U+{LAST:04X}, one\n")
    out.write(f'// character of "{ALPHABET}" each, 0 where the source holds none.\n')
    write_string(out, "kHangulCosts", "".join(ALPHABET[c] for c in costs))
    out.write(f"// The {len(korean)} pairs of grid places that stand side by side in Korean words.\n")
    write_string(out, "kKoreanPairs", steps(korean))
    out.write(f"// The {len(chinese)} pairs of grid places that stand side by side in Chinese words.\n")
    write_string(out, "kChinesePairs", steps(chinese))


if __name__ == "__main__":
    main()
