#include "ChartFigure.h"

#include "analysis/Error.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cmath>

namespace tess {

namespace {

// The screen's reference resolution, at which the chart is laid out.
constexpr double ScreenDotsPerInch = 96;

Error figureError(const QString &path, const QString &reason)
{
    return Error(
        QStringLiteral("The figure \"%1\" could not be written: %2").arg(QDir::toNativeSeparators(path), reason));
}

void render(const QChartView &view, QPainter &painter, const QRectF &target)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    view.scene()->render(&painter, target, view.chart()->sceneBoundingRect());
}

void writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw figureError(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw figureError(path, file.errorString());
}

QByteArray pngBytes(const QChartView &view, const QString &path)
{
    const double scale = FigureDotsPerInch / ScreenDotsPerInch;
    const QSizeF shown = view.chart()->size();
    QImage image(int(std::lround(shown.width() * scale)), int(std::lround(shown.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw figureError(path, QStringLiteral("not enough memory for the picture"));
    image.fill(Qt::white);
    const int dotsPerMeter = int(std::lround(FigureDotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    {
        QPainter painter(&image);
        render(view, painter, QRectF(image.rect()));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw figureError(path, QStringLiteral("the picture could not be encoded"));
    return bytes;
}

QByteArray svgBytes(const QChartView &view)
{
    const QSizeF shown = view.chart()->size();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(shown.toSize());
    generator.setViewBox(QRectF(QPointF(0, 0), shown));
    generator.setResolution(int(ScreenDotsPerInch));
    generator.setTitle(view.chart()->title());
    generator.setDescription(QStringLiteral("Tessarine"));
    {
        QPainter painter(&generator);
        render(view, painter, QRectF(QPointF(0, 0), shown));
    }
    return bytes;
}

} // namespace

FigureFiles saveChartFigure(const QChartView &view, const QString &basePath)
{
    FigureFiles files{basePath + QStringLiteral(".png"), basePath + QStringLiteral(".svg")};
    writeWhole(files.png, pngBytes(view, files.png));
    writeWhole(files.svg, svgBytes(view));
    return files;
}

QString figureBasePath(const QString &workbookPath)
{
    const QFileInfo info(workbookPath);
    return info.dir().filePath(info.completeBaseName());
}

} // namespace tess
