#include "DropChannels.h"

#include "RadioGroup.h"

#include <QAction>

namespace tess {

DropChannels::DropChannels(RadioGroup *group) : QObject(group), group(group)
{
    every = new QAction(QStringLiteral("Count every ticked channel from one drop"), group);
    every->setObjectName(QStringLiteral("DropEveryTickedChannel"));
    every->setCheckable(true);
    auto *line = new QAction(group);
    line->setSeparator(true);
    group->addActions({every, line});
    const char *const names[] = {"Red", "Green", "Blue"};
    for (size_t k = 0; k < ticks.size(); ++k) {
        QAction *tick = new QAction(QStringLiteral("Drop counts %1").arg(QString::fromLatin1(names[k]).toLower()),
                                    group);
        tick->setObjectName(QStringLiteral("DropCounts%1").arg(QLatin1String(names[k])));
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

bool DropChannels::ticked(int channel) const
{
    return channel >= 0 && channel < int(ticks.size()) && ticks[size_t(channel)]->isChecked();
}

void DropChannels::setTicked(int channel, bool on)
{
    if (channel >= 0 && channel < int(ticks.size()))
        ticks[size_t(channel)]->setChecked(on);
}

std::vector<int> DropChannels::channels() const
{
    std::vector<int> chosen;
    if (every->isChecked())
        for (int k = 0; k < int(ticks.size()); ++k)
            if (ticks[size_t(k)]->isChecked())
                chosen.push_back(k);
    if (chosen.empty())
        chosen.push_back(group->itemIndex());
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
    const char *const names[] = {"RED", "GREEN", "BLUE"};
    QStringList counted;
    for (size_t k = 0; k < ticks.size(); ++k)
        if (ticks[k]->isChecked())
            counted << QLatin1String(names[k]);
    group->setToolTip(counted.isEmpty()
                          ? QStringLiteral("No channel is ticked: a drop counts the channel chosen here.")
                          : QStringLiteral("A drop counts %1, each into its own table at the same rows.")
                                .arg(counted.join(QStringLiteral(" and "))));
}

} // namespace tess
