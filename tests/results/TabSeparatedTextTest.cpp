#include "results/TabSeparatedText.h"

#include "ResultsTestText.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

using test::s;
using Rows = std::vector<QStringList>;

TEST(TabSeparatedText, ReadsWhatSpreadsheetsWrite)
{
    const struct {
        const char *name;
        const char *text;
        Rows rows;
    } cases[] = {
        {"one cell", "12", {{"12"}}},
        {"line break at the end", "1\t2\n3\t4\n", {{"1", "2"}, {"3", "4"}}},
        {"CR LF", "1,5\t\r\n\t4\r\n", {{"1,5", ""}, {"", "4"}}},
        {"empty rows kept inside", "1\n\n2\n", {{"1"}, {""}, {"2"}}},
        {"quoted cells",
         "\"a\tb\"\t\"say \"\"hi\"\"\"\n\"two\nlines\"\tx",
         {{"a\tb", "say \"hi\""}, {"two\nlines", "x"}}},
        {"a quote inside a cell stays", "5\"\t6", {{"5\"", "6"}}},
        {"nothing", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromTabSeparated(s(c.text)), c.rows);
    }
}

TEST(TabSeparatedText, WritesRowsThatReadBackTheSame)
{
    const Rows rows = {{"3.000", "", "x"}, {"", "a\tb", "say \"hi\""}, {"two\nlines", "", ""}};
    const QString text = toTabSeparated(rows);
    EXPECT_EQ(text, s("3.000\t\tx\n\t\"a\tb\"\t\"say \"\"hi\"\"\"\n\"two\nlines\"\t\t\n"));
    EXPECT_EQ(fromTabSeparated(text), rows);
}

} // namespace
} // namespace tess
