#include "app/input_query.h"

#include <QInputDialog>
#include <QLineEdit>

namespace {

constexpr int MaxInputLength = 255;

} // namespace

bool InputQueryDialog(const QString& caption, const QString& prompt, QString& value, QWidget* parent)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    const QString shown = value.left(MaxInputLength);
    dialog.setTextValue(shown);
    // QInputDialog offers no length limit of its own; its line edit does.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMaxLength(MaxInputLength);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // A text longer than the field is shown cut; OK without an edit keeps all of it.
    if (dialog.textValue() != shown)
        value = dialog.textValue();
    return true;
}
