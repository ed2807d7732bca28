// Marks a function as one of the library's exports.
#pragma once

#include "sysutil/sysutil.h"

#define SYSUTIL_EXPORT extern "C" __attribute__((visibility("default")))
