// The help page: the first page of the colour assistant's user guide, in the
// folder the assistant's options name ("helppath" of its Options key), else
// in the installation's folder beside this module.
#pragma once

#include <string>

std::string HelpPagePath();
// SPECHELP: asks the shell to open the help page; the host's alert says why
// when the page is missing or cannot be opened.
void OpenHelpPage();
