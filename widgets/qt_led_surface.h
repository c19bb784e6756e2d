#pragma once

#include "widgets/led_surface.h"

// Through Qt's backing store: changed cells are marked dirty, so only their rectangle is
// repainted and sent to the window system. Serves every platform.
class QtLedSurface final : public LedSurface {
public:
    explicit QtLedSurface(QWidget& widget) : m_widget(widget) {}

    void show(const QImage& frame, std::span<const QRect> changed) override;
    void painted(const QImage&, const QRegion&) override {}
    void placementChanged() override {}

private:
    QWidget& m_widget;
};
