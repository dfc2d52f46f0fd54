// The memory check takes the smallest room: a control group's limit (of the group or one above it,
// version 2 or 1) counts as the machine's free memory does.
#include "intake/MemoryLimits.h"
#include "support/PictureFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(MemoryLimits, ControlGroupRoomOfTheGroupAndThoseAboveIt)
{
    QTemporaryDir root;
    const auto put = [&](const QString &file, const char *text) {
        QDir().mkpath(QFileInfo(root.filePath(file)).path());
        test::writeFile(root.filePath(file), QByteArray(text));
    };
    put(QStringLiteral("job.slice/memory.max"), "1000000\n");
    put(QStringLiteral("job.slice/memory.current"), "400000\n");
    put(QStringLiteral("job.slice/step/memory.max"), "max\n");
    put(QStringLiteral("job.slice/step/memory.current"), "100000\n");
    put(QStringLiteral("free/memory.max"), "max\n");
    put(QStringLiteral("memory/batch/memory.limit_in_bytes"), "5000\n");
    put(QStringLiteral("memory/batch/memory.usage_in_bytes"), "7000\n");
    const struct {
        const char *cgroup;
        uint64_t room;
    } cases[] = {
        {"0::/job.slice/step\n", 600000}, // the limit of the group above
        {"0::/job.slice\n", 600000},
        {"0::/free\n", UINT64_MAX},
        {"0::/\n", UINT64_MAX},
        {"5:cpu,memory:/batch\n4:pids:/x\n", 0}, // over the limit: no room
        {"", UINT64_MAX},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cgroup);
        EXPECT_EQ(controlGroupRoom(QByteArray(c.cgroup), root.path()), c.room);
    }
    EXPECT_GT(processMemoryRoom(), 0u);
}

} // namespace
} // namespace tess
