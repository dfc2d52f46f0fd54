// A picture whose name is not UTF-8 (Latin-1 "caf\xe9.png") is opened by the bytes of its name,
// written to the outlines folder under those bytes, and shown with U+FFFD in records and messages.
#include "base/FileName.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>

namespace tess {
namespace {

QString contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(FileNameBytes, ThePictureIsReadAndNamedWithReplacementCharacters)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(qRgb(200, 0, 0));
    const QString saved = dir.filePath(QStringLiteral("saved.png"));
    ASSERT_TRUE(image.save(saved));
    const QByteArray picture = folder + "/caf\xe9.png", missing = folder + "/gone\xe9.png";
    ASSERT_EQ(::rename(QFile::encodeName(saved).constData(), picture.constData()), 0);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("outlines"))));

    // The names reach the command as bytes, as a shell hands them over.
    ::setenv("TESSARINE_PICTURE", picture.constData(), 1);
    ::setenv("TESSARINE_MISSING", missing.constData(), 1);
    const QByteArray command = QByteArray("cd ") + folder +
                               " && '" TESSARINE_CLI "' --outlines outlines --provenance " +
                               "\"$TESSARINE_PICTURE\" \"$TESSARINE_MISSING\" > out.csv 2> err.txt";
    const int status = std::system(command.constData());
    ::unsetenv("TESSARINE_PICTURE");
    ::unsetenv("TESSARINE_MISSING");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1); // one file failed

    const QString shownPicture = dir.path() + QStringLiteral("/caf\ufffd.png");
    const QString shownMissing = dir.path() + QStringLiteral("/gone\ufffd.png");
    const QStringList records = contents(dir.filePath(QStringLiteral("out.csv"))).split(QLatin1Char('\n'));
    ASSERT_GE(records.size(), 2);
    EXPECT_TRUE(records[1].startsWith(shownPicture + QStringLiteral(",8,8,red,64,"))) << records[1].toStdString();
    EXPECT_TRUE(records[1].contains(QStringLiteral(",") + shownPicture + QStringLiteral(","))) << "the provenance path";
    // The picture is one object, too large for the range of so small a picture: it has no count.
    EXPECT_EQ(contents(dir.filePath(QStringLiteral("err.txt"))),
              QStringLiteral("tessarine-cli: warning: %1: no object lies between 1 and 63 pixels (the one object is 63 "
                             "pixels or larger), so there is no effective count\n"
                             "tessarine-cli: %2: Cannot open file \"%2\". No such file or directory\n")
                  .arg(shownPicture, shownMissing));
    struct stat outline = {};
    EXPECT_EQ(::stat((folder + "/outlines/caf\xe9-outlines.png").constData(), &outline), 0);
}

} // namespace
} // namespace tess
