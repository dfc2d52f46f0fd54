#pragma once

#include "results/ResultsTables.h"

namespace tess {

// Whether closing now would lose values: the value tables hold something, and the tables (values
// or headers) differ from what the last export wrote (the tables as the window starts when there
// was no export yet).
bool holdsUnexportedValues(const ResultsTables &now, const ResultsTables &lastExported);

} // namespace tess
