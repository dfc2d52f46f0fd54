#include "WindowPlacement.h"

#include "CellTextDelegate.h"
#include "GridLook.h"
#include "Unit1.h"

#include "ResultsGrid.h"
#include <QSettings>
#include <QStyle>

#include <algorithm>

namespace tess {

namespace {
const QSize DesignSize(1095, 916);
constexpr int DesignResultsWidth = 690;
constexpr int DesignImageWidth = 402;
constexpr int SplitterWidth = 3;
} // namespace

int wholeValuesResultsWidth(const TForm1 &form)
{
    const ResultsGrid *grid = form.grid(RedTable);
    const QString widest = QStringLiteral("8.888E008");
    // The room a cell gives its text: the column less the style's text margins and the grid line.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    int column = GridLook::DesignColumnWidth;
    while (!fitCellText(widest, grid->font(), column - margins).whole)
        ++column;
    // Splitter1Moved gives each grid a quarter of the side less 2; its seven columns share what lies
    // beyond the grid's design width of 170.
    const int gridWidth = 170 + 7 * (column - GridLook::DesignColumnWidth);
    return std::max(DesignResultsWidth, 4 * (gridWidth + 2));
}

WindowPlacement startPlacement(const TForm1 &form, const QSize &room, const QSettings &settings)
{
    const QSize saved = settings.value(QStringLiteral("window/size")).toSize();
    if (saved.isValid() && saved.width() <= room.width() && saved.height() <= room.height())
        return {saved, settings.value(QStringLiteral("window/resultsWidth"), 0).toInt()};
    const int results = wholeValuesResultsWidth(form);
    const QSize wide(results + SplitterWidth + DesignImageWidth, DesignSize.height());
    if (wide.width() <= room.width() && wide.height() <= room.height())
        return {wide, results};
    // A screen wider than the design but not wide enough for whole values: the window takes its width
    // and gives the extra to the tables, so that they show as many digits as the screen allows.
    if (room.width() > DesignSize.width()) {
        const QSize widest(room.width(), std::min(DesignSize.height(), room.height()));
        return {widest, widest.width() - SplitterWidth - DesignImageWidth};
    }
    // A screen narrower than the design: the image side keeps its design width, or the fraction
    // formula's last check boxes (Blue) would lie beyond the window's edge; the tables give way.
    const QSize fitted = DesignSize.boundedTo(room);
    if (fitted.width() < DesignSize.width())
        return {fitted, std::max(130, fitted.width() - SplitterWidth - DesignImageWidth)};
    return {fitted, 0};
}

void applyPlacement(TForm1 &form, const WindowPlacement &placement)
{
    form.resize(placement.size);
    if (placement.resultsWidth <= 0)
        return;
    form.setResultsWidth(placement.resultsWidth);
}

void savePlacement(const TForm1 &form, QSettings &settings)
{
    settings.setValue(QStringLiteral("window/size"), form.size());
    settings.setValue(QStringLiteral("window/resultsWidth"), form.resultsWidth());
}

} // namespace tess
