#include "CellTextDelegate.h"

#include "ErrorBox.h"
#include "ResultsGridModel.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMetaProperty>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>
#include <optional>

namespace tess {

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

int advance(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

// A number as the tables write it: sign and whole digits, the fraction behind a point or a comma,
// and an exponent ("1.945E004").
struct NumberParts {
    QString whole, separator, fraction, exponent;
};

std::optional<NumberParts> numberParts(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^([+-]?\\d+)(?:([.,])(\\d*))?([eE][+-]?\\d+)?$"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return NumberParts{match.captured(1), match.captured(2), match.captured(3), match.captured(4)};
}

// The cut number with the most fraction digits that fits, or none.
std::optional<QString> cutNumber(const NumberParts &parts, const QFont &font, int room)
{
    for (qsizetype digits = parts.fraction.size() - 1; digits >= 0; --digits) {
        const QString kept = digits > 0 ? parts.separator + parts.fraction.left(digits) : QString();
        const QString cut = parts.whole + kept + Ellipsis + parts.exponent;
        if (advance(font, cut) <= room)
            return cut;
    }
    return std::nullopt;
}

bool hasNonzeroDigit(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
}

// A number below 1 whose cut would keep none of its significant digits ("0.000012" as "0.00…", which
// reads as zero) in exponent form from those digits: "1.2E-5", or "1.…E-5" where fewer fit. None when
// not even one digit and the exponent fit.
std::optional<QString> exponentForm(const NumberParts &parts, const QFont &font, int room)
{
    QString whole = parts.whole;
    QString sign;
    if (whole.startsWith(QLatin1Char('-')) || whole.startsWith(QLatin1Char('+'))) {
        if (whole.front() == QLatin1Char('-'))
            sign = QStringLiteral("-");
        whole.remove(0, 1);
    }
    const QString digits = whole + parts.fraction;
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    if (first == digits.size())
        return std::nullopt;
    QString significant = digits.mid(first);
    while (significant.endsWith(QLatin1Char('0')))
        significant.chop(1);
    const int exponent = int(whole.size() - 1 - first) + (parts.exponent.isEmpty() ? 0 : parts.exponent.mid(1).toInt());
    const QString separator = parts.separator.isEmpty() ? QStringLiteral(".") : parts.separator;
    for (qsizetype kept = significant.size(); kept >= 1; --kept) {
        QString shown = sign + significant.front();
        if (kept > 1)
            shown += separator + significant.mid(1, kept - 1);
        if (kept < significant.size())
            shown += Ellipsis;
        shown += QStringLiteral("E") + QString::number(exponent);
        if (advance(font, shown) <= room)
            return shown;
    }
    return std::nullopt;
}

} // namespace

CellTextFit fitCellText(const QString &text, const QFont &font, int room)
{
    if (advance(font, text) <= room)
        return {text, font, true};
    QFont smaller = font;
    for (int pixels = QFontInfo(font).pixelSize() - 1; pixels >= MinimumCellTextPixels; --pixels) {
        smaller.setPixelSize(pixels);
        if (advance(smaller, text) <= room)
            return {text, smaller, true};
    }
    if (const std::optional<NumberParts> parts = numberParts(text)) {
        const std::optional<QString> cut = cutNumber(*parts, smaller, room);
        // A cut must not turn a small number into what reads as zero.
        if (cut && (hasNonzeroDigit(*cut) || !hasNonzeroDigit(parts->whole + parts->fraction)))
            return {*cut, smaller, false};
        if (!hasNonzeroDigit(parts->whole))
            if (const std::optional<QString> exponent = exponentForm(*parts, smaller, room))
                return {*exponent, smaller, false};
        // Not even the whole-number part fits: nothing of it is shown, as a spreadsheet does.
        QString hashes = QStringLiteral("###");
        while (hashes.size() > 1 && advance(font, hashes) > room)
            hashes.chop(1);
        return {hashes, font, false};
    }
    return {QFontMetrics(smaller).elidedText(text, Qt::ElideRight, room), smaller, false};
}

CellTextDelegate::CellTextDelegate(Dialogs &boxes, QObject *parent) : QStyledItemDelegate(parent), dialogs(boxes) {}

void CellTextDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *results = qobject_cast<ResultsGridModel *>(model);
    if (!results) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // The editor's text, read as the base class reads it: from the editor's user property.
    const QByteArray property = editor->metaObject()->userProperty().name();
    const QString text = editor->property(property.constData()).toString();
    runGuarded(dialogs, [&] { results->type(index, text); });
}

CellTextFit CellTextDelegate::shown(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget *view = item.widget;
    const QStyle *style = view ? view->style() : QApplication::style();
    // The style draws a text inside a margin on either side of the text rectangle.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int width = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view).width();
    const CellTextFit fit = fitCellText(item.text, item.font, width - 2 * margin);
    if (fit.whole || margin <= 1)
        return fit;
    // A narrow cell (the design's 19-pixel columns) would lose its digits to the margins: the text is
    // drawn with one pixel on either side instead.
    CellTextFit narrow = fitCellText(item.text, item.font, width - 2);
    narrow.narrowMargin = true;
    return narrow;
}

void CellTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget *view = item.widget;
    const QStyle *style = view ? view->style() : QApplication::style();
    if (item.text.isEmpty()) {
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
        return;
    }
    const CellTextFit fit = shown(option, index);
    item.font = fit.font;
    if (!fit.narrowMargin) {
        item.text = fit.text;
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
        return;
    }
    // The cell as the style draws it without its text, then the text within one pixel of its edges.
    item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
    const bool selected = item.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(fit.font);
    style->drawItemText(painter, item.rect.adjusted(1, 0, -1, 0), int(item.displayAlignment | Qt::TextSingleLine),
                        item.palette, item.state & QStyle::State_Enabled, fit.text,
                        selected ? QPalette::HighlightedText : QPalette::Text);
    painter->restore();
}

} // namespace tess
