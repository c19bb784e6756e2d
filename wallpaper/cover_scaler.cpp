/*
 * Resamples a picture to screen size while its rows arrive. The constructor works out which source
 * pixels each screen column and row takes, and with what weights. addRow adds a weighted source
 * row to the sums of the screen rows it reaches, and finishRow applies the column weights to
 * completed sums and stores the pixels. Rows must come in order, since only a counter tells which
 * one has arrived, and take comes last.
 */
#include "wallpaper/cover_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The hot loop of a shrink: one weight for a whole row, which the compiler makes vector
// code of once it knows the row and the sums do not overlap.
void addWeighted(float* __restrict sum, const std::uint8_t* __restrict from, std::size_t count, float weight)
{
    for (std::size_t i = 0; i < count; ++i)
        sum[i] += weight * float(from[i]);
}

}  // namespace

void CoverScaler::Taps::add(int firstSource, std::vector<float> tapWeights)
{
    first.push_back(firstSource);
    count.push_back(int(tapWeights.size()));
    // Taken before the insert, so it points at this pixel's first weight: after a pixel with 2
    // taps the next starts at 2.
    weightsAt.push_back(int(weights.size()));
    weights.insert(weights.end(), tapWeights.begin(), tapWeights.end());
}

// Screen pixel i covers [i + offset, i + offset + 1) of the scaled picture, that is
// [(i + offset) / scale, (i + offset + 1) / scale) of the source.
CoverScaler::Taps CoverScaler::tapsFor(int source, int screen, double scale, double offset)
{
    Taps taps;
    for (int i = 0; i < screen; ++i) {
        if (scale < 1) {
            // Shrinking 5 pixels to 2, scale 0.4, pixel 0 covers [0, 2.5) and takes 0.4, 0.4 and
            // 0.2 of source pixels 0 to 2.
            const double from = std::clamp((i + offset) / scale, 0.0, double(source));
            const double to = std::clamp((i + offset + 1) / scale, from, double(source));
            const int firstSource = std::min(int(from), source - 1);
            std::vector<float> weights;
            for (int j = firstSource; j < source && j < to; ++j)
                weights.push_back(float((std::min(to, j + 1.0) - std::max(from, double(j))) / (to - from)));
            // A span clamped to nothing at the picture's edge would divide zero by zero above, so
            // it takes one pixel whole.
            if (weights.empty() || to <= from)
                weights.assign(1, 1.0f);
            taps.add(firstSource, std::move(weights));
        } else {
            // Pixel centres are matched: doubling 2 pixels to 4, pixel 1 lands at 0.25 and takes
            // 0.75 and 0.25 of source pixels 0 and 1.
            const double centre = (i + offset + 0.5) / scale - 0.5;
            const int below = int(std::floor(centre));
            const float fraction = float(centre - below);
            const int low = std::clamp(below, 0, source - 1);
            const int high = std::clamp(below + 1, 0, source - 1);
            if (low == high || fraction == 0)
                taps.add(low, {1.0f});
            else
                taps.add(low, {1 - fraction, fraction});
        }
    }
    return taps;
}

CoverScaler::CoverScaler(int sourceWidth, int sourceHeight, int screenWidth, int screenHeight)
    : m_sourceWidth(sourceWidth)
    , m_screenWidth(screenWidth)
    , m_screenHeight(screenHeight)
    , m_picture{PixelBuffer(std::size_t(screenWidth) * std::size_t(screenHeight) * 4), screenWidth, screenHeight}
{
    // The larger ratio fills both directions: 1000 x 500 on 800 x 600 scales by 1.2, and 200 of
    // the 1200 columns are cut on each side.
    const double scale = std::max(double(screenWidth) / sourceWidth, double(screenHeight) / sourceHeight);
    m_columns = tapsFor(sourceWidth, screenWidth, scale, (sourceWidth * scale - screenWidth) / 2);
    m_rows = tapsFor(sourceHeight, screenHeight, scale, (sourceHeight * scale - screenHeight) / 2);
    m_firstColumn = m_columns.first.front();
    m_lastColumn = m_columns.first.back() + m_columns.count.back() - 1;
}

void CoverScaler::addRow(const std::uint8_t* row, int bytesPerPixel)
{
    const int r = m_nextSourceRow++;
    const std::size_t sums = std::size_t(m_lastColumn - m_firstColumn + 1) * 3;
    const std::uint8_t* from = row + std::size_t(m_firstColumn) * bytesPerPixel;
    // First taps never decrease down the screen, so the first row starting below r ends the
    // search. Doubling 2 rows to 4, source row 0 feeds screen rows 0, 1 and 2.
    for (int y = m_firstOpenRow; y < m_screenHeight && m_rows.first[y] <= r; ++y) {
        const int tap = r - m_rows.first[y];
        const std::size_t open = std::size_t(y - m_firstOpenRow);
        if (open == m_open.size()) {
            if (m_spare.empty()) {
                m_open.emplace_back(sums, 0.0f);
            } else {
                m_open.push_back(std::move(m_spare.back()));
                m_spare.pop_back();
                // A reused buffer still holds a finished row's sums.
                std::fill(m_open.back().begin(), m_open.back().end(), 0.0f);
            }
        }
        if (tap >= m_rows.count[y])
            continue;
        const float weight = m_rows.weights[std::size_t(m_rows.weightsAt[y] + tap)];
        float* __restrict sum = m_open[open].data();
        // Three-byte pixels are laid out like the sums, so the row is one run; otherwise the bytes
        // after red must be skipped.
        if (bytesPerPixel == 3) {
            addWeighted(sum, from, sums, weight);
        } else {
            for (std::size_t i = 0, p = 0; i < sums; i += 3, p += std::size_t(bytesPerPixel)) {
                sum[i] += weight * float(from[p]);
                sum[i + 1] += weight * float(from[p + 1]);
                sum[i + 2] += weight * float(from[p + 2]);
            }
        }
    }
    // finishRow takes the front entry, so rows close strictly from the top, once their last source
    // row is in.
    while (m_firstOpenRow < m_screenHeight && !m_open.empty()
           && m_rows.first[m_firstOpenRow] + m_rows.count[m_firstOpenRow] - 1 <= r)
        finishRow(m_firstOpenRow);
}

void CoverScaler::finishRow(int screenRow)
{
    const float* sum = m_open.front().data();
    auto* out = reinterpret_cast<quint32*>(m_picture.pixels.data()) + std::size_t(screenRow) * m_screenWidth;
    // Sums of non-negative weights: rounding is adding a half.
    const auto channel = [](float value) { return quint32(std::clamp(int(value + 0.5f), 0, 255)); };
    for (int x = 0; x < m_screenWidth; ++x) {
        float blue = 0, green = 0, red = 0;
        const float* weight = m_columns.weights.data() + m_columns.weightsAt[x];
        const float* at = sum + std::size_t(m_columns.first[x] - m_firstColumn) * 3;
        for (int tap = 0; tap < m_columns.count[x]; ++tap, at += 3) {
            blue += weight[tap] * at[0];
            green += weight[tap] * at[1];
            red += weight[tap] * at[2];
        }
        out[x] = channel(red) << 16 | channel(green) << 8 | channel(blue);
    }
    // Dropping the front and advancing m_firstOpenRow together keeps entry 0 matched to that row.
    m_spare.push_back(std::move(m_open.front()));
    m_open.pop_front();
    ++m_firstOpenRow;
}

RootPicture CoverScaler::take()
{
    // If the source ended early, the remaining rows are written from the sums they have, black
    // where nothing arrived.
    while (m_firstOpenRow < m_screenHeight) {
        if (m_open.empty())
            m_open.emplace_back(std::size_t(m_lastColumn - m_firstColumn + 1) * 3, 0.0f);
        finishRow(m_firstOpenRow);
    }
    m_open.clear();
    m_spare.clear();
    return std::move(m_picture);
}
