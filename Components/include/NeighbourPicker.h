// What both neighbour pickers share: a left press arms picking, a move picks
// while the button is held, and the left release picks once more as the end
// of the pick. A release where nothing lies ends the pick with the colour
// picked last, so that a host that showed the colours of the drag gets the
// one it showed last. Other buttons pick nothing.
#pragma once

#include "vcl/CustomControl.h"

class TNeighbourPicker : public TCustomControl {
    Q_OBJECT
public:
    using TCustomControl::TCustomControl;

    TNotifyEvent OnChange;    // while the user picks
    TNotifyEvent OnEndChange; // when the user lets go

protected:
    // Picks at the pointer, if anything is there.
    virtual void Pick(int x, int y, bool ended) = 0;
    // The event of a pick in progress or of its end.
    void RaisePicked(bool ended);

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    bool pressed_ = false;
    bool pickedSincePress_ = false;
    bool endRaised_ = false;
};
