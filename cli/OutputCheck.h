#pragma once

#include <ostream>
#include <stdexcept>
#include <string>

namespace tess::cli {

// The exit status of a run whose output could not be written in full (a full disk, a closed pipe).
constexpr int OutputFailedStatus = 3;

// Output that could not be written: the batch stops, since every record after it would be lost too.
class OutputFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws OutputFailure naming what was written and the system's cause ("No space left on device")
// when the stream has failed. Called right after the write or flush, while errno still tells why.
void requireWritten(const std::ostream &stream, const std::string &what);

// Flushes and closes the process's standard output, where a full disk or a network file system
// reports the last failure; on failure prints one line on err and returns OutputFailedStatus,
// otherwise status unchanged.
int finishStandardOutput(int status, std::ostream &err);

} // namespace tess::cli
