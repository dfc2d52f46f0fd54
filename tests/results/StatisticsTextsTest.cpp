#include "results/StatisticsTexts.h"

#include "ResultsTestText.h"

#include <gtest/gtest.h>

#include <optional>

namespace tess {
namespace {

using test::Comma;
using test::Point;

// Texts of a statistics run, "-" for an edit left as it is (no text) and "" for an emptied one.
struct Expected {
    const char *total, *count, *mean, *effective, *table;
};

QString shown(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("-");
}

ChannelStatistics counted(double total, uint32_t count, double mean)
{
    ChannelStatistics s;
    s.ran = true;
    s.pixelTotal = total;
    s.counted = true;
    s.cellCount = count;
    s.meanCellSize = mean;
    if (mean != 0)
        s.effectiveCells = static_cast<long double>(total) / static_cast<long double>(mean);
    return s;
}

ChannelStatistics fixed(double total, std::optional<double> mean)
{
    ChannelStatistics s;
    s.ran = true;
    s.pixelTotal = total;
    s.meanCellSize = mean;
    if (mean && *mean != 0)
        s.effectiveCells = static_cast<long double>(total) / static_cast<long double>(*mean);
    return s;
}

// The one place the numbers of a run become the texts of the edits, the results cell, the records
// and the batch command's output, in both decimal separators.
TEST(StatisticsTexts, NumbersToTextsInBothSeparators)
{
    struct Case {
        const char *what;
        ChannelStatistics statistics;
        QChar separator;
        Expected expected;
    };
    const Case cases[] = {
        {"not run", ChannelStatistics{}, Point, {"-", "-", "-", "-", "-"}},
        {"counted", counted(17, 3, 16.0 / 3), Point, {"17", "3", "5.33333333333333", "3.1875", "3.188"}},
        {"counted", counted(17, 3, 16.0 / 3), Comma, {"17", "3", "5,33333333333333", "3,1875", "3,188"}},
        {"no cell in range", counted(17, 0, 0), Comma, {"17", "0", "0", "", "-"}},
        {"fixed mean", fixed(1150, 57.5), Point, {"1150", "-", "-", "20", "20.000"}},
        {"fixed mean", fixed(1150, 57.5), Comma, {"1150", "-", "-", "20", "20,000"}},
        {"fixed mean not read", fixed(1150, std::nullopt), Point, {"1150", "-", "-", "-", "-"}},
        {"fixed mean 0", fixed(1150, 0.0), Point, {"1150", "-", "-", "", "-"}},
        {"scientific table text", counted(123456, 10, 10), Comma, {"123456", "10", "10", "12345,6", "1,235E004"}},
        {"tiny fixed mean", fixed(5, 2.5e-308), Point, {"5", "-", "-", "2E308", "2E308"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " with '" << char(c.separator.unicode()) << "'");
        const StatisticsTexts texts = statisticsTexts(c.statistics, c.separator);
        EXPECT_EQ(shown(texts.totalText), QString::fromLatin1(c.expected.total));
        EXPECT_EQ(shown(texts.countText), QString::fromLatin1(c.expected.count));
        EXPECT_EQ(shown(texts.meanText), QString::fromLatin1(c.expected.mean));
        EXPECT_EQ(shown(texts.effectiveText), QString::fromLatin1(c.expected.effective));
        EXPECT_EQ(shown(texts.tableText), QString::fromLatin1(c.expected.table));
    }
}

} // namespace
} // namespace tess
