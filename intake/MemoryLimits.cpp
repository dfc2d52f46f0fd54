#include "MemoryLimits.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <sys/resource.h>
#include <unistd.h>

namespace tess {
namespace {

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// The value of a "Key: number kB" line of a /proc file, in bytes; 0 when missing.
uint64_t procKilobytes(const QByteArray &text, const QByteArray &key)
{
    for (const QByteArray &line : text.split('\n'))
        if (line.startsWith(key + ':')) {
            const QList<QByteArray> fields = line.mid(key.size() + 1).simplified().split(' ');
            return fields.value(0).toULongLong() * 1024;
        }
    return 0;
}

// limit - used, or UINT64_MAX when the limit file holds no number ("max", missing).
uint64_t roomUnder(const QString &limitFile, const QString &usageFile)
{
    bool ok = false;
    const uint64_t limit = fileText(limitFile).toULongLong(&ok);
    if (!ok)
        return UINT64_MAX;
    const uint64_t used = fileText(usageFile).toULongLong();
    return limit > used ? limit - used : 0;
}

// The room in a group and every group above it, up to the root of its hierarchy.
uint64_t roomUpwards(const QString &root, QString group, const char *limitName, const char *usageName)
{
    uint64_t room = UINT64_MAX;
    while (true) {
        const QString dir = root + group;
        room = std::min(room, roomUnder(dir + QLatin1String(limitName), dir + QLatin1String(usageName)));
        if (group.isEmpty() || group == QLatin1String("/"))
            return room;
        group = group.left(std::max<qsizetype>(group.lastIndexOf(QLatin1Char('/')), 0));
    }
}

uint64_t limitRoom(int resource, uint64_t used)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    return uint64_t(limit.rlim_cur) > used ? uint64_t(limit.rlim_cur) - used : 0;
}

} // namespace

uint64_t controlGroupRoom(const QByteArray &procSelfCgroup, const QString &root)
{
    uint64_t room = UINT64_MAX;
    for (const QByteArray &line : procSelfCgroup.split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < 3)
            continue;
        const QString group = QString::fromUtf8(line.mid(fields[0].size() + fields[1].size() + 2));
        if (fields[0] == "0" && fields[1].isEmpty()) // version 2: one unified hierarchy
            room = std::min(room, roomUpwards(root, group, "/memory.max", "/memory.current"));
        else if (fields[1].split(',').contains("memory")) // version 1: the memory controller's own
            room = std::min(room, roomUpwards(root + QLatin1String("/memory"), group, "/memory.limit_in_bytes",
                                              "/memory.usage_in_bytes"));
    }
    return room;
}

uint64_t processMemoryRoom()
{
    const QByteArray meminfo = fileText(QStringLiteral("/proc/meminfo"));
    uint64_t room = procKilobytes(meminfo, "MemAvailable");
    if (room == 0) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        room = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : UINT64_MAX;
    }
    const QByteArray status = fileText(QStringLiteral("/proc/self/status"));
    room = std::min(room, limitRoom(RLIMIT_AS, procKilobytes(status, "VmSize")));
    room = std::min(room, limitRoom(RLIMIT_DATA, procKilobytes(status, "VmData")));
    room = std::min(room,
                    controlGroupRoom(fileText(QStringLiteral("/proc/self/cgroup")), QStringLiteral("/sys/fs/cgroup")));
    return room;
}

namespace {

std::atomic<uint64_t> memoryBudget{0};

} // namespace

uint64_t availableMemory()
{
    const uint64_t budget = memoryBudget.load();
    const uint64_t system = processMemoryRoom();
    return budget != 0 && budget < system ? budget : system;
}

void setMemoryBudget(uint64_t bytes)
{
    memoryBudget.store(bytes);
}

} // namespace tess
