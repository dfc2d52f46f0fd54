#pragma once

#include <QFont>

class QWidget;

namespace tess {

// The design's fonts. Debian ships metric-compatible faces for "Tahoma" and "MS Sans Serif" in
// fonts-wine, under wine's own folder where fontconfig does not look, so they are registered with
// the application once, before the first window is made. Where a face is missing, a fallback is
// chosen by measuring: the first installed candidate whose texts are no wider than the design
// face's, or a smaller size of the narrowest one.
void registerDesignFonts();

QFont windowFont();     // "Tahoma", 13 px
QFont radioGroupFont(); // "MS Sans Serif", 10 px
QFont gridFont();       // "Agency FB", 10 px: a narrow face of the same height

// Makes a control's font smaller, one pixel at a time, until text fits into room pixels across; for
// the few captions that fill their control at the design size even in the design face.
void shrinkToFit(QWidget *control, const QString &text, int room);

// Spreads a control's letters so that the first `length` characters of its text are at least
// designAdvance pixels wide, as they are in the design face: a label that leaves a run of blanks for
// an edit box then ends that run behind the box in any face. Does nothing where they are wide enough.
void keepDesignAdvance(QWidget *control, const QString &text, int length, int designAdvance);

} // namespace tess
