#pragma once

#include <QString>

class QChartView;

namespace tess {

// The resolution of the PNG figure: the chart as the screen shows it (96 pixels per inch) drawn
// again at print resolution.
inline constexpr int FigureDotsPerInch = 300;

struct FigureFiles {
    QString png;
    QString svg;
};

// Writes the chart as it is shown (title, axes with their titles, legend, points, mean lines and
// error bars; not the widgets laid over it) to basePath + ".png", at FigureDotsPerInch and with that
// resolution recorded in the file, and to basePath + ".svg", a drawing of the chart's size. Each
// file is replaced as a whole or not at all. Throws tess::Error naming the file and the reason.
FigureFiles saveChartFigure(const QChartView &view, const QString &basePath);

// The figure's base path beside a workbook: the same folder and name, without ".xlsx".
QString figureBasePath(const QString &workbookPath);

} // namespace tess
