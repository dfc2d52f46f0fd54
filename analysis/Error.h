#pragma once

// The engine's error type is the one every layer shares, from the picture intake up.
#include "base/Error.h"
