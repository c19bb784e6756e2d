#pragma once

#include <QtGlobal>
#include <optional>

// Jumps of the wall clock: between two looks, the time of day moved by more than a day
// more, or less, than the time that passed on the steady clock (the date set by hand, a
// clock set right from the network after a start with a wrong one). Smaller corrections
// and the slow drift of a clock kept right by the network are no jumps.
class WallClockJumps {
public:
    static constexpr qint64 JumpAboveMs = qint64(24) * 3600 * 1000;

    // The jump since the previous look in milliseconds, ahead above 0 and back below, or 0.
    // The first look after forget() sees none.
    qint64 look(qint64 wallMs, qint64 steadyMs)
    {
        const qint64 offset = wallMs - steadyMs;
        const qint64 jump = m_offset ? offset - *m_offset : 0;
        m_offset = offset;
        return jump > JumpAboveMs || jump < -JumpAboveMs ? jump : 0;
    }
    void forget() { m_offset.reset(); }

private:
    std::optional<qint64> m_offset;  // wall minus steady at the previous look
};
