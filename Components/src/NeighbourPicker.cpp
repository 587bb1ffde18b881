/*
 * Feeds a left-button press, drag and release into Pick, with ended true only for the release, and
 * reports through OnChange and OnEndChange. MouseUp adds an end event when RaisePicked ran since
 * the press but that final Pick raised no end itself.
 */
#include "NeighbourPicker.h"

void TNeighbourPicker::RaisePicked(bool ended)
{
    pickedSincePress_ = true;
    // Stays set until MouseUp clears it, so one end event during the release is enough.
    endRaised_ = endRaised_ || ended;
    const TNotifyEvent& event = ended ? OnEndChange : OnChange;
    if (event)
        event(this);
}

void TNeighbourPicker::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == TMouseButton::mbLeft) {
        pressed_ = true;
        pickedSincePress_ = false;
        Pick(x, y, false);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TNeighbourPicker::MouseMove(TShiftState shift, int x, int y)
{
    if (pressed_)
        Pick(x, y, false);
    TCustomControl::MouseMove(shift, x, y);
}

void TNeighbourPicker::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == TMouseButton::mbLeft) {
        pressed_ = false;
        // Cleared before the final Pick, so only end events raised by that Pick count.
        endRaised_ = false;
        Pick(x, y, true);
        if (pickedSincePress_ && !endRaised_)
            RaisePicked(true);
        pickedSincePress_ = false;
    }
    TCustomControl::MouseUp(button, shift, x, y);
}
