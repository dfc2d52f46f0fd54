#pragma once

#include "analysis/AnalysisState.h"

#include <QObject>

#include <array>
#include <optional>
#include <vector>

class QAction;

namespace tess {

class RadioGroup;

// The channels a drop counts. As designed, the one chosen under "Now count ..."; with "Count every
// ticked channel from one drop" on, each ticked channel in turn (red, green, blue), so that one drop
// of a series fills the tables of all of them. The choice lives in the right-click menu of the
// "Now count ..." group, which keeps the designed controls where they are; the group's tooltip
// says what a drop counts while the option is on.
class DropChannels : public QObject {
    Q_OBJECT
public:
    explicit DropChannels(RadioGroup *group);

    bool everyTicked() const;
    void setEveryTicked(bool on);
    bool ticked(Channel channel) const;
    void setTicked(Channel channel, bool on);

    // The channels of a drop: the item chosen in the group (even none), or the ticked channels in
    // the order red, green, blue when the option is on and at least one is ticked.
    std::vector<std::optional<Channel>> channels() const;

private:
    void update();

    RadioGroup *group;
    QAction *every;
    std::array<QAction *, 3> ticks{};
};

} // namespace tess
