#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace tess {

class ResultsGrid;
class ResultsGridModel;
class Dialogs;

// Makers of the window's controls with the look of the design: each gets its object name, parent
// and bounds (a label without a size takes the size of its text).
namespace design {

inline const QColor ButtonFace(0xF0, 0xF0, 0xF0);
inline const QColor Light3D(0xE3, 0xE3, 0xE3);

QFrame *panel(const QString &name, QWidget *parent, const QRect &bounds);
QLabel *label(const QString &name, const QString &text, QWidget *parent, const QRect &bounds);
QLineEdit *edit(const QString &name, QWidget *parent, const QRect &bounds);
QLineEdit *echoEdit(const QString &name, const QString &text, QWidget *parent, const QRect &bounds);
QPushButton *button(const QString &name, const QString &text, QWidget *parent, const QRect &bounds);
QCheckBox *checkBox(const QString &name, const QString &text, QWidget *parent, const QRect &bounds);
QSlider *trackBar(const QString &name, int position, QWidget *parent, const QRect &bounds);

// Writes a number into an echo or statistics box so that it shows from its first digit: a number
// wider than the box is cut at its end, never at its start.
void showNumber(QLineEdit *box, const QString &text);

// A string grid of 7 columns showing model: cells 19 x 15, grid lines, the narrow grid font, current
// cell (0, 0).
// Refused edits are told by dialogs.
ResultsGrid *grid(const QString &name, ResultsGridModel *model, Dialogs &dialogs, const QColor &background,
                  QWidget *parent, const QRect &bounds);

} // namespace design
} // namespace tess
