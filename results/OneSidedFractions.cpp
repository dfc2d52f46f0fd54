#include "OneSidedFractions.h"

#include "results/NameTable.h"

#include <QStringList>
#include <QtGlobal>

namespace tess {

size_t OneSidedFractions::index(int column, int row)
{
    Q_ASSERT(column >= 0 && column < ResultColumnCount && row >= 0 && row < ResultRowCount);
    return size_t(column) * ResultRowCount + size_t(row);
}

QString oneSidedNote(ChannelSet emptyTerms)
{
    QStringList names;
    for (int channel = RedTable; channel <= BlueTable; ++channel)
        if (emptyTerms & channelBit(ResultTable(channel)))
            names << QString::fromLatin1(namesOf(Channel(channel)).caption);
    if (names.isEmpty())
        return QString();
    const QString last = names.takeLast();
    const QString listed = names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    const bool one = names.isEmpty();
    if (one)
        return QStringLiteral("One-sided: %1 is checked in the formula but its cell is empty, so it counted as 0.")
            .arg(listed);
    return QStringLiteral("One-sided: %1 are checked in the formula but their cells are empty, so they counted as 0.")
        .arg(listed);
}

} // namespace tess
