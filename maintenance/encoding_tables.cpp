// The tables the judgement of an encoding reads: the characters of the
// double-byte encodings, decoded once through iconv, the cost in bits of
// each hanzi by its frequency in Chinese text, of the commonest kanji in
// Japanese text and of each Hangul syllable in Korean text, with the pairs of them that form words, and the pairs of
// hanzi of Chinese words (all written by the scripts in maintenance/charfreq/
// from Debian packages).
#include "maintenance/encoding_judgement.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace importing::weighing {

char32_t CharConverter::operator()(const char* bytes, std::size_t n) {
    if (!ok()) return 0;
    char in[4];
    for (std::size_t k = 0; k < n; ++k) in[k] = bytes[k];
    unsigned char out[8];
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    std::size_t inLeft = n, outLeft = sizeof out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &ip, &inLeft, &op, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
        sizeof out - outLeft != 4)
        return 0;
    return char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
}

PairTable::PairTable(const char* encoding) {
    CharConverter conv(encoding);
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char c = static_cast<char>(b);
        singles[std::size_t(b)] = conv(&c, 1);
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const char b[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            pairs[index(lead, trail)] = conv(b, 2);
        }
}

const PairTable& gbTable() {
    static const PairTable table = [] {
        PairTable t("GB18030");
        t.singles[0x80] = 0x20AC;
        t.fourByte = true;
        return t;
    }();
    return table;
}
// Code page 950, and on the pairs it leaves empty Big5-HKSCS's: the Hong
// Kong characters of names and places (脷 in 鴨脷洲, 邨), which Windows writes
// in Hong Kong beside the same Big5. Where both give a pair, 950's holds
// (its euro sign and box drawing).
const PairTable& big5Table() {
    static const PairTable table = [] {
        PairTable t("CP950");
        const PairTable hongKong("BIG5-HKSCS");
        for (std::size_t k = 0; k < t.pairs.size(); ++k)
            if (t.pairs[k] == 0) t.pairs[k] = hongKong.pairs[k];
        return t;
    }();
    return table;
}
const PairTable& shiftJisTable() {
    static const PairTable table("CP932");
    return table;
}
const PairTable& koreanTable() {
    static const PairTable table("CP949");
    return table;
}
const PairTable& windows1252Table() {
    static const PairTable table("CP1252");
    return table;
}

namespace {
#include "maintenance/charfreq_table.inc"
#include "maintenance/hangul_table.inc"
#include "maintenance/word_pairs.inc"
#include "maintenance/kanji_table.inc"

constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

// Numbers written as the steps between them in base 32 (see the scripts
// that write them), each given to add in turn.
template <class Add>
void eachStep(const char* steps, Add add) {
    constexpr std::string_view more = "abcdefghijklmnopqrstuvwxyz!#$%&*";
    std::size_t at = 0, value = 0;
    for (const char* c = steps; *c; ++c) {
        if (const std::size_t d = more.find(*c); d != std::string_view::npos) {
            value = value * 32 + d;
            continue;
        }
        at += value * 32 + kDigits.find(*c);
        value = 0;
        add(at);
    }
}

// The pairs of grid places, as a set.
std::vector<bool> gridPairs(const char* steps) {
    std::vector<bool> set(kGridPlaces * kGridPlaces);
    eachStep(steps, [&](std::size_t at) { set[at] = true; });
    return set;
}

// The pairs of hanzi of Chinese words, by their number (see the script).
constexpr char32_t kWordPairFirst = 0x4E00, kWordPairLast = 0x9FFF, kWordPairSpan = 0x5200;
}  // namespace

bool chineseWordPair(char32_t a, char32_t b) {
    static const std::vector<std::uint32_t> pairs = [] {
        std::vector<std::uint32_t> out;
        eachStep(kWordPairs, [&](std::size_t at) { out.push_back(static_cast<std::uint32_t>(at)); });
        return out;
    }();
    if (a < kWordPairFirst || a > kWordPairLast || b < kWordPairFirst || b > kWordPairLast) return false;
    return std::binary_search(pairs.begin(), pairs.end(), (a - kWordPairFirst) * kWordPairSpan + (b - kWordPairFirst));
}

HanziCosts::HanziCosts() {
    std::size_t k = 0;
    for (const char* c = kHanziCosts; *c; ++c, ++k) costs_[k] = static_cast<unsigned char>(kDigits.find(*c));
    for (const auto& b : kHanziCostsBeyond) beyond_.emplace_back(b.cp, b.bits);
}

int HanziCosts::operator()(char32_t c) const {
    if (c >= kHanziCostFirst && c - kHanziCostFirst < costs_.size()) {
        const int bits = costs_[c - kHanziCostFirst];
        return bits ? bits : kUnlistedIdeograph;
    }
    for (const auto& [cp, bits] : beyond_)
        if (cp == c) return bits;
    return kUnlistedIdeograph;
}

const HanziCosts& hanziCosts() {
    static const HanziCosts costs;
    return costs;
}

std::optional<int> japaneseKanjiCost(char32_t c) {
    const auto* end = std::end(kKanjiCosts);
    const auto* at = std::lower_bound(std::begin(kKanjiCosts), end, c, [](const auto& k, char32_t cp) { return k.cp < cp; });
    if (at == end || at->cp != c) return std::nullopt;
    return at->bits;
}

KoreanTables::KoreanTables() : korean(gridPairs(kKoreanPairs)), chinese(gridPairs(kChinesePairs)) {
    std::size_t k = 0;
    for (const char* c = kHangulCosts; *c && k < costs_.size(); ++c, ++k)
        costs_[k] = static_cast<unsigned char>(kDigits.find(*c));
}

const KoreanTables& koreanTables() {
    static const KoreanTables tables;
    return tables;
}

}  // namespace importing::weighing
