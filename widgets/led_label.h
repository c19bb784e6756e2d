#pragma once

#include "widgets/led_gadget.h"

// The plain LED text read-out: its caption laid out over Rows x Columns cells.
class TLEDLabel : public TLEDGadget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int Columns READ columns WRITE setColumns)
    Q_PROPERTY(int Rows READ rows WRITE setRows)

public:
    explicit TLEDLabel(QWidget* parent = nullptr);

    // A new caption repaints; new Columns or Rows resize the label.
    using TLEDGadget::setCaption;
    using TLEDGadget::setColumns;
    using TLEDGadget::setRows;
};
