// The readings a question about a file's encoding offers: the two in doubt,
// and a third only where it is not the less likely than the weaker of them
// by the margin or more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "maintenance/encoding_decision.h"
#include "maintenance/encoding_judgement.h"
#include "maintenance/text_encoding.h"

namespace w = importing::weighing;

// Two hanzi in UTF-8 whose bytes after the first are A1..BF read whole in
// GB18030 and in Big5 as well; among them are texts in doubt between UTF-8
// and GB18030 whose Big5 reading is believable and behind the weaker of the
// two by the margin exactly, and by one bit less.
TEST(ReadingsMarginTest, AThirdReadingIsOfferedOnlyWithinTheMargin) {
    std::vector<std::string> hanzi;
    for (int lead = 0xE4; lead <= 0xE9; ++lead)
        for (int b = 0xA1; b <= 0xBF; ++b)
            for (int c = 0xA1; c <= 0xBF; ++c) hanzi.push_back(std::string{char(lead), char(b), char(c)});
    int atMargin = 0, within = 0;
    std::uint32_t x = 12345;
    const auto next = [&] {
        x = x * 1103515245u + 12345u;
        return hanzi[(x >> 8) % hanzi.size()];
    };
    for (int k = 0; k < 400000 && (atMargin < 3 || within < 3); ++k) {
        const std::string text = next() + next();
        const importing::Judgement j = importing::judgeEncoding(text);
        if (j.doubt != importing::Doubt::Close) continue;
        const importing::Plausibility big5 = w::weigh(text, w::Reading::Big5);
        if (!big5.plausible() || big5.suspicious()) continue;
        const long weaker = std::min(w::weigh(text, w::Reading::Utf8).score, w::weigh(text, w::Reading::Gb18030).score);
        const long behind = weaker - big5.score;
        if (behind != importing::kEncodingMargin && behind != importing::kEncodingMargin - 1) continue;
        const auto readings = importing::believableReadings(text, j.doubt);
        EXPECT_EQ(readings.size(), behind == importing::kEncodingMargin ? 2u : 3u) << text << " behind by " << behind;
        ++(behind == importing::kEncodingMargin ? atMargin : within);
    }
    EXPECT_GE(atMargin, 3);
    EXPECT_GE(within, 3);
}
