/*
 * Turns a time into the talking clock's sentence: TimeSegments picks the words as segment numbers,
 * and VoiceRanges looks up where each lies in the recording, keeping their order.
 */
#include "timekeeping/voice_segments.h"

#include <algorithm>
#include <stdexcept>

std::vector<int> TimeSegments(int hour, int minute)
{
    std::vector<int> segments;
    segments.push_back(hour >= 18 ? 31 : hour >= 12 ? 29 : 28);
    segments.push_back(27);
    // 13 to 23 become 1 to 11, while 0 stays 0 and 12 stays 12.
    segments.push_back(hour > 12 ? hour - 12 : hour);
    if (minute > 0) {
        if (minute < 10) {
            segments.push_back(0);
            segments.push_back(minute);
        } else if (minute < 20) {
            segments.push_back(minute);
        } else {
            // 45 gives 40 and 5, but 40 gives 40 alone.
            segments.push_back(minute - minute % 10);
            if (minute % 10 != 0)
                segments.push_back(minute % 10);
        }
    }
    segments.push_back(hour >= 12 ? 26 : 25);
    return segments;
}

std::vector<WaveRange> VoiceRanges(const std::vector<int>& segments)
{
    std::vector<WaveRange> ranges;
    ranges.reserve(segments.size());
    for (const int segment : segments) {
        // Searched by number, not indexed: the entry at index 21 is segment 30.
        const auto found = std::find_if(VoiceSegments.begin(), VoiceSegments.end(),
                                        [segment](const VoiceSegment& entry) { return entry.segment == segment; });
        if (found == VoiceSegments.end())
            throw std::out_of_range("no voice segment " + std::to_string(segment));
        ranges.push_back({found->fromMs, found->toMs});
    }
    return ranges;
}
