#include "RecoveryFile.h"

#include "results/ResultsFile.h"

#include "analysis/Error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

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
} // namespace

RecoveryFile::RecoveryFile(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw Error(
            QStringLiteral("The recovery folder \"%1\" could not be made.").arg(QDir::toNativeSeparators(folder)));
    const QString name = QStringLiteral("recovery-%1-%2.%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(8), ResultsFileSuffix);
    filePath = QDir(folder).filePath(name);
    lock = makeLock(filePath);
    if (!lock->tryLock(0))
        throw Error(
            QStringLiteral("The recovery file \"%1\" could not be locked.").arg(QDir::toNativeSeparators(filePath)));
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
