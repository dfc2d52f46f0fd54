// libFuzzer target: the input is text pasted into a results grid, as a spreadsheet or any other
// program may put it on the clipboard. Its rows are parsed, and what is parsed must come back the same
// after the cells are written out as tab-separated text and parsed again.
#include "results/TabSeparatedText.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::vector<QStringList> rows = tess::fromTabSeparated(text);
    if (tess::fromTabSeparated(tess::toTabSeparated(rows)) != rows)
        std::abort();
    return 0;
}
