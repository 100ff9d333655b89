#pragma once

#include <QByteArrayView>

#include <vector>

namespace exam::voice {

// 16-bit little-endian signed PCM to samples in [-1, 1): n bytes give n/2
// samples, each value divided by 32768. A trailing odd byte is dropped.
std::vector<float> convertBytesToFloat32(QByteArrayView bytes);

} // namespace exam::voice
