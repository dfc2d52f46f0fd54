#pragma once

#include <QString>

#include <cstdint>

namespace tess {

// Refuses, in the intake's words and with advice, the kinds of TIFF sample the intake does not turn
// into brightness levels: integers of 32 bits (signed or not), whose range no convention declares,
// and floating-point samples of 24 bits. Others pass.
void refuseSampleKindNotRead(const QString &path, uint16_t bits, uint16_t sampleFormat);

} // namespace tess
