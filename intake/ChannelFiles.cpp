#include "ChannelFiles.h"

#include "ImageIntake.h"
#include "base/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <mutex>

namespace tess {
namespace {

const char *const ColourNames[3] = {"red", "green", "blue"};

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// The refusal of a group whose files cannot be put together, or empty. members holds each file with
// the colour its name gives.
QString groupRefusal(const QString &stemPath, const std::vector<std::pair<QString, ChannelFileName>> &members)
{
    const QString group = QDir::toNativeSeparators(stemPath);
    std::array<QString, 3> byColour;
    for (const auto &[path, name] : members) {
        QString &taken = byColour[size_t(name.colour)];
        if (!taken.isEmpty())
            return QStringLiteral("The channel files of \"%1\" hold two files for %2 (%3 and %4), so they cannot be "
                                  "put together into one picture. Rename or leave out one of them.")
                .arg(group, QLatin1String(ColourNames[name.colour]), fileNameOf(taken), fileNameOf(path));
        taken = path;
    }
    // Numbered files run from the first without a gap.
    int highest = -1;
    const std::pair<QString, ChannelFileName> *numbered = nullptr;
    for (const auto &member : members)
        if (member.second.numbered && member.second.colour > highest) {
            highest = member.second.colour;
            numbered = &member;
        }
    for (int colour = 0; colour < highest; ++colour) {
        if (!byColour[size_t(colour)].isEmpty())
            continue;
        // The missing file's name as the others spell theirs: "_C2" after "_C3", "_ch01" after "_ch02",
        // "C2-" before the stem after "C3-".
        const ChannelFileName &seen = numbered->second;
        const QString stem = QFileInfo(stemPath).fileName(), extension = QFileInfo(numbered->first).suffix();
        QString missing;
        if (seen.ending.endsWith(QLatin1Char('-'))) {
            missing = seen.ending.left(1) + QString::number(colour + 1) + QLatin1Char('-') + stem;
        } else {
            const bool fromOne = seen.ending.size() == 3; // _C1 to _C3; _ch00 to _ch02 count from 0
            missing = stem + seen.ending.chopped(1) + QString::number(fromOne ? colour + 1 : colour);
        }
        missing += QLatin1Char('.') + extension;
        QStringList present;
        for (const auto &member : members)
            present << fileNameOf(member.first);
        return QStringLiteral("The channel files of \"%1\" have no %2 (%3) beside %4: a partner is missing, so they "
                              "cannot be put together into one picture. Add the missing file, or analyse the files "
                              "without pairing them.")
            .arg(group, missing, QLatin1String(ColourNames[colour]), present.join(QStringLiteral(", ")));
    }
    return {};
}

std::mutex registryMutex;
std::map<QString, PictureSource> &registry()
{
    static std::map<QString, PictureSource> groups;
    return groups;
}

} // namespace

std::optional<ChannelFileName> channelFileName(const QString &path)
{
    static const QRegularExpression ending(QStringLiteral("^(.+)(_c([1-3])|_ch0([0-2])|-(red|green|blue))$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // ImageJ names the channels it splits off a picture "C1-sample", "C2-sample".
    static const QRegularExpression prefix(QStringLiteral("^(c([1-3])-)(.+)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QFileInfo info(path);
    const QString folder = path.left(path.size() - info.fileName().size());
    ChannelFileName name;
    if (const auto match = ending.match(info.completeBaseName()); match.hasMatch()) {
        name.stemPath = folder + match.captured(1);
        name.ending = match.captured(2);
        if (match.hasCaptured(3)) {
            name.colour = match.captured(3).toInt() - 1;
            name.numbered = true;
        } else if (match.hasCaptured(4)) {
            name.colour = match.captured(4).toInt();
            name.numbered = true;
        } else {
            const QString colour = match.captured(5).toLower();
            name.colour = colour == QLatin1String("red") ? 0 : colour == QLatin1String("green") ? 1 : 2;
        }
        return name;
    }
    if (const auto match = prefix.match(info.completeBaseName()); match.hasMatch()) {
        name.stemPath = folder + match.captured(3);
        name.ending = match.captured(1);
        name.colour = match.captured(2).toInt() - 1;
        name.numbered = true;
        return name;
    }
    return std::nullopt;
}

QString PictureSource::channelFilesText() const
{
    QStringList parts;
    for (size_t k = 0; k < colours.size(); ++k)
        if (!colours[k].isEmpty())
            parts << QLatin1String(ColourNames[k]) + QLatin1Char('=') + fileNameOf(colours[k]);
    return parts.join(QLatin1Char(';'));
}

std::vector<PictureSource> groupChannelFiles(const QStringList &paths)
{
    // The members of each stem, in the order of the files.
    std::map<QString, std::vector<std::pair<QString, ChannelFileName>>> stems;
    std::vector<std::optional<ChannelFileName>> names;
    for (const QString &path : paths) {
        names.push_back(channelFileName(path));
        if (names.back())
            stems[names.back()->stemPath].emplace_back(path, *names.back());
    }
    std::vector<PictureSource> sources;
    for (qsizetype k = 0; k < paths.size(); ++k) {
        const auto &name = names[size_t(k)];
        const auto members = name ? stems.find(name->stemPath) : stems.end();
        if (members == stems.end() || members->second.size() < 2) {
            sources.push_back({paths[k], {}, {}});
            continue;
        }
        if (members->second.front().first != paths[k])
            continue; // gathered at its group's first file
        PictureSource group;
        group.name = name->stemPath;
        group.refusal = groupRefusal(group.name, members->second);
        for (const auto &[path, member] : members->second)
            if (group.colours[size_t(member.colour)].isEmpty())
                group.colours[size_t(member.colour)] = path;
        sources.push_back(std::move(group));
    }
    return sources;
}

PictureSource channelGroupOf(const QString &name, const QString &channelFilesText)
{
    PictureSource group;
    group.name = name;
    const QString folder = name.left(name.size() - QFileInfo(name).fileName().size());
    for (const QString &part : channelFilesText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        for (size_t k = 0; k < group.colours.size(); ++k)
            if (equals > 0 && part.left(equals) == QLatin1String(ColourNames[k]))
                group.colours[k] = folder + part.mid(equals + 1);
    }
    return group;
}

bool hasChannelGroups(const QStringList &paths)
{
    const std::vector<PictureSource> sources = groupChannelFiles(paths);
    return std::any_of(sources.begin(), sources.end(), [](const PictureSource &s) { return s.paired(); });
}

void registerChannelGroup(const PictureSource &group)
{
    const std::lock_guard lock(registryMutex);
    registry()[group.name] = group;
}

std::optional<PictureSource> registeredChannelGroup(const QString &name)
{
    const std::lock_guard lock(registryMutex);
    const auto found = registry().find(name);
    if (found == registry().end())
        return std::nullopt;
    return found->second;
}

DecodedPicture decodeChannelGroup(const PictureSource &group)
{
    if (!group.refusal.isEmpty())
        throw Error(group.refusal);
    DecodedPicture out;
    QString firstFile;
    for (size_t colour = 0; colour < group.colours.size(); ++colour) {
        const QString &file = group.colours[colour];
        if (file.isEmpty())
            continue;
        DecodedPicture channel = decodePicture(file);
        if (firstFile.isEmpty()) {
            firstFile = file;
            out.rgb.resize(channel.rgb.width, channel.rgb.height);
        } else if (channel.rgb.width != out.rgb.width || channel.rgb.height != out.rgb.height) {
            throw Error(QStringLiteral("The channel files of \"%1\" differ in size (%2 is %3 x %4 pixels, %5 is %6 x "
                                       "%7), so they cannot be put together into one picture. Save the channels at "
                                       "one size.")
                            .arg(QDir::toNativeSeparators(group.name), fileNameOf(firstFile))
                            .arg(out.rgb.width)
                            .arg(out.rgb.height)
                            .arg(fileNameOf(file))
                            .arg(channel.rgb.width)
                            .arg(channel.rgb.height));
        }
        // Blue, green, red in the image being analysed: red goes to byte 2. A channel saved in colour
        // (with its colour table) gives its brightest sample, a grey one its level.
        const size_t target = 2 - colour;
        const uint8_t *from = channel.rgb.pixels.data();
        uint8_t *to = out.rgb.pixels.data();
        const size_t bytes = out.rgb.pixels.size();
        for (size_t i = 0; i < bytes; i += 3)
            to[i + target] = std::max({from[i], from[i + 1], from[i + 2]});
        if (!channel.warning.isEmpty())
            out.warning += (out.warning.isEmpty() ? QString() : QStringLiteral("\n")) + channel.warning;
    }
    return out;
}

} // namespace tess
