#pragma once

#include <Qt>

class QWidget;

namespace tess {

// A small control that lies over a corner of the widget below it, over its content, so that it moves
// no control of the design: sized to its size hint (no wider than its parent) and put in that corner,
// now and whenever the parent is resized.
void keepAtCorner(QWidget *control, Qt::Corner corner);
// Sizes and puts it there again, after its content changed.
void placeAtCorner(QWidget *control, Qt::Corner corner);

} // namespace tess
