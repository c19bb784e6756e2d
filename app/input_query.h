#pragma once

#include <QString>

class QWidget;

// The dialog of the one-line prompt `InputQuery`: caption, prompt and an edit field of at
// most 255 characters holding `value`. OK stores the typed text in `value` and returns
// true; Cancel leaves `value` as it was and returns false. A longer `value` shows its
// first 255 characters, and OK without an edit leaves it whole.
bool InputQueryDialog(const QString& caption, const QString& prompt, QString& value, QWidget* parent = nullptr);
