// The plain exports of the library, with the C calling convention. No
// exception leaves the library through them: a failure is a false result.
#include <cstring>
#include <string>

#include "DisplayColours.h"
#include "Launch.h"

#define TAVRIN_EXPORT extern "C" __attribute__((visibility("default")))

TAVRIN_EXPORT bool _LaunchDialog(int* chosen, const int* initial)
{
    if (!chosen || !initial)
        return false;
    try {
        // The starting colour is read first: one variable may serve as both.
        const TColor start = *initial;
        TColor accepted = start;
        if (LaunchColourDialog(start, accepted) != LaunchResult::Accepted)
            return false;
        *chosen = accepted;
        return true;
    } catch (...) {
        return false;
    }
}

TAVRIN_EXPORT bool _MapColor(const char* code, int* outColour)
{
    if (!outColour)
        return false;
    *outColour = 0;
    if (!code)
        return false;
    try {
        TColor colour = 0;
        const bool inGamut = DisplayColourOfCode(code, colour);
        *outColour = colour;
        return inGamut;
    } catch (...) {
        // A text that is no code reads as an invalid one: black.
        return false;
    }
}

TAVRIN_EXPORT bool _GetKRVCode(const int* inColour, char* buffer)
{
    if (!inColour || !buffer)
        return false;
    std::string code;
    bool encoded = false;
    try {
        encoded = CodeOfDisplayColour(*inColour, code);
    } catch (...) {
        code.clear();
    }
    // The code and its terminating zero: the caller provides 15 bytes.
    std::memcpy(buffer, code.c_str(), code.size() + 1);
    return encoded && !code.empty();
}
