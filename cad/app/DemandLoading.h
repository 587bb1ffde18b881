// The registry entries of the host's demand loader: the module loads at the
// host's start, when one of its commands is typed, or on request. They stay
// when the module unloads.
#pragma once

void RegisterDemandLoading();
