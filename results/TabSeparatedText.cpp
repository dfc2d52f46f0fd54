#include "TabSeparatedText.h"

namespace tess {

namespace {
QString quotedIfNeeded(const QString &cell)
{
    if (!cell.contains(QLatin1Char('\t')) && !cell.contains(QLatin1Char('\n')) && !cell.contains(QLatin1Char('\r')) &&
        !cell.contains(QLatin1Char('"')))
        return cell;
    QString quoted = cell;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
} // namespace

QString toTabSeparated(const std::vector<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += QLatin1Char('\t');
            text += quotedIfNeeded(row[c]);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

std::vector<QStringList> fromTabSeparated(const QString &text)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool rowOpen = false;
    while (i < n) {
        rowOpen = true;
        if (cell.isEmpty() && text[i] == QLatin1Char('"')) {
            // A quoted cell: up to the quote that is not doubled.
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        cell += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text[i++];
            }
            continue;
        }
        const QChar ch = text[i];
        if (ch == QLatin1Char('\t')) {
            row << cell;
            cell.clear();
            ++i;
        } else if (ch == QLatin1Char('\n') ||
                   (ch == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))) {
            row << cell;
            cell.clear();
            rows.push_back(row);
            row.clear();
            rowOpen = false;
            i += ch == QLatin1Char('\r') ? 2 : 1;
        } else {
            cell += ch;
            ++i;
        }
    }
    if (rowOpen) {
        row << cell;
        rows.push_back(row);
    }
    return rows;
}

} // namespace tess
