// The module's nine commands of the group "VLMR", in the order they are
// registered, with the menu identifiers that the menu, the toolbar and the
// window-message watch use for them.
#pragma once

#include "accmd.h"

#include <span>

inline constexpr const char* kCommandGroup = "VLMR";

// Menu identifiers.
inline constexpr UINT ID_SPECSURFACE = 266;
inline constexpr UINT ID_SPECEDIT = 267;
inline constexpr UINT ID_SPECDETAILS = 268;
inline constexpr UINT ID_SPECPLAN = 269;
inline constexpr UINT ID_SPECREPORT = 270;
inline constexpr UINT ID_SPECPREVIEW = 271;
inline constexpr UINT ID_SPECCOLOR = 272;
inline constexpr UINT ID_SPECHELP = 32793;
inline constexpr UINT ID_SPECTB = 32794;

struct MarquellCommand {
    const char* name; // global and local name alike
    UINT menuId;
    AcRxFunctionPtr function;
};

std::span<const MarquellCommand> MarquellCommands();

// The command of a menu identifier from 266 to 272; null for any other.
const MarquellCommand* TypedCommandFor(UINT menuId);
