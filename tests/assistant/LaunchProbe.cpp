// A plain program with no Qt of its own that opens the colour dialog through
// the library, as a host does, and prints what it returned.
#include <cstdio>

extern "C" bool _LaunchDialog(int* chosen, const int* initial);

int main()
{
    int colour = 0xC0C0C0;
    const bool accepted = _LaunchDialog(&colour, &colour);
    std::printf("accepted=%d colour=%06X\n", accepted ? 1 : 0, static_cast<unsigned>(colour));
    return 0;
}
