#include "OutputCheck.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace tess::cli {
namespace {

std::string cause(int error)
{
    return error != 0 ? std::strerror(error) : "write error";
}

} // namespace

void requireWritten(const std::ostream &stream, const std::string &what)
{
    if (!stream.fail())
        return;
    const int error = errno;
    throw OutputFailure("cannot write " + what + ": " + cause(error));
}

int finishStandardOutput(int status, std::ostream &err)
{
    if (status == OutputFailedStatus)
        return status; // already told
    errno = 0;
    std::cout.flush();
    bool failed = std::cout.fail() || std::fflush(stdout) != 0 || std::ferror(stdout);
    int error = errno;
    // Closed by its descriptor: the stream stays valid for the flush at exit, which finds nothing left.
    if (::close(fileno(stdout)) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    if (!failed)
        return status;
    err << "tessarine-cli: cannot write the records to standard output: " << cause(error) << "\n" << std::flush;
    return OutputFailedStatus;
}

} // namespace tess::cli
