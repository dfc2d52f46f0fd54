#pragma once

#include <QRect>
#include <QSize>

class QSettings;

namespace tess {

class TForm1;

// The window's size and the width of its results side (the splitter's position); 0 keeps the design's.
struct WindowPlacement {
    QSize size;
    int resultsWidth = 0;
};

// Where the window starts on a screen with the given room: as the last run left it when that fits;
// else, on a screen with room for it, wide enough and with the splitter moved so that the tables'
// values show whole (the image side keeps its design width); else the design size, fitted to the screen,
// with the image side at its design width where the screen is narrower than the design.
WindowPlacement startPlacement(const TForm1 &form, const QSize &room, const QSettings &settings);
void applyPlacement(TForm1 &form, const WindowPlacement &placement);
// Keeps the window's size and splitter position for the next run.
void savePlacement(const TForm1 &form, QSettings &settings);

// The results side's width at which a table value of the widest kind ("8.888E008") shows whole.
int wholeValuesResultsWidth(const TForm1 &form);

} // namespace tess
