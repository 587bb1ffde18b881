// The value types of the host's prompt functions: points and entity names.
#pragma once

#include <cstdint>

using ads_real = double;
// A point: x, y, z.
using ads_point = ads_real[3];
using ads_pointp = ads_real*;
// An entity as the prompts name it; acdbGetObjectId turns it into an identifier.
using ads_name = std::intptr_t[2];
