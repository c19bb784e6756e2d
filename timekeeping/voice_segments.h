#pragma once

#include "platform/sound_output.h"

#include <array>
#include <vector>

// Where the talking clock's words lie in "voice.wav", in milliseconds from its start.
struct VoiceSegment {
    int segment;
    int fromMs;
    int toMs;
};

inline constexpr std::array<VoiceSegment, 30> VoiceSegments{{
    {0, 15613, 15960},   // "oh": before a one-digit minute; the hour 0
    {1, 1, 443},
    {2, 465, 791},
    {3, 819, 1134},
    {4, 1156, 1527},
    {5, 1554, 1969},
    {6, 1991, 2534},
    {7, 2556, 2954},
    {8, 2973, 3294},
    {9, 3322, 3720},
    {10, 3748, 4151},
    {11, 4179, 4561},
    {12, 4583, 5081},
    {13, 5097, 5601},
    {14, 5623, 6093},
    {15, 6115, 6641},
    {16, 6657, 7365},
    {17, 7385, 8126},
    {18, 8148, 8663},
    {19, 8697, 9345},
    {20, 9373, 9771},
    {30, 9799, 10175},
    {40, 10197, 10612},
    {50, 10629, 11028},
    {25, 13576, 14261},  // "A M": closing word before 12:00
    {26, 14284, 14743},  // "P M": closing word from 12:00 on
    {27, 14768, 15574},  // "the time is"
    {28, 16045, 16559},  // "good morning": before 12:00
    {29, 16581, 17278},  // "good afternoon": 12:00 to 17:59
    {31, 17293, 17847},  // "good evening": from 18:00 on
}};

inline const QString VoiceFile = QStringLiteral("voice.wav");

// The segments that speak hour:minute (hour 0..23, minute 0..59), in order:
// 09:30 -> 28, 27, 9, 30, 25; 14:05 -> 29, 27, 2, 0, 5, 26.
std::vector<int> TimeSegments(int hour, int minute);

// The ranges of "voice.wav" for segments of the table; throws std::out_of_range for others.
std::vector<WaveRange> VoiceRanges(const std::vector<int>& segments);
