// The plain exports of the library, with the C calling convention. No
// exception leaves the library through them: a failure is a false result.
#include "Launch.h"
#include "vcl/Graphics.h"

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
