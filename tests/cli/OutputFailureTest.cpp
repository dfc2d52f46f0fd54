// Records that cannot be written are never reported as success: the batch stops at the first failed
// write with one line naming the cause and exit status 3, in-process, onto /dev/full and onto a full
// file system. Outline pictures that do not fit fail the run but leave the records whole.
#include "CommandLineRun.h"

#include "cli/OutputCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <streambuf>
#include <sys/mount.h>

namespace tess::cli {
namespace {

// A stream device that takes nothing, as a full disk.
class FullDevice : public std::streambuf {
protected:
    int overflow(int) override
    {
        errno = ENOSPC;
        return traits_type::eof();
    }
    std::streamsize xsputn(const char *, std::streamsize) override
    {
        errno = ENOSPC;
        return 0;
    }
};

QStringList pictures(const QTemporaryDir &dir, int count)
{
    // One small cell, so that the pictures have a count and warn of nothing.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            image.setPixel(x, y, qRgb(200, 0, 0));
    const QString path = dir.filePath(QStringLiteral("cells-with-a-rather-long-name-for-a-long-record.png"));
    EXPECT_TRUE(image.save(path));
    QStringList files;
    for (int k = 0; k < count; ++k)
        files << path;
    return files;
}

const std::string FullMessage = "tessarine-cli: cannot write the records to standard output: No space left on device\n";

TEST(OutputFailure, TheBatchStopsAndSaysWhyWhateverTheJobs)
{
    QTemporaryDir dir;
    const QStringList files = pictures(dir, 5);
    for (const char *jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        FullDevice full;
        std::ostream out(&full);
        std::ostringstream err;
        const int status =
            runCommandLine(QStringList{QStringLiteral("--jobs"), QString::fromLatin1(jobs)} + files, out, err, false);
        EXPECT_EQ(status, OutputFailedStatus);
        EXPECT_EQ(err.str(), FullMessage);
    }
}

// The command as a process, its standard output sent where it cannot be written.
struct ProcessRun {
    int status;
    QString err;
};

ProcessRun runCommand(const QStringList &arguments, const QString &outputFile)
{
    QProcess process;
    process.setStandardOutputFile(outputFile);
    process.start(QStringLiteral(TESSARINE_CLI), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

TEST(OutputFailure, StandardOutputOntoDevFull)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    QTemporaryDir dir;
    const QStringList files = pictures(dir, 3);
    for (const QStringList &arguments :
         {files, QStringList{QStringLiteral("--json")} + files, QStringList{QStringLiteral("--help")}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ProcessRun run = runCommand(arguments, QStringLiteral("/dev/full"));
        EXPECT_EQ(run.status, OutputFailedStatus);
        EXPECT_EQ(run.err.toStdString(), FullMessage);
    }
}

// A file system of one page, mounted for the test where the test may mount one (as root).
TEST(OutputFailure, StandardOutputOntoAFullFileSystem)
{
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath(QStringLiteral("full"));
    QDir().mkpath(mountPoint);
    if (::mount("tessarine-test", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=4k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount(at.constData()); }
    } unmount{mountPoint.toLocal8Bit()};
    const QStringList files = pictures(dir, 80); // more than 4 kB of records
    const QString output = mountPoint + QStringLiteral("/records.csv");
    const ProcessRun run = runCommand(files, output);
    EXPECT_EQ(run.status, OutputFailedStatus);
    EXPECT_EQ(run.err.toStdString(), FullMessage);
    EXPECT_LE(QFileInfo(output).size(), 4096);
}

// Outline pictures onto a file system too small for them: every record is written, each picture that
// does not fit is named once with the cause, and no cut-short or empty picture and no partial file is
// left in the folder.
TEST(OutputFailure, OutlinesOntoAFullFileSystemKeepEveryRecord)
{
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath(QStringLiteral("full"));
    QDir().mkpath(mountPoint);
    if (::mount("tessarine-test", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=8k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount(at.constData()); }
    } unmount{mountPoint.toLocal8Bit()};
    QStringList files;
    for (int k = 0; k < 6; ++k) {
        const QString copy = dir.filePath(QStringLiteral("biofilm-%1.png").arg(k));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSARINE_SAMPLES "/biofilm-a.png"), copy));
        files << copy;
    }
    for (const char *jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        for (const QString &left : QDir(mountPoint).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(mountPoint).filePath(left));
        const QString records = dir.filePath(QStringLiteral("records.csv"));
        const ProcessRun run = runCommand(
            QStringList{QStringLiteral("--jobs"), QString::fromLatin1(jobs), QStringLiteral("--outlines"), mountPoint} +
                files,
            records);
        EXPECT_EQ(run.status, 1);
        QFile written(records);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll().count('\n'), files.size() + 1); // the header and every record

        const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_FALSE(lines.isEmpty());
        QStringList told;
        for (const QString &line : lines) {
            SCOPED_TRACE(line.toStdString());
            EXPECT_TRUE(line.startsWith(QStringLiteral("tessarine-cli: ")));
            EXPECT_TRUE(line.endsWith(QStringLiteral(": No space left on device")));
            told << line.section(QStringLiteral(": "), 1, 1);
        }
        told.removeDuplicates();
        EXPECT_EQ(told.size(), lines.size()); // each file once

        const QFileInfoList left = QDir(mountPoint).entryInfoList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left.size() + lines.size(), files.size());
        for (const QFileInfo &file : left) {
            SCOPED_TRACE(file.fileName().toStdString());
            EXPECT_TRUE(file.fileName().endsWith(QStringLiteral("-outlines.png")));
            EXPECT_FALSE(QImage(file.filePath()).isNull());
        }
    }
}

} // namespace
} // namespace tess::cli
