// The meta-object code of PowerSource (its powerChanged signal) is generated from the
// header that this file shares its name with; every backend links against it.
#include "platform/power_source.h"

namespace {

// The read-out shows whole minutes; a time below one second is one the system cannot tell,
// for which the battery monitor makes an estimate of its own.
int shownMinutesLeft(int secondsLeft)
{
    return secondsLeft < 1 ? -1 : secondsLeft / 60;
}

} // namespace

bool ShowsDifferently(const PowerStatus& before, const PowerStatus& after)
{
    return (before.acLineStatus == 1) != (after.acLineStatus == 1) || before.percent != after.percent
           || shownMinutesLeft(before.secondsLeft) != shownMinutesLeft(after.secondsLeft);
}
