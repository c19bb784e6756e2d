// Cost of painting the LED clock, and how often a running clock repaints.
#include "base/clock.h"
#include "tests/widgets/led_test_support.h"
#include "timekeeping/clock_ticker.h"
#include "widgets/led_clock.h"
#include "widgets/led_frame.h"
#include "widgets/led_label.h"
#include "widgets/led_surface.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// Paints one 8-cell clock showing a full time into an image, composed off screen as the
// window does, or straight into the image.
void paintEightCells(benchmark::State& state, int segmentSize, bool onScreen)
{
    TLEDClock clock;
    clock.setSegmentSize(segmentSize);
    clock.setDrawOnScreen(onScreen);
    QImage target(clock.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        clock.paintTo(painter);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_PaintClockOffScreen(benchmark::State& state) { paintEightCells(state, int(state.range(0)), false); }
void BM_PaintClockOnScreen(benchmark::State& state) { paintEightCells(state, int(state.range(0)), true); }
BENCHMARK(BM_PaintClockOffScreen)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintClockOnScreen)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// What a clock tick costs the kept picture: the next second's caption laid out and its
// changed cells copied in from their pictures.
void BM_FrameNextSecond(benchmark::State& state)
{
    const int segmentSize = int(state.range(0));
    const LedStyle style{dmPolygon, segmentSize, qRgb(0, 0, 0), qRgb(0, 0x40, 0), qRgb(0, 255, 0), 1.0};
    const QSize size = segmentSize == 1 ? QSize(72, 20) : QSize(136 * (segmentSize - 1), 30 * (segmentSize - 1));
    LedFrame frame;
    int second = 0;
    for (auto _ : state) {
        const QString caption = QStringLiteral("12:34:%1").arg(second, 2, 10, QLatin1Char('0'));
        benchmark::DoNotOptimize(frame.update(style, size, LayOutCaption(caption, 1, 8, dmPolygon, segmentSize)));
        second = (second + 1) % 60;
    }
}
BENCHMARK(BM_FrameNextSecond)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Shows nothing: what a caption costs the read-out itself.
class NullSurface final : public LedSurface {
public:
    explicit NullSurface(int& shows) : m_shows(shows) {}
    void show(const QImage&, std::span<const QRect>) override { ++m_shows; }
    void painted(const QImage&, const QRegion&) override {}
    void placementChanged() override {}

private:
    int& m_shows;
};

// The whole caption path of a clock tick on a shown read-out: the next second's caption
// compared, laid out, its changed cells redrawn and handed to the surface.
void BM_CaptionNextSecond(benchmark::State& state)
{
    int shows = 0;
    TLEDLabel label;
    label.setSurface(std::make_unique<NullSurface>(shows));
    label.setSegmentSize(int(state.range(0)));
    label.setColumns(8);
    label.setCaption(QStringLiteral("12:34:00"));
    label.show();
    QEventLoop settle;
    QTimer::singleShot(50, &settle, &QEventLoop::quit);
    settle.exec();
    QString captions[60];
    for (int second = 0; second < 60; ++second)
        captions[second] = QStringLiteral("12:34:%1").arg(second, 2, 10, QLatin1Char('0'));
    int second = 1;
    for (auto _ : state) {
        label.setCaption(captions[second]);
        second = (second + 1) % 60;
    }
    if (shows == 0)
        state.SkipWithError("the read-out was never painted: its captions went to a repaint instead");
}
BENCHMARK(BM_CaptionNextSecond)->Arg(1)->Arg(2);

// Real time running speedup times faster, so a few seconds cover a simulated minute.
class FastClock final : public Clock {
public:
    explicit FastClock(int speedup) : m_speedup(speedup) { m_elapsed.start(); }
    QDateTime now() const override { return m_start.addMSecs(m_elapsed.elapsed() * m_speedup); }

private:
    int m_speedup;
    QDateTime m_start = QDateTime::currentDateTime();
    QElapsedTimer m_elapsed;
};

// A shown clock ticking every millisecond through the real timer and event loop, its time
// running range(0) times faster than real time, for range(1) real milliseconds; reports
// its paints and ticks per simulated minute.
void BM_RunningClockPaintsPerMinute(benchmark::State& state)
{
    const int speedup = int(state.range(0));
    const int runMs = int(state.range(1));
    for (auto _ : state) {
        FastClock time(speedup);
        PaintCounting<TLEDClock> clock(nullptr, &time);
        ClockTicker ticker(time);
        int ticks = 0;
        QObject::connect(&ticker, &ClockTicker::OnTimer, [&] {
            clock.refresh();
            ++ticks;
        });
        clock.show();
        QEventLoop settle;
        QTimer::singleShot(50, &settle, &QEventLoop::quit);
        settle.exec();
        clock.paints = 0;
        ticks = 0;

        ticker.setInterval(1);
        QElapsedTimer run;
        run.start();
        QEventLoop loop;
        QTimer::singleShot(runMs, &loop, &QEventLoop::quit);
        loop.exec();
        const double simulatedMinutes = double(run.elapsed()) * speedup / 60000.0;
        state.counters["paints_per_minute"] = clock.paints / simulatedMinutes;
        state.counters["ticks_per_minute"] = ticks / simulatedMinutes;
    }
}
BENCHMARK(BM_RunningClockPaintsPerMinute)
    ->Args({1, 5000})
    ->Args({20, 3000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
