// The border of the hue strip and the saturation/brightness square: a sunken
// edge when the control has a border, else a one-pixel frame in the
// button-face colour.
#pragma once

#include "vcl/Controls.h"
#include "vcl/CustomControl.h"

inline void DrawPickerBorder(TCanvas& canvas, const TRect& client, bool border, TEdge edge)
{
    if (border) {
        DrawEdge(canvas, client, edge);
        return;
    }
    const TCanvasStateSaver saved(canvas);
    canvas.Pen = TPen{clBtnFace()};
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Rectangle(client);
}
