#include "BatchCommand.h"
#include "OutputCheck.h"

#include "base/FileName.h"

#include <QCoreApplication>

#include <iostream>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessarine-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARINE_VERSION));
    // File names are taken by their bytes, also those that are not UTF-8.
    QStringList arguments;
    for (int k = 1; k < argc; ++k)
        arguments << tess::fileNameFromBytes(argv[k]);
    const int status = tess::cli::runCommandLine(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    return tess::cli::finishStandardOutput(status, std::cerr);
}
