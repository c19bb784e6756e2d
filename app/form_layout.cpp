/*
 * Builds the main window's read-outs, meters and plug picture at fixed starting places, and ties
 * the LED colours to the settings. The window is the parent of each widget, so Qt deletes them
 * with it and the returned struct holds plain pointers that own nothing. The binding does not
 * apply stored colours when it is made: the looks given here last until the settings signal a
 * change, so it must exist before a load whose colours are to show.
 */
#include "app/form_layout.h"

#include "config/settings_model.h"
#include "resources/nubo_icons.h"
#include "widgets/led_clock.h"
#include "widgets/led_label.h"
#include "widgets/neato_meter.h"

#include <QLabel>

#include <vector>

FormComponents CreateComponents(QWidget& window, const Clock& clock)
{
    // Each control is placed after the properties that size its cells, since those
    // resize it.
    const auto place = [](QWidget* widget, const char* name, QRect geometry) {
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(geometry);
        // Windowless on the window's surface: every mouse action is the window's.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    };
    // Generic, so that it takes both the clock and the labels. LEDLabel4 keeps this unlit colour
    // as far as the binding below goes, since it has no entry in that table.
    const auto ledDefaults = [](auto* gadget) {
        gadget->setSegmentSize(1);
        gadget->setUnlitColor(UnlitGreen);
    };

    FormComponents c;
    c.LEDClock1 = new TLEDClock(&window, &clock);
    ledDefaults(c.LEDClock1);
    place(c.LEDClock1, "LEDClock1", {0, 0, ClockWidth, 20});

    c.LEDLabel4 = new TLEDLabel(&window);
    ledDefaults(c.LEDLabel4);
    c.LEDLabel4->setColumns(8);
    place(c.LEDLabel4, "LEDLabel4", {0, 0, ClockWidth, 20});
    // It covers exactly the clock's rectangle, so it starts hidden and leaves the clock in view.
    c.LEDLabel4->hide();

    c.NeatoMeter2 = new TNeatoMeter(&window);
    c.NeatoMeter2->setBackColor(clAqua);
    c.NeatoMeter2->setForeColor(clRed);
    c.NeatoMeter2->setPercent(50);
    c.NeatoMeter2->setShowPercent(false);
    c.NeatoMeter2->setBevelType(TNeatoMeter::btNone);
    // Fills the strip from y = 20, where the clock ends, to y = 22, where the battery read-outs
    // begin.
    place(c.NeatoMeter2, "NeatoMeter2", {0, 20, ClockWidth, 2});

    c.LEDLabel1 = new TLEDLabel(&window);
    ledDefaults(c.LEDLabel1);
    c.LEDLabel1->setLitColor(clRed);
    place(c.LEDLabel1, "LEDLabel1", {0, 22, ReadoutHalfWidth, 20});

    c.LEDLabel2 = new TLEDLabel(&window);
    ledDefaults(c.LEDLabel2);
    // The two halves meet at x = 36 and together span the clock's width of 72.
    place(c.LEDLabel2, "LEDLabel2", {ReadoutHalfWidth, 22, ReadoutHalfWidth, 20});

    c.LEDLabel3 = new TLEDLabel(&window);
    ledDefaults(c.LEDLabel3);
    c.LEDLabel3->setColumns(8);
    place(c.LEDLabel3, "LEDLabel3", {0, 22, ClockWidth, 20});
    // Its rectangle is that of LEDLabel1 and LEDLabel2 together, so it starts hidden as well.
    c.LEDLabel3->hide();

    c.NeatoMeter1 = new TNeatoMeter(&window);
    c.NeatoMeter1->setBackColor(clAqua);
    c.NeatoMeter1->setForeColor(clBlack);
    c.NeatoMeter1->setCompleted(55);
    c.NeatoMeter1->setShowPercent(false);
    c.NeatoMeter1->setBevelType(TNeatoMeter::btNone);
    c.NeatoMeter1->setBitmap(BatteryTilePicture());
    c.NeatoMeter1->setBitmapDrawStyle(TNeatoMeter::dsTile);
    c.NeatoMeter1->setDirection(TNeatoMeter::mdBottomToTop);
    // The gauge begins 3 pixels to the right of the read-outs, which end at x = 72, and runs to x
    // = 100.
    place(c.NeatoMeter1, "NeatoMeter1", {75, 0, 25, 40});

    c.IcoDisplay = new QLabel(&window);
    c.IcoDisplay->setScaledContents(true);
    c.IcoDisplay->setAttribute(Qt::WA_TranslucentBackground);
    // The picture is requested for the window's pixel ratio at this moment; scaled contents then
    // fit it to the 32 by 32 label.
    c.IcoDisplay->setPixmap(PlugPicture(window.devicePixelRatioF()));
    place(c.IcoDisplay, "IcoDisplay", {106, 4, 32, 32});
    return c;
}

void BindReadoutColours(const FormComponents& c, SettingsModel& settings, QObject& context)
{
    using Id = SettingId;
    using Setter = void (TLEDGadget::*)(TColor);
    // Pointers to the setters of the common base class let one loop serve lit, unlit and
    // background colours for clock and labels alike.
    const struct {
        Id setting;
        Setter set;
        std::vector<TLEDGadget*> readouts;
    } colours[] = {
        {Id::ClockLit, &TLEDGadget::setLitColor, {c.LEDClock1}},
        {Id::ClockUnlit, &TLEDGadget::setUnlitColor, {c.LEDClock1}},
        {Id::ClockBack, &TLEDGadget::setBackColor, {c.LEDClock1}},
        {Id::BattStatLit, &TLEDGadget::setLitColor, {c.LEDLabel1, c.LEDLabel2}},
        {Id::BattStatUnlit, &TLEDGadget::setUnlitColor, {c.LEDLabel1, c.LEDLabel2}},
        {Id::BattStatBack, &TLEDGadget::setBackColor, {c.LEDLabel1, c.LEDLabel2}},
        {Id::PerfStatLit, &TLEDGadget::setLitColor, {c.LEDLabel3}},
        {Id::PerfStatUnlit, &TLEDGadget::setUnlitColor, {c.LEDLabel3}},
        {Id::PerfStatBack, &TLEDGadget::setBackColor, {c.LEDLabel3}},
    };
    for (const auto& colour : colours) {
        // The handler copies its row's id, setter and read-outs, because the table is gone once
        // this function returns. The settings can be held by reference: they are the sender, so
        // they exist whenever the signal arrives.
        QObject::connect(&settings, &SettingsModel::changed, &context,
                         [&settings, id = colour.setting, set = colour.set, readouts = colour.readouts](SettingKey key) {
                             if (!(key == SettingKey(id)))
                                 return;
                             for (TLEDGadget* readout : readouts)
                                 (readout->*set)(TColor(settings.integer(id)));
                         });
    }
}
