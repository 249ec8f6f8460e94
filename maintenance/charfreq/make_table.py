#!/usr/bin/env python3
"""Writes maintenance/charfreq_table.inc: how often each hanzi occurs in
Chinese text, as a cost in bits (-log2 of its share among all characters of a
text that is half hanzi), one class per code point.

Source: the character weights of two Debian packages made for Chinese text
input, read from where Debian installs them:
  rime-data-pinyin-simp 0.0~git20230104.52b9c75-1
      /usr/share/rime-data/pinyin_simp.dict.yaml  (simplified text; weights
      of the single characters, summed over their readings)
  rime-essay 0.0~git20230204.e0519d0-1
      /usr/share/rime-data/essay.txt  (mostly traditional text)
A character's share is the larger of its share in the simplified weights and
an eighth of its share in the traditional ones: a mainland shop keeps some
traditional text (suppliers in Hong Kong or Taiwan), much less than
simplified.

Run after `apt-get install rime-data-pinyin-simp rime-essay`:
    python3 maintenance/charfreq/make_table.py > maintenance/charfreq_table.inc
"""
import collections
import math
import subprocess
import sys

SIMP = "/usr/share/rime-data/pinyin_simp.dict.yaml"
ESSAY = "/usr/share/rime-data/essay.txt"
FIRST, LAST = 0x3400, 0x9FFF       # CJK Extension A and the Unified Ideographs
ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUV"  # class k is ALPHABET[k]; 0: not in the sources
LOWEST, HIGHEST = 3, 26            # the cost classes a listed character gets
TRADITIONAL_SHARE = 1 / 8
HANZI_SHARE = 0.5


def version(package):
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                              capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def simplified_rows():
    """The columns of each entry of the simplified dictionary: text, reading, weight."""
    body = False
    with open(SIMP, encoding="utf-8") as f:
        for line in f:
            if line.startswith("..."):
                body = True
                continue
            if not body or line.startswith("#"):
                continue
            yield line.rstrip("\n").split("\t")


def simplified():
    weights = collections.Counter()
    for cols in simplified_rows():
        if len(cols) >= 3 and len(cols[0]) == 1 and cols[2].isdigit():
            weights[cols[0]] += int(cols[2])
    return weights


def traditional():
    weights = collections.Counter()
    with open(ESSAY, encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if len(cols) == 2 and len(cols[0]) == 1 and cols[1].isdigit():
                weights[cols[0]] += int(cols[1])
    return weights


def main():
    simp, trad = simplified(), traditional()
    simp_total, trad_total = sum(simp.values()), sum(trad.values())
    cost = {}
    for c in set(simp) | set(trad):
        share = max(simp[c] / simp_total, trad[c] / trad_total * TRADITIONAL_SHARE)
        # A character listed with weight 0 is still a listed one: the rarest class.
        bits = HIGHEST if share == 0 else -math.log2(HANZI_SHARE * share)
        cost[ord(c)] = min(HIGHEST, max(LOWEST, round(bits)))
    out = sys.stdout
    out.write("// Written by maintenance/charfreq/make_table.py from the Debian packages\n")
    out.write(f"// rime-data-pinyin-simp {version('rime-data-pinyin-simp')} and rime-essay {version('rime-essay')}.\n")
    out.write("// Do not edit: run the script again.\n")
    out.write(f"// The cost in bits of each code point from U+{FIRST:04X} to U+{LAST:04X}, one\n")
    out.write(f'// character of "{ALPHABET}" each, 0 where the sources hold none.\n')
    out.write(f"constexpr char32_t kHanziCostFirst = 0x{FIRST:04X};\n")
    out.write("constexpr const char* kHanziCosts =\n")
    row = []
    for cp in range(FIRST, LAST + 1):
        row.append(ALPHABET[cost.get(cp, 0)])
        if len(row) == 96 or cp == LAST:
            out.write('    "' + "".join(row) + '"\n')
            row = []
    out.write("    ;\n")
    out.write("// The listed characters beyond that range, and their cost.\n")
    out.write("constexpr struct { char32_t cp; unsigned char bits; } kHanziCostsBeyond[] = {\n")
    beyond = sorted(cp for cp in cost if not FIRST <= cp <= LAST)
    for k in range(0, len(beyond), 6):
        out.write("    " + " ".join(f"{{0x{cp:05X}, {cost[cp]}}}," for cp in beyond[k:k + 6]) + "\n")
    out.write("};\n")


if __name__ == "__main__":
    main()
