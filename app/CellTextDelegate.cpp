#include "CellTextDelegate.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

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
        if (const std::optional<QString> cut = cutNumber(*parts, smaller, room))
            return {*cut, smaller, false};
        // Not even the whole-number part fits: nothing of it is shown, as a spreadsheet does.
        QString hashes = QStringLiteral("###");
        while (hashes.size() > 1 && advance(font, hashes) > room)
            hashes.chop(1);
        return {hashes, font, false};
    }
    return {QFontMetrics(smaller).elidedText(text, Qt::ElideRight, room), smaller, false};
}

CellTextFit CellTextDelegate::shown(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget *view = item.widget;
    const QStyle *style = view ? view->style() : QApplication::style();
    // The style draws a text inside a margin on either side of the text rectangle.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view).width() - 2 * margin;
    return fitCellText(item.text, item.font, room);
}

void CellTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    if (!item.text.isEmpty()) {
        const CellTextFit fit = shown(option, index);
        item.text = fit.text;
        item.font = fit.font;
    }
    const QWidget *view = item.widget;
    const QStyle *style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
}

} // namespace tess
