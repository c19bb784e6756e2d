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
    dialog.setTextValue(value.left(MaxInputLength));
    // QInputDialog offers no length limit of its own; its line edit does.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMaxLength(MaxInputLength);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}
