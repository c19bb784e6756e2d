#pragma once

#include "widgets/led_surface.h"

#include <vector>

// Records what an LED read-out hands its surface; shows nothing.
class FakeLedSurface final : public LedSurface {
public:
    struct Calls {
        std::vector<QRegion> shown;    // device regions of show()
        std::vector<QRegion> painted;  // logical regions of painted()
        int placements = 0;
        QImage lastFrame;
    };

    explicit FakeLedSurface(Calls& calls) : m_calls(calls) {}

    void show(const QImage& frame, std::span<const QRect> changed) override
    {
        QRegion region;
        for (const QRect& rect : changed)
            region += rect;
        m_calls.shown.push_back(region);
        m_calls.lastFrame = frame.copy();
    }
    void painted(const QImage& frame, const QRegion& region) override
    {
        m_calls.painted.push_back(region);
        m_calls.lastFrame = frame.copy();
    }
    void placementChanged() override { ++m_calls.placements; }

private:
    Calls& m_calls;
};
