#include "StructureView.h"

#include "structure/ThicknessMapPicture.h"

#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPixmap>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <utility>

namespace tess {
namespace {

// The side of a thickness map on screen: small stacks are enlarged without smoothing, so a column
// stays a square of one colour.
constexpr int MapSide = 220;

QColor channelColour(const QString &channel)
{
    if (channel == QLatin1String("green"))
        return QColor(0, 160, 0);
    if (channel == QLatin1String("blue"))
        return QColor(0, 0, 220);
    return QColor(210, 0, 0);
}

QString figure(double value, QChar decimalSeparator)
{
    QString text = QString::number(value, 'g', 6);
    return decimalSeparator == QLatin1Char('.') ? text : text.replace(QLatin1Char('.'), decimalSeparator);
}

} // namespace

StructureView::StructureView(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("StructureView"));
    setWindowTitle(QStringLiteral("Tessarine: biofilm structure"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(900, 560);
    auto *layout = new QVBoxLayout(this);
    rowsTable = new QTableWidget(0, int(structureHeaders().size()), this);
    rowsTable->setObjectName(QStringLiteral("structureTable"));
    rowsTable->setHorizontalHeaderLabels(structureHeaders());
    rowsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rowsTable->verticalHeader()->hide();
    rowsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    rowsTable->setMinimumHeight(100);
    layout->addWidget(rowsTable, 2);

    stackName = new QLabel(this);
    stackName->setObjectName(QStringLiteral("structureStack"));
    layout->addWidget(stackName);
    auto *lower = new QHBoxLayout;
    maps = new QHBoxLayout;
    lower->addLayout(maps);
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Detected area per slice"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    layers = new QChartView(chart, this);
    layers->setObjectName(QStringLiteral("layerAreaChart"));
    layers->setRenderHint(QPainter::Antialiasing);
    layers->setMinimumSize(300, 240);
    lower->addWidget(layers, 1);
    layout->addLayout(lower, 3);
}

void StructureView::showBeside(const QWidget *window)
{
    if (!std::exchange(placed, true))
        if (const QScreen *screen = window->screen()) {
            // The frame the window manager adds is not known before the first show.
            constexpr int Frame = 40;
            const QRect room = screen->availableGeometry();
            resize(std::min(width(), room.width() - Frame), std::min(height(), room.height() - Frame));
            move(room.right() - width() - Frame / 2, room.bottom() - height() - Frame);
        }
    show();
}

void StructureView::showRows(const StructureRows &rows, QChar decimalSeparator)
{
    rowsTable->setRowCount(int(rows.size()));
    const auto number = [&](double value) { return figure(value, decimalSeparator); };
    const auto optional = [&](const std::optional<double> &value) { return value ? number(*value) : QString(); };
    for (int r = 0; r < int(rows.size()); ++r) {
        const StructureRow &row = rows[size_t(r)];
        const QString texts[] = {
            QFileInfo(row.file).fileName(),
            row.channel,
            QString::number(row.slices),
            number(row.zStepUm),
            number(row.biovolumeUm3),
            number(row.biomassUm3PerUm2),
            number(row.meanThicknessUm),
            number(row.maxThicknessUm),
            optional(row.roughness),
            number(row.substratumCoverage),
            optional(row.surfaceToBiovolumePerUm),
            row.mode,
            QString::number(row.threshold),
            QString::number(row.frame),
            number(row.pixelWidthUm),
            number(row.pixelHeightUm),
            row.pixelSizeSource,
            row.zStepSource,
        };
        for (int c = 0; c < int(std::size(texts)); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            if (c == 0)
                item->setToolTip(row.file);
            else if (c != 1 && c != 11 && c < 16)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            rowsTable->setItem(r, c, item);
        }
    }
    if (!rows.empty())
        rowsTable->scrollToBottom();
}

void StructureView::showStack(const QString &file, const std::vector<StackChannelStructure> &channels)
{
    stackName->setText(
        QStringLiteral("Thickness maps and detected area per slice of \"%1\"").arg(QFileInfo(file).fileName()));
    while (QLayoutItem *item = maps->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QChart *chart = layers->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    auto *height = new QValueAxis;
    height->setTitleText(QStringLiteral("Height above the substratum (µm)"));
    height->setLabelFormat(QStringLiteral("%.3g"));
    auto *area = new QValueAxis;
    area->setTitleText(QStringLiteral("Area (µm²)"));
    area->setLabelFormat(QStringLiteral("%.4g"));
    chart->addAxis(height, Qt::AlignBottom);
    chart->addAxis(area, Qt::AlignLeft);
    double top = 0, largest = 0;
    for (const StackChannelStructure &c : channels) {
        const StructureParameters &p = c.parameters;
        auto *map = new QLabel;
        map->setObjectName(QStringLiteral("thicknessMap"));
        const QImage picture = thicknessMapPicture(p);
        const QSize shown = picture.size().scaled(MapSide, MapSide, Qt::KeepAspectRatio);
        map->setPixmap(QPixmap::fromImage(picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
        map->setToolTip(QStringLiteral("Thickness of the %1 biomass: black none, blue one slice, red the stack's "
                                       "height (%2 µm)")
                            .arg(c.channel)
                            .arg(double(p.slices) * p.voxel.z));
        auto *column = new QWidget;
        auto *stacked = new QVBoxLayout(column);
        stacked->setContentsMargins(0, 0, 0, 0);
        stacked->addWidget(
            new QLabel(QStringLiteral("Thickness, %1 (0 to %2 µm)").arg(c.channel).arg(double(p.slices) * p.voxel.z)));
        stacked->addWidget(map);
        stacked->addStretch();
        maps->addWidget(column);

        // Each slice's area at the height of its middle.
        auto *line = new QLineSeries;
        line->setName(c.channel);
        line->setPen(QPen(channelColour(c.channel), 2));
        line->setPointsVisible(true);
        QList<QPointF> points;
        for (size_t k = 0; k < p.layerArea.size(); ++k) {
            points.append({(double(k) + 0.5) * p.voxel.z, p.layerArea[k]});
            largest = std::max(largest, p.layerArea[k]);
        }
        top = std::max(top, double(p.slices) * p.voxel.z);
        line->replace(points);
        chart->addSeries(line);
        line->attachAxis(height);
        line->attachAxis(area);
    }
    height->setRange(0, top > 0 ? top : 1);
    area->setRange(0, largest > 0 ? largest : 1);
    height->applyNiceNumbers();
    area->applyNiceNumbers();
}

} // namespace tess
