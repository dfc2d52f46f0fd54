#include "DropChannels.h"

#include "RadioGroup.h"

#include "results/NameTable.h"

#include <QAction>

namespace tess {

DropChannels::DropChannels(RadioGroup *channels) : QObject(channels), group(channels)
{
    setObjectName(QStringLiteral("DropChannels"));
    every = new QAction(QStringLiteral("Count every ticked channel from one drop"), group);
    every->setObjectName(QStringLiteral("DropEveryTickedChannel"));
    every->setCheckable(true);
    auto *line = new QAction(group);
    line->setSeparator(true);
    group->addActions({every, line});
    for (size_t k = 0; k < ticks.size(); ++k) {
        const ChannelNaming &names = namesOf(Channel(k));
        QAction *tick = new QAction(QStringLiteral("Drop counts %1").arg(QLatin1String(names.word)), group);
        tick->setObjectName(QStringLiteral("DropCounts%1").arg(QLatin1String(names.caption)));
        tick->setCheckable(true);
        // Two species, one red and one green, are the common case.
        tick->setChecked(k < 2);
        group->addAction(tick);
        ticks[k] = tick;
        connect(tick, &QAction::toggled, this, &DropChannels::update);
    }
    group->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(every, &QAction::toggled, this, &DropChannels::update);
    update();
}

bool DropChannels::everyTicked() const
{
    return every->isChecked();
}

void DropChannels::setEveryTicked(bool on)
{
    every->setChecked(on);
}

bool DropChannels::ticked(Channel channel) const
{
    return ticks[size_t(channel)]->isChecked();
}

void DropChannels::setTicked(Channel channel, bool on)
{
    ticks[size_t(channel)]->setChecked(on);
}

std::vector<std::optional<Channel>> DropChannels::channels() const
{
    std::vector<std::optional<Channel>> chosen;
    if (every->isChecked())
        for (size_t k = 0; k < ticks.size(); ++k)
            if (ticks[k]->isChecked())
                chosen.push_back(Channel(k));
    if (chosen.empty())
        chosen.push_back(channelOfItem(group->itemIndex()));
    return chosen;
}

void DropChannels::update()
{
    for (QAction *tick : ticks)
        tick->setEnabled(every->isChecked());
    if (!every->isChecked()) {
        group->setToolTip(QString());
        return;
    }
    QStringList counted;
    for (size_t k = 0; k < ticks.size(); ++k)
        if (ticks[k]->isChecked())
            counted << QLatin1String(namesOf(Channel(k)).shown);
    group->setToolTip(counted.isEmpty() ? QStringLiteral("No channel is ticked: a drop counts the channel chosen here.")
                                        : QStringLiteral("A drop counts %1, each into its own table at the same rows.")
                                              .arg(counted.join(QStringLiteral(" and "))));
}

} // namespace tess
