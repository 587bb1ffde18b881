#include "Swatch.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "ColorConversion.h"
#include "DisplayColours.h"
#include "vcl/Controls.h"

namespace {

// Half-way between black and white in CIE L*.
constexpr float lightnessForBlackText = 50.0F;
// A character-cell height of 11 points at 96 dots per inch.
constexpr int labelPixelSize = 15;
// The smallest label a person still reads.
constexpr int smallestLabelPixelSize = 8;

// The label's font, made smaller until the text fits the width, so that a
// swatch shows its KRV number whole.
QFont labelFont(QFont font, const QString& label, int width)
{
    for (int size = labelPixelSize; size >= smallestLabelPixelSize; --size) {
        font.setPixelSize(size);
        // The glyphs' ink may reach past their advance: both must fit.
        const QFontMetrics metrics(font);
        if (std::max(metrics.horizontalAdvance(label), metrics.boundingRect(label).right() + 1) < width)
            break;
    }
    return font;
}

} // namespace

TColor SwatchTextColour(TColor swatch)
{
    float L = 0, a = 0, b = 0;
    TColorConversion::RGB2Lab(swatch, L, a, b);
    return L > lightnessForBlackText ? 0x000000 : 0xFFFFFF;
}

void DrawCodeSwatch(QPainter& painter, const QRect& cell, const std::string& code, const QString& label)
{
    TColor colour = 0;
    DisplayColourOfCode(code, colour);
    const QRect inner = cell.adjusted(2, 2, -2, -2);
    painter.save();
    painter.setBrush(ColorToQColor(colour));
    // The outline lies on the rectangle's edge, as the framework's exclusive
    // right and bottom edges draw it.
    painter.drawRect(inner.adjusted(0, 0, -1, -1));
    const QRect text = inner.adjusted(2, 2, -2, -2);
    painter.setFont(labelFont(painter.font(), label, text.width()));
    painter.setPen(ColorToQColor(SwatchTextColour(colour)));
    painter.setClipRect(text);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label);
    painter.restore();
}
