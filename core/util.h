#pragma once
// Util: the static helpers every subsystem uses. Util is a namespace so that each
// group of helpers keeps its own header; this header gathers them.

#include "core/util_calls.h"
