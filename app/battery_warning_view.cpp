#include "app/battery_warning_view.h"

#include "app/main_window.h"
#include "config/settings_model.h"
#include "widgets/dialog_owner.h"
#include "widgets/led_label.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

const QString BoxCaption = QStringLiteral("Nubo! Battery");

// A box that waits for nobody: shown, not run, and gone once closed.
QMessageBox* OpenBox(QMessageBox::Icon icon, const QString& text)
{
    auto* box = new QMessageBox(icon, BoxCaption, text, QMessageBox::NoButton, DialogOwner());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    return box;
}

} // namespace

BatteryWarningWindowView::BatteryWarningWindowView(TForm1& window, SettingsModel& settings)
    : m_window(window), m_settings(settings)
{
    // The window gives the read-outs the user's colour whenever it is set (a colour command, a
    // load); while the warning shows, they stay red. This runs after the window's own binding.
    QObject::connect(&m_settings, &SettingsModel::changed, &m_context, [this](SettingKey key) {
        if (m_low && key == SettingKey(SettingId::BattStatLit))
            paintReadouts();
    });
}

BatteryWarningWindowView::~BatteryWarningWindowView()
{
    closeCountdown();
}

void BatteryWarningWindowView::showLowBattery(bool low)
{
    m_low = low;
    paintReadouts();
}

void BatteryWarningWindowView::paintReadouts()
{
    const TColor lit = m_low ? clRed : TColor(m_settings.integer(SettingId::BattStatLit));
    m_window.components().LEDLabel1->setLitColor(lit);
    m_window.components().LEDLabel2->setLitColor(lit);
}

void BatteryWarningWindowView::showCountdown(const QString& text, const QString& actNowCaption)
{
    if (m_countdown) {
        m_countdown->setText(text);
        return;
    }
    QMessageBox* box = OpenBox(QMessageBox::Warning, text);
    QPushButton* actNow = box->addButton(actNowCaption, QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // A key pressed by chance keeps the machine running.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(box, &QDialog::finished, &m_context, [this, box, actNow] {
        const bool now = box->clickedButton() == actNow;
        m_countdown = nullptr;
        if (m_answered)
            m_answered(now);
    });
    m_countdown = box;
    box->show();
}

void BatteryWarningWindowView::closeCountdown()
{
    if (!m_countdown)
        return;
    // Closed by the warnings themselves: no answer goes back.
    QObject::disconnect(m_countdown, &QDialog::finished, &m_context, nullptr);
    m_countdown->close();
    m_countdown = nullptr;
}

void ShowNoticeBox(const Notice& notice)
{
    static QPointer<QMessageBox> shown;
    const QString text = notice.summary + QStringLiteral("\n\n") + notice.body;
    if (shown) {
        shown->setText(text);
        return;
    }
    shown = OpenBox(QMessageBox::Warning, text);
    shown->addButton(QMessageBox::Ok);
    shown->show();
}
