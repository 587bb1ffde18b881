// The sphere's material bitmaps: one 256 x 256 picture for each of the eleven
// materials (0 "Paint (North America)" .. 10 "Mortar"), showing the colours
// the material comes in on a surface of its kind. Drawn by a generator, the
// same on every run.
#pragma once

#include <QByteArray>
#include <QImage>

namespace sampledb {

inline constexpr int materialCount = 11;
inline constexpr int materialSize = 256;

// materialID 0..10.
QImage MaterialImage(int materialID);

// The picture as a BMP file.
QByteArray MaterialBitmapFile(int materialID);

} // namespace sampledb
