#pragma once

// The display options that decide the window's vertical layout.
struct DisplayOptions {
    bool clock = true;               // "&Clock"
    bool batteryPerformance = true;  // "&Battery/Performance"
    bool cpuMeter = true;            // "&CPU Meter Display"
};

// Positions in pixels of the window's inside. The title and the frame are the window
// manager's, around the inside, whatever their size: the inside is the same with a title
// and without.
struct DisplayLayout {
    int clockHeight = 0;   // LEDClock1
    int labelTop = 0;      // LEDLabel1, LEDLabel2, LEDLabel3
    int labelHeight = 0;   // LEDLabel1, LEDLabel2, LEDLabel3
    int cpuBarTop = 0;     // NeatoMeter2
    int insideHeight = 0;  // the window without its frame
};

// The vertical layout for a set of display options. The width is not decided here:
// each battery update sets it.
DisplayLayout ArrangeDisplays(const DisplayOptions& options);
