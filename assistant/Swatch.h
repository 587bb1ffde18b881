// The swatch of a KRV number drawn over a grid cell, as the colour-library
// grids show their codes.
#pragma once

#include <QString>

#include <string>

#include "vcl/Graphics.h"

class QPainter;
class QRect;

// The text colour that reads on a swatch: black on a light colour, white on a
// dark one, by its CIE lightness.
TColor SwatchTextColour(TColor swatch);

// Fills the cell less 2 pixels on each side with the display colour of the
// code (the closest displayable one outside the gamut, black for a code that
// decodes as invalid), outlines it with the painter's pen, and writes label at
// its top left, 2 more pixels in, clipped, in a font made smaller where the
// label would not fit the width otherwise. A text that is no well-formed code
// raises the codec's error before anything is drawn.
void DrawCodeSwatch(QPainter& painter, const QRect& cell, const std::string& code, const QString& label);
