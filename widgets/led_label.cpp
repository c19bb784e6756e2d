/*
 * Passes the parent on; layout and painting come from TLEDGadget.
 */
#include "widgets/led_label.h"

TLEDLabel::TLEDLabel(QWidget* parent)
    : TLEDGadget(parent)
{
}
