// The meta-object code of PowerSource (its powerChanged signal) is generated from the
// header that this file shares its name with; every backend links against it.
#include "platform/power_source.h"
