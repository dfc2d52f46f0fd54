#pragma once

#include "cli/BatchCommand.h"

#include <QStringList>

#include <sstream>
#include <string>

namespace tess::cli {

// What one run of the batch command printed, and its exit status.
struct Output {
    int status;
    std::string out;
    std::string err;
};

// Runs the batch command in-process with its streams caught; no progress line.
inline Output run(const QStringList &arguments)
{
    std::ostringstream out, err;
    const int status = runCommandLine(arguments, out, err, false);
    return {status, out.str(), err.str()};
}

} // namespace tess::cli
