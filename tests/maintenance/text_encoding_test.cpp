// The judgement of a file's encoding: the quick weighing (the ASCII between
// blanks and signs weighed once for both readings) gives what weighing every
// character of both readings gives, and bytes that decide late in a big file
// decide it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "maintenance/import_source.h"
#include "maintenance/text_encoding.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "tests/support/temp_db.h"

using importing::Judgement;
using importing::TextEncoding;

namespace {

void expectSameJudgement(const std::string& bytes, const std::string& what) {
    const Judgement quick = importing::judgeEncoding(bytes);
    const Judgement full = importing::judgeEncodingInFull(bytes);
    EXPECT_EQ(quick.encoding, full.encoding) << what;
    EXPECT_EQ(quick.weight.score, full.weight.score) << what;
    EXPECT_EQ(quick.weight.forIt, full.weight.forIt) << what;
    EXPECT_EQ(quick.weight.against, full.weight.against) << what;
}

// Pieces of a shop's files in both encodings and of damaged ones: words and
// names, signs beside digits, hanzi as GBK and as UTF-8, GB18030's four-byte
// forms (whose second byte is a digit), kana, stray and cut-off lead bytes,
// controls, and the bytes from '0' up that a GBK trail byte may be.
const std::vector<std::string> kPieces = {
    "abc", "ABC", "Ab", "x", "Trading", "M\xC3\xBCller", "CAF\xC3\x89", "Dvo\xC5\x99\xC3\xA1k", "N\xC3\xBA\xC3\xB1" "ez",
    "12", "3", "0", "9", "12.50", "\xC2\xB0", "\xC2\xB1", "\xC3\x97", "\xC2\xA5",
    "\xBB\xAA\xB1\xB1", "\xD6\xBD", "\xB1\xB1\xBE\xA9\xD6\xBD\xD2\xB5", "\xA3\xAC", "\xA1\xA3",
    "\xE7\xBA\xB8", "\xE5\x8D\x8E\xE5\x8C\x97", "\xE3\x80\x81", "\xEF\xBC\x8C", "\xE3\x81\x82",
    "\x81\x30\x81\x30", "\x81\x30", "\x84\x31\xA4\x39", "\x80", "\xFF", "\xD6", "\xE7\xBA", "\xC3",
    ",", ",", " ", "\t", "-", "/", "(", ")", "\"", "'", "\x01", "\x1F", "\x7F",
    ":", "@", "[", "_", "~", "A", "z", "\r\n", "\n", "\n", "\r",
};

std::string mixture(std::mt19937& rng, std::size_t pieces, bool lineBreaks) {
    std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
    std::string s;
    for (std::size_t k = 0; k < pieces; ++k) {
        const std::string& p = kPieces[pick(rng)];
        if (!lineBreaks && (p.find('\n') != std::string::npos || p.find('\r') != std::string::npos)) continue;
        s += p;
    }
    return s;
}

}  // namespace

TEST(TextEncodingTest, TheQuickJudgementIsTheFullOne) {
    std::mt19937 rng(20040101);
    for (int t = 0; t < 3000; ++t) {
        const std::string s = mixture(rng, 1 + static_cast<std::size_t>(t % 60), true);
        expectSameJudgement(s, "mixture " + std::to_string(t));
        if (HasFailure()) return;
    }
    // Lines longer than a whole line is weighed at, among short ones and at the end.
    for (int t = 0; t < 6; ++t) {
        std::string s = mixture(rng, 40, true) + "\n" + mixture(rng, 90000, false);
        if (t % 2) s += "\n" + mixture(rng, 40, true);
        expectSameJudgement(s, "long line " + std::to_string(t));
    }
    // A long line is weighed in parts; where a part ends on a hanzi between
    // small letters (a European letter's bytes read as GBK), that hanzi is
    // weighed as its part's end.
    for (int every = 90; every < 110; ++every) {
        std::string s = "NO,NAME\n";
        for (int k = 0; k < 30000; ++k) s += k % every ? "ab\xE7\xBA\xB8" "cd" : ",";
        expectSameJudgement(s, "long line of words, a comma every " + std::to_string(every));
    }
}

// Megabytes of ASCII lines, and the one line that decides at the end: 纸 as
// GBK (D6 BD, which is well-formed UTF-8 too) or as UTF-8.
TEST(TextEncodingTest, BytesThatDecideLateInABigFileDecideIt) {
    testsupport::TempDir dir;
    std::string ascii = "NO,NAME,AMOUNT\n";
    for (int i = 0; i < 60000; ++i) ascii += "K" + std::to_string(10000 + i) + ",Shop Trading " + std::to_string(i % 97) + ",12.50\n";
    struct Case {
        std::string last;
        TextEncoding encoding;
    } cases[] = {{"\xD6\xBD", TextEncoding::Gb18030}, {"\xE7\xBA\xB8", TextEncoding::Utf8}};
    for (const Case& c : cases) {
        const std::string bytes = ascii + "K99999," + c.last + ",1\n";
        const Judgement judged = importing::judgeEncoding(bytes);
        EXPECT_EQ(judged.encoding, c.encoding);
        expectSameJudgement(bytes, "late " + c.last);
        const std::string path = dir.file("late.txt");
        mainttest::writeFile(path, bytes);
        auto source = importing::openTextSource(path, "late.txt");
        std::string last;
        long rows = 0;
        source->readRows("late.txt", [&](const importing::SourceRow& r) {
            ++rows;
            last = vb::textOf(r[1]);
        });
        EXPECT_EQ(rows, 60001);
        EXPECT_EQ(last, "纸");
    }
}
