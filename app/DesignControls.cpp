#include "DesignControls.h"

#include "CellTextDelegate.h"

#include "DesignFonts.h"
#include "ResultsGrid.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace tess::design {

namespace {
template <typename W> W *place(W *widget, const QString &name, const QRect &bounds)
{
    widget->setObjectName(name);
    widget->setGeometry(bounds);
    return widget;
}
} // namespace

QFrame *panel(const QString &name, QWidget *parent, const QRect &bounds)
{
    auto *frame = place(new QFrame(parent), name, bounds);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(1);
    frame->setAutoFillBackground(true);
    return frame;
}

QLabel *label(const QString &name, const QString &text, QWidget *parent, const QRect &bounds)
{
    auto *l = place(new QLabel(text, parent), name, bounds);
    if (bounds.isEmpty())
        l->adjustSize();
    return l;
}

QLineEdit *edit(const QString &name, QWidget *parent, const QRect &bounds)
{
    auto *e = place(new QLineEdit(parent), name, bounds);
    // A number longer than the box (a mean size of 15 digits) shows whole when the pointer rests on it.
    QObject::connect(e, &QLineEdit::textChanged, e, &QLineEdit::setToolTip);
    return e;
}

QLineEdit *echoEdit(const QString &name, const QString &text, QWidget *parent, const QRect &bounds)
{
    auto *e = edit(name, parent, bounds);
    e->setText(text);
    e->setEnabled(false);
    QPalette colours = e->palette();
    colours.setColor(QPalette::Base, Light3D);
    colours.setColor(QPalette::Disabled, QPalette::Base, Light3D);
    // The echo is disabled so that nobody types into it, not to grey out the value it shows.
    colours.setColor(QPalette::Disabled, QPalette::Text, colours.color(QPalette::Active, QPalette::Text));
    e->setPalette(colours);
    return e;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent, const QRect &bounds)
{
    return place(new QPushButton(text, parent), name, bounds);
}

QCheckBox *checkBox(const QString &name, const QString &text, QWidget *parent, const QRect &bounds)
{
    return place(new QCheckBox(text, parent), name, bounds);
}

QSlider *trackBar(const QString &name, int position, QWidget *parent, const QRect &bounds)
{
    auto *slider = place(new QSlider(Qt::Horizontal, parent), name, bounds);
    slider->setRange(0, 255);
    slider->setTickInterval(16);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setValue(position);
    return slider;
}

void showNumber(QLineEdit *box, const QString &text)
{
    box->setText(text);
    box->setCursorPosition(0);
}

ResultsGrid *grid(const QString &name, ResultsGridModel *model, Dialogs &dialogs, const QColor &background,
                  QWidget *parent, const QRect &bounds)
{
    auto *g = place(new ResultsGrid(model, parent), name, bounds);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->horizontalHeader()->setMinimumSectionSize(1);
    g->verticalHeader()->setMinimumSectionSize(1);
    g->horizontalHeader()->setDefaultSectionSize(19);
    g->verticalHeader()->setDefaultSectionSize(15);
    g->setShowGrid(true);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setFont(gridFont());
    QPalette colours = g->palette();
    colours.setColor(QPalette::Base, background);
    colours.setColor(QPalette::Disabled, QPalette::Base, background);
    // A disabled header grid keeps its texts as legible as the editable one's.
    colours.setColor(QPalette::Disabled, QPalette::Text, colours.color(QPalette::Active, QPalette::Text));
    g->setPalette(colours);
    // A text too wide for its cell is drawn smaller or visibly cut, never as a different number.
    g->setItemDelegate(new CellTextDelegate(dialogs, g));
    g->setCurrentCell(0, 0);
    return g;
}

} // namespace tess::design
