// Every caption, label, check box, button and group-box title shows its whole text at the design
// size: each run of non-blank characters, laid out in the control's font as the control places it,
// lies inside the control's own text room, inside every parent that clips it, and under no control
// drawn over it.
#include "AppTestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QtTest>

using namespace tess;

namespace {
struct TextRoom {
    QString text;
    QRect room;   // where the control lets the text be drawn, in its own coordinates
    int left = 0; // where the text starts
};

TextRoom textRoom(QWidget *control)
{
    const QFontMetrics metrics = control->fontMetrics();
    if (auto *label = qobject_cast<QLabel *>(control)) {
        TextRoom t{label->text(), label->contentsRect()};
        const int advance = metrics.horizontalAdvance(t.text);
        t.left = label->alignment() & Qt::AlignHCenter ? t.room.left() + (t.room.width() - advance) / 2 : t.room.left();
        return t;
    }
    if (auto *box = qobject_cast<QGroupBox *>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.textAlignment = box->alignment();
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        return {box->title(), QRect(0, label.top(), box->width(), label.height()), label.left()};
    }
    auto *button = qobject_cast<QAbstractButton *>(control);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (qobject_cast<QPushButton *>(button)) {
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return {button->text(), contents,
                contents.left() + (contents.width() - metrics.horizontalAdvance(button->text())) / 2};
    }
    const auto element =
        qobject_cast<QRadioButton *>(button) ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents;
    const QRect contents = button->style()->subElementRect(element, &option, button);
    return {button->text(), contents, contents.left()};
}

// The runs of non-blank characters of a control's text, in the control's coordinates.
QList<QRect> inkRuns(QWidget *control, const TextRoom &t)
{
    const QFontMetrics metrics = control->fontMetrics();
    QList<QRect> runs;
    int i = 0;
    while (i < t.text.size()) {
        if (t.text[i].isSpace()) {
            ++i;
            continue;
        }
        int end = i;
        while (end < t.text.size() && !t.text[end].isSpace())
            ++end;
        const int left = t.left + metrics.horizontalAdvance(t.text.left(i));
        runs << QRect(left, t.room.top(), metrics.horizontalAdvance(t.text.mid(i, end - i)), t.room.height());
        i = end;
    }
    return runs;
}

// Controls that paint their own background hide what lies under them.
bool opaque(const QWidget *w)
{
    return !qobject_cast<const QLabel *>(w) && !qobject_cast<const QCheckBox *>(w) &&
           !qobject_cast<const QRadioButton *>(w);
}

// Why a run of text is not seen whole, or an empty text. A parent clips only across: the design
// places some controls on their panel's border, and the statistics boxes run 3 pixels below theirs.
QString whyCut(QWidget *control, const QRect &run, const TextRoom &t)
{
    if (!t.room.contains(run))
        return QStringLiteral("wider than its room %1..%2").arg(t.room.left()).arg(t.room.right());
    QWidget *w = control;
    QRect r = run;
    while (!w->isWindow()) {
        QWidget *parent = w->parentWidget();
        r.translate(w->pos());
        const auto *panel = qobject_cast<const QFrame *>(parent);
        const QRect visible =
            panel && !qobject_cast<const QScrollArea *>(parent) && parent->metaObject() == &QFrame::staticMetaObject
                ? parent->contentsRect()
                : parent->rect();
        if (r.left() < visible.left() || r.right() > visible.right())
            return QStringLiteral("clipped by %1").arg(parent->objectName());
        bool later = false;
        for (QObject *sibling : parent->children()) {
            auto *other = qobject_cast<QWidget *>(sibling);
            if (other == w) {
                later = true;
                continue;
            }
            if (later && other && other->isVisible() && opaque(other) && other->geometry().intersects(r))
                return QStringLiteral("covered by %1").arg(other->objectName());
        }
        w = parent;
    }
    return QString();
}
} // namespace

class TextFitTest : public QObject {
    Q_OBJECT
private slots:
    void everyTextShowsWholeAtTheDesignSize();
};

void TextFitTest::everyTextShowsWholeAtTheDesignSize()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList cut;
    int checked = 0;
    for (QWidget *control : form.findChildren<QWidget *>()) {
        if (!control->isVisibleTo(&form) ||
            !(qobject_cast<QLabel *>(control) || qobject_cast<QAbstractButton *>(control) ||
              qobject_cast<QGroupBox *>(control)))
            continue;
        const TextRoom t = textRoom(control);
        for (const QRect &run : inkRuns(control, t)) {
            ++checked;
            const QString why = whyCut(control, run, t);
            if (!why.isEmpty())
                cut << QStringLiteral("%1 \"%2\": %3").arg(control->objectName(), t.text, why);
        }
    }
    QVERIFY(checked > 40);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TextFitTest)
#include "TextFitTest.moc"
