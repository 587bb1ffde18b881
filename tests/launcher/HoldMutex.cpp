// Holds a named mutex, as another product of the family does while it runs:
// prints "held" once it holds it and keeps it until killed.
#include <cstdio>
#include <unistd.h>

#include "win32/Mutex.h"

int main(int argc, char** argv)
{
    if (argc != 2 || !CreateMutex(argv[1])) {
        std::fprintf(stderr, "usage: hold_mutex NAME\n");
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
