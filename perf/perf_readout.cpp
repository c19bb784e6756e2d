#include "perf/perf_readout.h"

qint32 RatePerSecond(qint32 sample, qint32 previousSample, int intervalSeconds)
{
    const qint32 rise = qint32(quint32(sample) - quint32(previousSample));
    if (intervalSeconds < 1)
        return rise;
    return rise / intervalSeconds;
}

QString FormatReadout(qint32 value, ReadoutForm form)
{
    // Integer division truncates toward zero, and is exact where a product with 0.001 is not.
    switch (form) {
    case ReadoutForm::Off: return {};
    case ReadoutForm::Normal: return QString::number(value);
    case ReadoutForm::Kilo: return QString::number(value / 1000) + u'k';
    case ReadoutForm::Mega: return QString::number(value / 1000000) + u'm';
    }
    return {};
}
