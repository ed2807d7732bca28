// Marks a function as one of the library's exports.
#pragma once

#include "spot/spot.h"

#define SPOT_EXPORT extern "C" __attribute__((visibility("default")))
