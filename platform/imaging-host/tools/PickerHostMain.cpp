// pickerhost: loads a colour-picker module and calls it (imaging/PickerHostCommand.h).
#include "imaging/PickerHostCommand.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return imaging::RunPickerHost(arguments, std::cout, std::cerr);
}
