// Only regular files are read: a named pipe, a device or a link to one is refused before it is
// opened, so that nothing waits for a writer or reads without end.
#include "base/Error.h"
#include "intake/ImageIntake.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tess {
namespace {

QString refusal(const QString &path)
{
    try {
        decodePicture(path);
    } catch (const Error &e) {
        return e.message();
    }
    return QStringLiteral("read");
}

TEST(SpecialFiles, AreRefusedBeforeOpening)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("x.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.tif"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString folder = dir.filePath(QStringLiteral("folder.bmp"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path, message;
    } cases[] = {
        {fifo, QStringLiteral("Cannot open file \"%1\". It is a named pipe, not a regular file; only picture files "
                              "can be analysed.")
                   .arg(fifo)},
        {zero, QStringLiteral("Cannot open file \"%1\". It is a device, not a regular file; only picture files can "
                              "be analysed.")
                   .arg(zero)},
        {folder, QStringLiteral("Cannot open file \"%1\". It is a folder.").arg(folder)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(refusal(c.path), c.message);
        EXPECT_FALSE(pictureHeaderSize(c.path).isValid());
    }
}

} // namespace
} // namespace tess
