// The layout of ImageJ stacks: the "key=value" lines of the description, and the display ranges and
// colour tables ImageJ keeps in its IJMetadata tag.
#include "StackLayout.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tess {
namespace {

// The IJMetadata tag starts with this header, then pairs of (type, number of entries).
constexpr uint32_t MetadataMagic = 0x494a494a; // "IJIJ"
constexpr uint32_t RangesType = 0x72616e67;    // "rang": min and max of every channel, as doubles
constexpr uint32_t LutsType = 0x6c757473;      // "luts": one 768-byte table (256 red, green, blue) per channel

uint32_t readUint32(const char *p, bool bigEndian)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return bigEndian ? (uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3])
                     : (uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0]);
}

double readDouble(const char *p, bool bigEndian)
{
    uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) {
        const auto byte = uint64_t(static_cast<unsigned char>(p[bigEndian ? k : 7 - k]));
        bits = (bits << 8) | byte;
    }
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The entries of the IJMetadata tag by type; each entry is one stretch of the tag's bytes, of the
// length the counts tag gives. Damaged metadata gives no entries: the description still holds.
struct MetadataEntries {
    std::vector<QByteArray> ranges, luts;
};

MetadataEntries metadataEntries(const QByteArray &metadata, const std::vector<uint32_t> &counts, bool bigEndian)
{
    MetadataEntries entries;
    if (counts.empty() || counts[0] < 4 || counts[0] > uint32_t(metadata.size()) ||
        readUint32(metadata.constData(), bigEndian) != MetadataMagic)
        return {};
    const uint32_t types = (counts[0] - 4) / 8;
    size_t index = 1;
    qsizetype offset = counts[0];
    for (uint32_t k = 0; k < types; ++k) {
        const uint32_t type = readUint32(metadata.constData() + 4 + 8 * k, bigEndian);
        const uint32_t n = readUint32(metadata.constData() + 8 + 8 * k, bigEndian);
        for (uint32_t e = 0; e < n; ++e, ++index) {
            if (index >= counts.size() || counts[index] > uint32_t(metadata.size() - offset))
                return {};
            const QByteArray entry = metadata.mid(offset, counts[index]);
            offset += counts[index];
            if (type == RangesType)
                entries.ranges.push_back(entry);
            else if (type == LutsType)
                entries.luts.push_back(entry);
        }
    }
    return entries;
}

int positive(const QByteArray &text)
{
    const int value = text.toInt();
    return value > 0 ? value : 0;
}

} // namespace

int StackLayout::page(int c, int z, int t) const
{
    const int at[3] = {c, z, t};
    const int size[3] = {channels, slices, frames};
    int index = 0, stride = 1;
    for (const char axis : order) {
        const int k = axis == 'C' ? 0 : axis == 'Z' ? 1 : 2;
        index += at[k] * stride;
        stride *= size[k];
    }
    if (pages.empty())
        return index;
    return index < int(pages.size()) ? pages[size_t(index)] : -1;
}

QByteArray imageJValue(const QByteArray &description, const QByteArray &key)
{
    if (!description.startsWith("ImageJ="))
        return {};
    for (const QByteArray &line : description.split('\n'))
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

std::optional<StackLayout> imageJLayout(const QByteArray &description, const QByteArray &metadata,
                                        const std::vector<uint32_t> &metadataCounts, bool bigEndian)
{
    if (!description.startsWith("ImageJ="))
        return std::nullopt;
    StackLayout layout;
    layout.kind = QStringLiteral("ImageJ");
    const int images = positive(imageJValue(description, "images"));
    layout.channels = std::max(1, positive(imageJValue(description, "channels")));
    const int slices = positive(imageJValue(description, "slices"));
    const int frames = positive(imageJValue(description, "frames"));
    layout.slices = std::max(1, slices);
    layout.frames = std::max(1, frames);
    // A plain stack says only how many images it holds: they are its slices.
    if (slices == 0 && frames == 0 && images > layout.channels)
        layout.slices = images / layout.channels;
    layout.channel.resize(size_t(layout.channels));

    // The description's range is the one shown for the first channel; ImageJ gives every channel's
    // own in the IJMetadata tag. Without that, the description's range stands for all channels.
    bool ok = false;
    const QByteArray maxText = imageJValue(description, "max");
    const double max = maxText.toDouble(&ok);
    if (ok && max >= 1.0 && std::isfinite(max))
        for (StackChannel &c : layout.channel)
            c.range = SampleRange{uint32_t(std::min(std::lround(max), 65535L)),
                                  QStringLiteral("the ImageJ description (max=%1)").arg(QString::fromLatin1(maxText))};
    const MetadataEntries entries = metadataEntries(metadata, metadataCounts, bigEndian);
    if (!entries.ranges.empty()) {
        const QByteArray &r = entries.ranges.front();
        for (int c = 0; c < layout.channels && (c * 2 + 2) * 8 <= r.size(); ++c) {
            const double channelMax = readDouble(r.constData() + (c * 2 + 1) * 8, bigEndian);
            if (channelMax >= 1.0 && std::isfinite(channelMax))
                layout.channel[size_t(c)].range =
                    SampleRange{uint32_t(std::min(std::lround(channelMax), 65535L)),
                                QStringLiteral("the ImageJ display range of channel %1 (max=%2)")
                                    .arg(c + 1)
                                    .arg(QString::number(channelMax, 'g', 10))};
        }
    }
    // The colour a channel's table ends in is the colour ImageJ shows it in.
    for (size_t c = 0; c < entries.luts.size() && c < layout.channel.size(); ++c) {
        const QByteArray &lut = entries.luts[c];
        if (lut.size() == 768)
            layout.channel[c].primary =
                primaryOfColour(static_cast<unsigned char>(lut[255]), static_cast<unsigned char>(lut[511]),
                                static_cast<unsigned char>(lut[767]));
    }
    if (!entries.luts.empty())
        layout.primarySource = QStringLiteral("the ImageJ colour tables");
    // The z step in the description's unit; without a unit of length (ImageJ's default is "pixel") it
    // tells no distance.
    const QByteArray spacingText = imageJValue(description, "spacing");
    const QByteArray unit = imageJValue(description, "unit");
    const double spacing = spacingText.toDouble(&ok);
    if (ok && spacing > 0 && std::isfinite(spacing))
        if (const auto per = micrometresPer(QString::fromUtf8(unit))) {
            layout.sliceSpacingUm = spacing * *per;
            layout.sliceSpacingSource = QStringLiteral("the ImageJ description (spacing=%1, unit=%2)")
                                            .arg(QString::fromLatin1(spacingText), QString::fromUtf8(unit));
        }
    return layout;
}

std::optional<double> micrometresPer(const QString &unit)
{
    const QString u = unit.trimmed().toLower();
    if (u == QLatin1String("micron") || u == QLatin1String("microns") || u == QStringLiteral("\u00b5m") ||
        u == QStringLiteral("\u03bcm") || u == QLatin1String("um") || u == QLatin1String("\\u00b5m"))
        return 1.0;
    if (u == QLatin1String("nm") || u == QLatin1String("nanometer") || u == QLatin1String("nanometre"))
        return 1e-3;
    if (u == QLatin1String("mm"))
        return 1e3;
    if (u == QLatin1String("cm"))
        return 1e4;
    if (u == QLatin1String("m"))
        return 1e6;
    if (u == QLatin1String("inch") || u == QLatin1String("in"))
        return 25400.0;
    if (u == QStringLiteral("\u00e5") || u == QStringLiteral("\u212b"))
        return 1e-4;
    return std::nullopt;
}

std::optional<double> lengthInMicrometres(const QString &text)
{
    static const QRegularExpression length(
        QStringLiteral("^\\s*([0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\\s*(\\S+)\\s*$"));
    const auto match = length.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString unit = match.captured(2);
    if (unit != QLatin1String("um") && unit != QStringLiteral("\u00b5m") && unit != QStringLiteral("\u03bcm") &&
        unit != QLatin1String("nm"))
        return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    if (!ok || !(value > 0) || !std::isfinite(value))
        return std::nullopt;
    return value * *micrometresPer(unit);
}

int primaryOfColour(int red, int green, int blue)
{
    if (red >= 128 && green * 2 < red)
        return 0; // red, or magenta
    if (green >= 128 && red * 2 < green && blue * 2 < green)
        return 1;
    if (blue >= 128 && red * 2 < blue && green * 2 < blue)
        return 2;
    return -1;
}

QString ChannelMap::text() const
{
    return QStringLiteral("%1,%2,%3").arg(channel[0]).arg(channel[1]).arg(channel[2]);
}

ChannelMap resolveChannelMap(const StackLayout &layout, const std::optional<std::array<int, 3>> &given)
{
    ChannelMap map;
    if (given) {
        map.channel = *given;
        map.source = QStringLiteral("given");
        return map;
    }
    std::vector<bool> placed(size_t(layout.channels), false);
    bool claimed = false;
    for (int c = 0; c < layout.channels; ++c) {
        const int primary = layout.channel[size_t(c)].primary;
        if (primary >= 0 && map.channel[size_t(primary)] == 0) {
            map.channel[size_t(primary)] = c + 1;
            placed[size_t(c)] = true;
            claimed = true;
        }
    }
    // Channels of no colour of their own take the colours left, in order.
    for (int c = 0; c < layout.channels; ++c) {
        if (placed[size_t(c)])
            continue;
        const auto free = std::find(map.channel.begin(), map.channel.end(), 0);
        if (free == map.channel.end())
            break;
        *free = c + 1;
    }
    map.source = claimed ? layout.primarySource : QStringLiteral("channel order");
    return map;
}

} // namespace tess
