// libFuzzer target: the input is the text of a results file, read as "Open results" and the recovery
// at start read one, in both decimal conventions. A refusal (tess::Error) is the expected outcome of a
// damaged file; a file that is read must write back a text that reads again to the same contents.
#include "results/ResultsFile.h"

#include "analysis/Error.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
        try {
            const tess::ResultsFileContents read =
                tess::readResultsFileText(text, QStringLiteral("fuzz.tessarine"), separator);
            const tess::ResultsFileContents again = tess::readResultsFileText(
                tess::resultsFileText(read, separator), QStringLiteral("fuzz.tessarine"), separator);
            if (!(again.document.tables == read.document.tables && again.document.records == read.document.records &&
                  again.document.formula == read.document.formula && again.settings == read.settings))
                std::abort();
        } catch (const tess::Error &) {
            // A damaged file is refused with its reason.
        }
    }
    return 0;
}
