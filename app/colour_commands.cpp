/*
 * Turns a colour menu item into changes of settings by way of two tables, one giving an item the
 * single setting it chooses, the other giving a reset item the three settings of its read-out. The
 * choices are searched first and a match ends the function, so the resets are tried only for items
 * not found there. An item in neither table changes nothing.
 */
#include "app/colour_commands.h"

#include "config/settings_model.h"

namespace {

using Id = SettingId;

// The setting each colour item chooses.
struct Choice {
    ColorItem item;
    Id setting;
};

// An item belongs in one table only: an entry here would hide one for the same item in Resets.
constexpr Choice Choices[] = {
    {ColorItem::C_LitSections, Id::ClockLit},
    {ColorItem::C_UnlitSections, Id::ClockUnlit},
    {ColorItem::C_Background, Id::ClockBack},
    {ColorItem::B_LitSections, Id::BattStatLit},
    {ColorItem::B_UnlitSections, Id::BattStatUnlit},
    {ColorItem::B_Background, Id::BattStatBack},
    {ColorItem::P_LitSections, Id::PerfStatLit},
    {ColorItem::P_UnlitSections, Id::PerfStatUnlit},
    {ColorItem::P_Background, Id::PerfStatBack},
    {ColorItem::F_Background, Id::Background},
};

// The read-out each reset item gives its reset colours.
struct Reset {
    ColorItem item;
    Id lit, unlit, back;
};

constexpr Reset Resets[] = {
    {ColorItem::C_Reset, Id::ClockLit, Id::ClockUnlit, Id::ClockBack},
    {ColorItem::B_Reset, Id::BattStatLit, Id::BattStatUnlit, Id::BattStatBack},
    {ColorItem::P_Reset, Id::PerfStatLit, Id::PerfStatUnlit, Id::PerfStatBack},
};

constexpr TColor ResetLit = clLime;
constexpr TColor ResetUnlit = UnlitGreen;
constexpr TColor ResetBack = clBlack;

} // namespace

void RunColourCommand(ColorItem item, SettingsModel& settings, const ColourPicker& pick)
{
    for (const Choice& choice : Choices) {
        if (choice.item != item)
            continue;
        // The test is on the optional, not on the colour, so a chosen colour whose value is 0 is
        // still stored.
        if (const auto chosen = pick(TColor(settings.integer(choice.setting))))
            settings.set(choice.setting, int(*chosen));
        return;
    }
    for (const Reset& reset : Resets) {
        if (reset.item != item)
            continue;
        settings.set(reset.lit, int(ResetLit));
        settings.set(reset.unlit, int(ResetUnlit));
        settings.set(reset.back, int(ResetBack));
    }
}
