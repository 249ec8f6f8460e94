// The evidence for Korean: EUC-KR text read as GB18030 is whole text of
// common hanzi, since Korean syllables sit on the byte pairs of the
// commonest hanzi. Its walk weighs the pairs of bytes on that grid as
// syllables of Korean and as hanzi of Chinese, each by how common it is,
// and each two side by side by whether they form a word of either; a run
// that may be a Chinese name (a surname and one or two hanzi) does not
// speak for Korean. It gives up at the first pair that is no Korean text.
#include "maintenance/encoding_judgement.h"

#include <algorithm>
#include <cctype>

namespace importing::weighing {
namespace {

// What two characters side by side on the grid say, in bits: a pair of
// syllables of a Korean word speaks for Korean, a pair that forms none
// against it; a pair of hanzi of a Chinese word speaks for Chinese, one that
// forms none a little against it (names and new words form none too).
constexpr long kKoreanWord = 6, kNoKoreanWord = 2, kChineseWord = 6, kNoChineseWord = 1;
// The other characters that both readings make: the same sign or letter of
// another script in both, no more likely in one than in the other.
constexpr int kOtherCharacter = 14;
// Korean sets its words apart with blanks, Chinese writes its hanzi on: of
// the outside text's Korean names, one place between two syllables in nine
// holds a blank; of its Chinese, one place between two hanzi in four
// thousand (none in its names). A blank between two syllables says so
// much for Korean, in bits.
constexpr long kBlankBetweenSyllables = 9;
// The commonest surnames of mainland China. A Chinese name is a surname and
// a given name of one or two hanzi that form no word, and given names take
// hanzi that are rare in other text: such a name can read as two or three
// common Korean syllables of a Korean word.
constexpr std::string_view kCommonSurnames =
    "王李张刘陈杨黄赵吴周徐孙马朱胡郭何林高罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢"
    "姜崔钟谭陆汪范金石廖贾夏韦付傅方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱覃武戴孔汤庞樊兰殷施"
    "洪翟安颜倪严牛温芦季俞章鲁葛伍申尤毕聂柴焦向柳邢岳齐梅莫庄辛管祝左涂谷祁时舒耿牟卜路詹关苗凌费纪靳盛童"
    "欧甄项曲成游阳裴席卫查屈鲍位霍翁隋甘景单包司柏宁柯阮桂闵解强丛华车冉房边吉饶刁戚丘古米池滕晋苑邬臧畅宫"
    "来苟全褚廉简娄盖符奚穆党燕郎冀谈姬屠连郜晏栾郁商蒙计喻揭窦迟敖冷卓花艾蓝巩井练仲乐卞封原官衣楚佟栗匡宗"
    "应巫鞠桑荆岑胥和蔺云昌凤常皮康元平萧禹贝茅麻危骆支经裘缪乔尚阎";

// Whether a hanzi is one of those surnames.
bool commonSurname(char32_t c) {
    static const std::vector<char32_t> names = [] {
        std::vector<char32_t> out;
        char32_t cp;
        for (std::size_t i = 0; i < kCommonSurnames.size();) {
            i += utf8At(kCommonSurnames, i, cp);
            out.push_back(cp);
        }
        std::sort(out.begin(), out.end());
        return out;
    }();
    return std::binary_search(names.begin(), names.end(), c);
}

// KS X 1001 gives the signs of units a row of their own, A7 (㎜ ㎏ ㎾ ℓ Ω),
// which a text writes after a number, one sign to a quantity ("25㎜",
// "3 ㎏"). GBK's row A7 is Cyrillic: a Russian word read as EUC-KR is a run
// of unit signs glued together ("Мандалай" is "㎜㎽㏖㎑㎽㎋㎽㏁"), no text.
// Whether the pair at i is such a sign right after another.
bool unitSignsGlued(std::string_view s, std::size_t i) {
    return i >= 2 && byteAt(s, i) == 0xA7 && byteAt(s, i - 2) == 0xA7 && byteAt(s, i - 1) >= 0xA1;
}

}  // namespace

// How many bits the EUC-KR reading of bytes is likelier than their GB18030
// one, weighed over the characters of two bytes only (the rest is the same
// in both); nothing where the bytes hold no pair on the grid of Hangul, no
// two syllables side by side of a Korean word (what rare hanzi side by
// side may give, read as syllables), or are no Korean text: a byte pair
// that is no character of code page 949 or a private-use code in it, a
// GB18030 four-byte form, the euro sign 80, signs of units glued
// together. It stops at the first of those, so Chinese text soon gives up
// its walk.
std::optional<long> koreanEvidence(std::string_view s, KoreanWeighing weighing) {
    const PairTable& gb = gbTable();
    const PairTable& korean = koreanTable();
    const KoreanTables& tables = koreanTables();
    const HanziCosts& hanzi = hanziCosts();
    long evidence = 0;
    bool onGrid = false;
    std::size_t koreanWords = 0;
    // The run of characters on the grid that ends before the current one:
    // its length, its own evidence, whether it begins with a surname or
    // follows one off the grid.
    std::size_t run = 0;
    long runEvidence = 0;
    bool runSurname = false, afterSurname = false;
    int before = -1;           // the grid place of the character just before
    char32_t beforeGb = 0;     // and its GB18030 reading
    // A run that may be a Chinese name does not speak for Korean: a surname
    // and one or two hanzi more, or one or two after a surname off the grid.
    const auto endRun = [&] {
        const bool name = weighing != KoreanWeighing::Throughout &&
                          ((runSurname && (run == 2 || run == 3)) || (afterSurname && (run == 1 || run == 2)));
        // In doubt, a name speaks for Korean by what it has beyond the prior a
        // Korean file needs: "주문" read as "林巩" does, "丁磊" does not.
        const long beyond = weighing == KoreanWeighing::InDoubt ? std::max(runEvidence - kKoreanPrior, 0L) : 0L;
        evidence += name ? std::min(runEvidence, 0L) + beyond : runEvidence;
        run = 0;
        runEvidence = 0;
    };
    const std::size_t n = s.size();
    // Apart: whether blanks follow a run of syllables, and whether another
    // run followed them.
    bool blankAfterRun = false, apart = false;
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = byteAt(s, i);
        if (c < 0x80) {
            blankAfterRun = c == ' ' && (run > 0 || blankAfterRun);
            endRun();
            before = -1;
            beforeGb = 0;
            ++i;
            continue;
        }
        if (c == 0x80 || c == 0xFF || i + 1 >= n) return std::nullopt;
        const unsigned char d = byteAt(s, i + 1);
        if (d < 0x41 || d == 0x7F || d == 0xFF) return std::nullopt;
        const std::size_t at = PairTable::index(c, d);
        const char32_t asGb = gb.pairs[at], asKorean = korean.pairs[at];
        if (asGb == 0 || asKorean == 0 || privateUse(asKorean)) return std::nullopt;
        if (unitSignsGlued(s, i)) return std::nullopt;
        const int gbBits = ideograph(asGb) ? hanzi(asGb) : privateUse(asGb) ? kPrivateUse : kOtherCharacter;
        const int koreanBits = asKorean >= kFirstSyllable && asKorean <= kLastSyllable ? tables.syllable(asKorean)
                               : ideograph(asKorean)                                 ? hanzi(asKorean) + kHanjaInKorean
                                                                                     : kOtherCharacter;
        const int place = gridPlace(c, d);
        const bool syllable = asKorean >= kFirstSyllable && asKorean <= kLastSyllable;
        if ((weighing == KoreanWeighing::Apart || weighing == KoreanWeighing::Throughout) && (place < 0 || !syllable))
            return std::nullopt;
        if (place >= 0 && run == 0 && blankAfterRun) {
            apart = true;
            if (weighing == KoreanWeighing::Throughout) evidence += kBlankBetweenSyllables;
        }
        blankAfterRun = false;
        if (place < 0) {
            endRun();
            evidence += gbBits - koreanBits;
        } else {
            onGrid = true;
            if (run == 0) {
                runSurname = commonSurname(asGb);
                afterSurname = beforeGb != 0 && commonSurname(beforeGb);
            }
            ++run;
            runEvidence += gbBits - koreanBits;
            if (before >= 0) {
                const bool word = tables.koreanWord(before, place);
                koreanWords += word;
                if (!word && weighing == KoreanWeighing::InDoubt) return std::nullopt;
                runEvidence += word ? kKoreanWord : -kNoKoreanWord;
                runEvidence -= tables.chineseWord(before, place) ? kChineseWord : -kNoChineseWord;
            }
        }
        before = place;
        beforeGb = asGb;
        i += 2;
    }
    endRun();
    if (weighing == KoreanWeighing::Apart) return apart ? std::optional(evidence) : std::nullopt;
    if (weighing == KoreanWeighing::Throughout) return onGrid ? std::optional(evidence) : std::nullopt;
    if (!onGrid || koreanWords == 0) return std::nullopt;
    return evidence;
}

// Korean writes a unit's power or an index with KS X 1001's superscript and
// subscript digits (m², cm³, x₁), the bytes A9 F6..FE: GB18030 reads them
// as private-use codes, no text, and Big5 as common hanzi glued to the
// letter before them ("m/s²" is "m/s昌"), which Chinese does not write (no
// text of the outside text's Chinese in Big5 or GBK does).
bool koreanPowersBesideAscii(std::string_view s) {
    bool any = false;
    unsigned char before = 0;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = byteAt(s, i);
        if (c < 0x80) {
            before = c;
            ++i;
            continue;
        }
        if (c != 0xA9 || i + 1 >= s.size()) return false;
        const unsigned char d = byteAt(s, i + 1);
        const bool afterLetter = std::isalnum(before) || before == ')';
        if (d < 0xF6 || d > 0xFE || !afterLetter) return false;
        any = true;
        before = 0;
        i += 2;
    }
    return any;
}

// Korean writes units and signs with two rows of KS X 1001 that GB2312
// fills otherwise. Its Greek letters (μm, kΩ) sit on row A5, GB2312's
// katakana: GB18030 reads "μm" as "レm", a kana alone glued to a Latin
// letter, which no Japanese word in a Chinese text is. Its commonest signs
// of units and money (∞ ∴ ° ′ ″ ℃ Å ￠, A1C4..A1CB) are GB2312's operators of
// logic, sums and sets (∧ ∨ ∑ ∏ ∪ ∩ ∈ ∷), which no text writes alone;
// GBK writes Greek and such signs on rows of their own, so its Chinese
// holds neither. Whether every character of
// two bytes in s is one of those, alone between ASCII, a Greek letter glued
// to a letter or digit.
bool koreanSignsAmongAscii(std::string_view s) {
    const auto alnum = [&](std::size_t at) { return at < s.size() && std::isalnum(byteAt(s, at)); };
    bool any = false;
    for (std::size_t i = 0; i < s.size();) {
        if (byteAt(s, i) < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 >= s.size()) return false;
        const unsigned char c = byteAt(s, i), d = byteAt(s, i + 1);
        if ((i > 0 && byteAt(s, i - 1) >= 0x80) || (i + 2 < s.size() && byteAt(s, i + 2) >= 0x80)) return false;
        const bool greek = c == 0xA5 && ((d >= 0xC1 && d <= 0xD8) || (d >= 0xE1 && d <= 0xF8));
        const bool unit = c == 0xA1 && d >= 0xC4 && d <= 0xCB;
        if (!unit && !(greek && ((i > 0 && alnum(i - 1)) || alnum(i + 2)))) return false;
        any = true;
        i += 2;
    }
    return any;
}

}  // namespace importing::weighing
