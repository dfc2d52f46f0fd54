#include "BatchCommand.h"
#include "OutputCheck.h"

#include <QCoreApplication>

#include <iostream>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessarine-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARINE_VERSION));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int status = tess::cli::runCommandLine(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    return tess::cli::finishStandardOutput(status, std::cerr);
}
