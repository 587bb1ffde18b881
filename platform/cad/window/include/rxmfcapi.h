// The host's window as modules see it: the frame, the drawing view, and the
// watch functions that see the messages of the host's message loop (menu
// commands, keys and clicks) before they are dispatched.
#pragma once

#include "afxext.h"

CMDIFrameWnd* acedGetAcadFrame();
// The view of the current drawing; null when none is open.
CWnd* acedGetAcadDwgView();

using AcedWatchWinMsgFn = void (*)(const MSG* message);
// False when the function is registered already (or null).
bool acedRegisterWatchWinMsg(AcedWatchWinMsgFn watch);
bool acedRemoveWatchWinMsg(AcedWatchWinMsgFn watch);
