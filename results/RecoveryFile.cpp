#include "RecoveryFile.h"

#include "results/ResultsFile.h"

#include "analysis/Error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace tess {

namespace {
QString lockPath(const QString &path)
{
    return path + QStringLiteral(".lock");
}

// Only the process that holds a lock keeps it: a lock whose process ended is stale however young it is,
// and one held by a running window is never stale however old.
std::unique_ptr<QLockFile> makeLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(lockPath(path));
    lock->setStaleLockTime(0);
    return lock;
}

// Why a folder could not be made: the system's reason for the first missing folder on its way.
QString whyNoFolder(const QString &folder)
{
    QString missing = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo(QFileInfo(missing).path()).isDir() && QFileInfo(missing).path() != missing)
        missing = QFileInfo(missing).path();
    if (::mkdir(QFile::encodeName(missing).constData(), 0777) != 0 && errno != EEXIST)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QStringLiteral("it is not a folder that can be made");
}

// Why a lock file could not be made in folder: QLockFile does not tell, so a file of the lock's size
// is written there to learn the system's reason (a full disk, no permission).
QString whyNoLock(const QString &folder, QLockFile::LockError error)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("probe-XXXXXX")));
    if (!probe.open())
        return probe.errorString();
    if (probe.write(QByteArray(64, ' ')) != 64 || !probe.flush())
        return probe.errorString();
    return error == QLockFile::LockFailedError ? QStringLiteral("another program holds its lock")
                                               : QStringLiteral("its lock file could not be written");
}
} // namespace

RecoveryFile::RecoveryFile(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("The recovery folder \"%1\" could not be made: %2.")
                        .arg(QDir::toNativeSeparators(folder), whyNoFolder(folder)));
    const QString name = QStringLiteral("recovery-%1-%2.%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(8), ResultsFileSuffix);
    filePath = QDir(folder).filePath(name);
    lock = makeLock(filePath);
    if (!lock->tryLock(0))
        throw Error(QStringLiteral("The recovery copy of the results cannot be kept in \"%1\": %2.")
                        .arg(QDir::toNativeSeparators(folder), whyNoLock(folder, lock->error())));
}

RecoveryFile::~RecoveryFile() = default;

void RecoveryFile::write(const QByteArray &content)
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw Error(QStringLiteral("The recovery copy of the results could not be written to \"%1\": %2.")
                        .arg(QDir::toNativeSeparators(filePath), file.errorString()));
}

void RecoveryFile::remove()
{
    QFile::remove(filePath);
    lock->unlock();
}

QStringList RecoveryFile::orphans(const QString &folder)
{
    QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("recovery-*.") + ResultsFileSuffix}, QDir::Files, QDir::Time);
    QStringList found;
    for (const QFileInfo &file : files) {
        const auto lock = makeLock(file.filePath());
        if (!lock->tryLock(0))
            continue; // a running window's copy
        lock->unlock();
        found << file.filePath();
    }
    return found;
}

void RecoveryFile::discard(const QString &path)
{
    QFile::remove(path);
    QFile::remove(lockPath(path));
}

} // namespace tess
