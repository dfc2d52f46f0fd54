#include "UnexportedResults.h"

namespace tess {

namespace {
bool isEmpty(const TextTable &table)
{
    for (int c = 0; c < table.columnCount(); ++c)
        for (int r = 0; r < table.rowCount(); ++r)
            if (!table.text(c, r).isEmpty())
                return false;
    return true;
}

bool sameTexts(const TextTable &a, const TextTable &b)
{
    if (a.columnCount() != b.columnCount() || a.rowCount() != b.rowCount())
        return false;
    for (int c = 0; c < a.columnCount(); ++c)
        for (int r = 0; r < a.rowCount(); ++r)
            if (a.text(c, r) != b.text(c, r))
                return false;
    return true;
}
} // namespace

bool holdsUnexportedValues(const ResultsTables &now, const ResultsTables &lastExported)
{
    bool anyValue = false;
    for (const TextTable &values : now.values)
        anyValue = anyValue || !isEmpty(values);
    if (!anyValue)
        return false;
    for (size_t k = 0; k < ResultTableCount; ++k)
        if (!sameTexts(now.values[k], lastExported.values[k]) || !sameTexts(now.headers[k], lastExported.headers[k]))
            return true;
    return false;
}

} // namespace tess
