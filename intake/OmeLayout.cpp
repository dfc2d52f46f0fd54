// The layout of an OME-TIFF file from the OME-XML of its first page: the first image's extent, the
// order of its planes, its channels' colours and names and the size of its pixels.
#include "StackLayout.h"

#include "base/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace tess {
namespace {

int positiveAttribute(const QXmlStreamAttributes &a, const char *name, int fallback)
{
    bool ok = false;
    const int value = a.value(QLatin1String(name)).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// The colour a dye is usually shown in, from the channel's name: its words or its whole name.
int primaryOfName(const QString &name)
{
    static const std::pair<const char *, int> dyes[] = {
        {"dapi", 2},      {"hoechst", 2}, {"blue", 2},     {"gfp", 1},      {"fitc", 1},  {"syto9", 1},
        {"alexa488", 1},  {"green", 1},   {"mcherry", 0},  {"rfp", 0},      {"tritc", 0}, {"texasred", 0},
        {"propidium", 0}, {"cy3", 0},     {"alexa568", 0}, {"alexa594", 0}, {"red", 0},
    };
    const QString squeezed = name.toLower().remove(QRegularExpression(QStringLiteral("[^a-z0-9]")));
    if (squeezed.isEmpty())
        return -1;
    for (const auto &[dye, primary] : dyes)
        if (squeezed.contains(QLatin1String(dye)))
            return primary;
    static const QRegularExpression words(QStringLiteral("[^a-z0-9]+"));
    if (name.toLower().split(words).contains(QLatin1String("pi")))
        return 0;
    return -1;
}

// OME gives a colour as a signed 32-bit RGBA value; -1 (opaque white) is the default of no colour.
int primaryOfOmeColour(const QStringView text)
{
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    if (!ok)
        return -1;
    const auto rgba = uint32_t(value);
    return primaryOfColour(int(rgba >> 24 & 255), int(rgba >> 16 & 255), int(rgba >> 8 & 255));
}

std::optional<double> physicalSize(const QXmlStreamAttributes &a, const char *axis)
{
    bool ok = false;
    const double value = a.value(QStringLiteral("PhysicalSize%1").arg(QLatin1String(axis))).toDouble(&ok);
    if (!ok || !(value > 0))
        return std::nullopt;
    const QStringView unit = a.value(QStringLiteral("PhysicalSize%1Unit").arg(QLatin1String(axis)));
    const std::optional<double> per = unit.isEmpty() ? 1.0 : micrometresPer(unit.toString());
    if (!per)
        return std::nullopt;
    return value * *per;
}

} // namespace

std::optional<StackLayout> omeLayout(const QByteArray &xml, const QString &path)
{
    if (!xml.contains("<OME") && !xml.contains(":OME"))
        return std::nullopt;
    StackLayout layout;
    layout.kind = QStringLiteral("OME-TIFF");
    QXmlStreamReader reader(xml);
    bool inImage = false, havePixels = false, explicitPages = false;
    int samplesPerChannel = 1, channelCount = 0;
    std::vector<std::pair<QString, QString>> channels; // colour, name
    struct TiffData {
        int ifd = 0, c = 0, z = 0, t = 0, count = -1;
        bool other = false; // in another file of the set
    };
    std::vector<TiffData> tiffData;
    bool inTiffData = false;
    int significantBits = 0;
    QString ownUuid;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == QLatin1String("Image") && inImage)
                break; // the first image only
            if (reader.name() == QLatin1String("TiffData"))
                inTiffData = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        if (name == QLatin1String("Image")) {
            inImage = true;
        } else if (inImage && name == QLatin1String("Pixels")) {
            havePixels = true;
            layout.channels = positiveAttribute(a, "SizeC", 1);
            layout.slices = positiveAttribute(a, "SizeZ", 1);
            layout.frames = positiveAttribute(a, "SizeT", 1);
            const QString order = a.value(QLatin1String("DimensionOrder")).toString();
            if (order.size() == 5 && order.startsWith(QLatin1String("XY")))
                layout.order = {order[2].toLatin1(), order[3].toLatin1(), order[4].toLatin1()};
            significantBits = positiveAttribute(a, "SignificantBits", 0);
            layout.pixelWidthUm = physicalSize(a, "X");
            layout.pixelHeightUm = physicalSize(a, "Y");
            if (layout.pixelWidthUm && !layout.pixelHeightUm)
                layout.pixelHeightUm = layout.pixelWidthUm;
            if (layout.pixelWidthUm)
                layout.pixelSizeSource = QStringLiteral("the OME-XML PhysicalSizeX");
            layout.sliceSpacingUm = physicalSize(a, "Z");
            if (layout.sliceSpacingUm)
                layout.sliceSpacingSource = QStringLiteral("the OME-XML PhysicalSizeZ");
        } else if (inImage && name == QLatin1String("Channel")) {
            ++channelCount;
            samplesPerChannel = std::max(samplesPerChannel, positiveAttribute(a, "SamplesPerPixel", 1));
            channels.emplace_back(a.value(QLatin1String("Color")).toString(),
                                  a.value(QLatin1String("Name")).toString());
        } else if (inImage && name == QLatin1String("TiffData")) {
            explicitPages = true;
            inTiffData = true;
            TiffData d;
            const bool placed = a.hasAttribute(QLatin1String("IFD")) || a.hasAttribute(QLatin1String("FirstC")) ||
                                a.hasAttribute(QLatin1String("FirstZ")) || a.hasAttribute(QLatin1String("FirstT"));
            d.ifd = a.value(QLatin1String("IFD")).toInt();
            d.c = a.value(QLatin1String("FirstC")).toInt();
            d.z = a.value(QLatin1String("FirstZ")).toInt();
            d.t = a.value(QLatin1String("FirstT")).toInt();
            // Without a place or a number of planes, the pages hold all the planes in order.
            d.count = positiveAttribute(a, "PlaneCount", placed ? 1 : -1);
            tiffData.push_back(d);
        } else if (name == QLatin1String("OME")) {
            ownUuid = a.value(QLatin1String("UUID")).toString();
        } else if (inTiffData && name == QLatin1String("UUID")) {
            // A plane in another file of a set is named by that file's UUID (and name); a file renamed
            // since keeps its UUID.
            const QString file = a.value(QLatin1String("FileName")).toString();
            const QString uuid = reader.readElementText().trimmed();
            tiffData.back().other = !ownUuid.isEmpty() && !uuid.isEmpty()
                                        ? uuid != ownUuid
                                        : !file.isEmpty() && file != QFileInfo(path).fileName();
        }
    }
    if (reader.hasError() || !havePixels)
        throw Error(QStringLiteral("The OME-XML description of \"%1\" cannot be read (%2), so the layout of its "
                                   "channels and slices is unknown. Save the picture again, or as a plain TIFF.")
                        .arg(QDir::toNativeSeparators(path),
                             reader.hasError() ? reader.errorString() : QStringLiteral("no Pixels element")));
    // Channels of several samples (RGB pages) are one colour page each.
    if (samplesPerChannel > 1 && channelCount > 0)
        layout.channels = channelCount;
    layout.channel.resize(size_t(layout.channels));
    bool byColour = false, byName = false;
    for (size_t c = 0; c < channels.size() && c < layout.channel.size(); ++c) {
        int primary = primaryOfOmeColour(channels[c].first);
        if (primary >= 0) {
            byColour = true;
        } else {
            primary = primaryOfName(channels[c].second);
            byName = byName || primary >= 0;
        }
        layout.channel[c].primary = primary;
    }
    layout.primarySource = byColour && byName ? QStringLiteral("the OME channel colours and names")
                           : byColour         ? QStringLiteral("the OME channel colours")
                                              : QStringLiteral("the OME channel names");
    if (significantBits > 0 && significantBits < 16)
        for (StackChannel &c : layout.channel)
            c.range = SampleRange{(1u << significantBits) - 1,
                                  QStringLiteral("the OME-XML SignificantBits (%1 bits)").arg(significantBits)};
    if (explicitPages) {
        const int planes = layout.channels * layout.slices * layout.frames;
        layout.pages.assign(size_t(planes), -1);
        for (const TiffData &d : tiffData) {
            StackLayout first = layout;
            first.pages.clear();
            const int start = first.page(std::clamp(d.c, 0, layout.channels - 1), std::clamp(d.z, 0, layout.slices - 1),
                                         std::clamp(d.t, 0, layout.frames - 1));
            const int count = d.count < 0 ? planes - start : d.count;
            for (int k = 0; k < count && start + k < planes; ++k)
                layout.pages[size_t(start) + size_t(k)] = d.other ? -1 : d.ifd + k;
        }
    }
    return layout;
}

} // namespace tess
