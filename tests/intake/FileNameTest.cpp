// File names that are not UTF-8 are carried by their exact bytes and shown with U+FFFD.
#include "base/FileName.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(FileName, BytesSurviveTheRoundTripAndShowAsReplacementCharacters)
{
    const struct {
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"cells.png", QStringLiteral("cells.png")},
        {"caf\xc3\xa9.png", QStringLiteral("caf\u00e9.png")},         // UTF-8 as it is
        {"caf\xe9.png", QStringLiteral("caf\ufffd.png")},             // Latin-1
        {"\xe9t\xe9\xc3\xa9", QStringLiteral("\ufffdt\ufffd\u00e9")}, // both in one name
        {"a\xc3", QStringLiteral("a\ufffd")},                         // a sequence cut at the end
        {"\xed\xa0\x80x", QStringLiteral("\ufffd\ufffd\ufffdx")},     // an encoded surrogate is no UTF-8
        {"\xf0\x9f\x94\xac.tif", QStringLiteral("\U0001F52C.tif")},   // four bytes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const QString name = fileNameFromBytes(c.bytes);
        EXPECT_EQ(fileNameBytes(name), c.bytes);
        EXPECT_EQ(shownText(name), c.shown);
    }
}

} // namespace
} // namespace tess
