#pragma once

// The display options that decide the window's vertical layout.
struct DisplayOptions {
    bool clock = true;               // "&Clock"
    bool batteryPerformance = true;  // "&Battery/Performance"
    bool cpuMeter = true;            // "&CPU Meter Display"
    bool noTitle = false;            // "&No Title"
};

// Positions in client pixels; outerHeight includes the caption and frame that the
// title allows for (25 pixels).
struct DisplayLayout {
    int clockHeight = 0;   // LEDClock1
    int labelTop = 0;      // LEDLabel1, LEDLabel2, LEDLabel3
    int labelHeight = 0;   // LEDLabel1, LEDLabel2, LEDLabel3
    int cpuBarTop = 0;     // NeatoMeter2
    int outerHeight = 0;   // the whole window, frame included
};

// The vertical layout for a set of display options. The width is not decided here:
// each battery update sets it.
DisplayLayout ArrangeDisplays(const DisplayOptions& options);
