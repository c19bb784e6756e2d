#pragma once

#include "platform/power_source.h"

#include <ostream>

// Lets test failures show a reading as {ac, percent, seconds}.
inline void PrintTo(const PowerStatus& status, std::ostream* out)
{
    *out << "{ac " << status.acLineStatus << ", " << status.percent << " %, " << status.secondsLeft << " s}";
}
