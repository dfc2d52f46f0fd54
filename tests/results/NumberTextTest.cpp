#include "results/NumberText.h"
#include "analysis/Error.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

const QChar Point = QLatin1Char('.');
const QChar Comma = QLatin1Char(',');

TEST(NumberText, GeneralText)
{
    const struct {
        long double value;
        const char *text;
    } cases[] = {
        {42, "42"},
        {172.0L / 3, "57.3333333333333"},
        {0.5, "0.5"},
        {-2.25, "-2.25"},
        {0, "0"},
        {1150, "1150"},
        {0.0001, "0.0001"},
        {0.00009, "9E-5"},
        {0.000015, "1.5E-5"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {9999999999999999.0L, "1E16"},
        {2.0L / 3, "0.666666666666667"},
        {123456.789, "123456.789"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(generalText(c.value, Point), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(generalText(57.5, Comma), QStringLiteral("57,5"));
    EXPECT_EQ(generalText(1.5e-7, Comma), QStringLiteral("1,5E-7"));
}

TEST(NumberText, TableText)
{
    const struct {
        long double value;
        const char *text;
    } cases[] = {
        {0.5, "0.500"},       {0.012345, "0.012"},      {1.23456, "1.235"},    {12.3456, "12.350"},
        {123.456, "123.500"}, {1234.56, "1235.000"},    {9999.4, "9999.000"},  {12345.6, "1.235E004"},
        {10000, "1E004"},     {9999.5, "1E004"},        {20, "20.000"},        {0, "0.000"},
        {0.0004, "0.000"},    {0.0006, "0.001"},        {0.99996, "1.000"},    {9.9996, "10.000"},
        {-3.25, "-3.250"},    {-12345.6, "-1.235E004"}, {1.5e100L, "1.5E100"}, {0.75, "0.750"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tableText(c.value, Point), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(tableText(0.75, Comma), QStringLiteral("0,750"));
    EXPECT_EQ(tableText(12345.6, Comma), QStringLiteral("1,235E004"));
}

TEST(NumberText, TextToFloatReadsTheUsersSeparator)
{
    EXPECT_EQ(textToFloat(QStringLiteral("57.5"), Point), 57.5L);
    EXPECT_EQ(textToFloat(QStringLiteral("57,5"), Comma), 57.5L);
    EXPECT_EQ(textToFloat(QStringLiteral(" -2 "), Point), -2.0L);
    EXPECT_EQ(textToFloat(QStringLiteral("+1.5E-7"), Point), 1.5e-7L);
    EXPECT_EQ(textToFloat(QStringLiteral("1,235E004"), Comma), 12350.0L);
    EXPECT_EQ(textToFloat(QStringLiteral(".5"), Point), 0.5L);
}

TEST(NumberText, TextToFloatRefusesWithTheConversionMessage)
{
    const struct {
        const char *text;
        QChar separator;
    } cases[] = {{"", Point},    {"abc", Point}, {"0.75", Comma}, {"1,5", Point}, {"1e", Point},
                 {"--1", Point}, {"1 2", Point}, {"inf", Point},  {"nan", Point}, {"1e99999", Point}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            textToFloat(QString::fromLatin1(c.text), c.separator);
            ADD_FAILURE() << "no error";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid floating point value").arg(c.text));
        }
    }
}

} // namespace
} // namespace tess
