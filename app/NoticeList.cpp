#include "NoticeList.h"

#include <QFileInfo>

namespace tess {

QString shortList(const QStringList &lines, const QString &separator)
{
    constexpr qsizetype Shown = 10;
    QStringList shown = lines.mid(0, Shown);
    if (lines.size() > Shown)
        shown << QStringLiteral("and %1 more").arg(lines.size() - Shown);
    return shown.join(separator);
}

QStringList fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    return names;
}

} // namespace tess
