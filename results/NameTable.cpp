#include "NameTable.h"

#include <array>

namespace tess {
namespace {

// By item index: the values of Channel and DetectionMode.
constexpr std::array<ChannelNaming, 3> ChannelNames = {{
    {"red", "Red", "RED"},
    {"green", "Green", "GREEN"},
    {"blue", "Blue", "BLUE"},
}};

constexpr std::array<ModeNaming, 3> ModeNames = {{
    {"diff", "difference", "R-G,G-R > T"},
    {"single", "single", "R,G,B > T"},
    {"sum", "sum", "R+G+B > T"},
}};

// A value outside the enumeration (an item index of none) has the last row's names: the analysis
// it would name fails on it with its own message.
template <class Naming, size_t N> const Naming &row(const std::array<Naming, N> &table, int index)
{
    return index >= 0 && size_t(index) < N ? table[size_t(index)] : table.back();
}

template <class Naming, size_t N> QStringList column(const std::array<Naming, N> &table, const char *Naming::*form)
{
    QStringList names;
    for (const Naming &n : table)
        names << QString::fromLatin1(n.*form);
    return names;
}

} // namespace

const ChannelNaming &namesOf(Channel channel)
{
    return row(ChannelNames, int(channel));
}

const ModeNaming &namesOf(DetectionMode mode)
{
    return row(ModeNames, int(mode));
}

QStringList allNames(const char *ChannelNaming::*form)
{
    return column(ChannelNames, form);
}

QStringList allNames(const char *ModeNaming::*form)
{
    return column(ModeNames, form);
}

QString channelName(Channel channel)
{
    return QString::fromLatin1(namesOf(channel).shown);
}

QString detectionModeName(DetectionMode mode)
{
    return QString::fromLatin1(namesOf(mode).shown);
}

} // namespace tess
