#include "timekeeping/alarm_dialog.h"

#include "base/date_time.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>

namespace {

constexpr int ClientWidth = 609;
constexpr int ClientHeight = 273;
constexpr int FirstRowTop = 40;
constexpr int RowPitch = 30;
constexpr int FieldHeight = 21;

const char* const RowNames[AlarmCount] = {"One", "Two", "Three", "Four", "Five", "Six"};

// The locale's long time format without a time-zone name, which a time field cannot edit.
QString timeFieldFormat()
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(u't');
    return format.trimmed();
}

} // namespace

TAlarmForm::TAlarmForm(AlarmSlots& alarms, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_alarms(alarms)
{
    setWindowTitle(QStringLiteral("Nubo!    Alarms"));
    setFixedSize(ClientWidth, ClientHeight);
    createControls();
    FormCreate();
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    aOK->setFocus();
}

void TAlarmForm::createControls()
{
    auto* header = new QLabel(
        QStringLiteral("      On/Off   Daily                 Date                          Time                        Message"),
        this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setFrameShape(QFrame::Panel);
    header->setFrameShadow(QFrame::Raised);
    header->setGeometry(0, 0, ClientWidth, 25);

    const QString dateFormat = QLocale().dateFormat(QLocale::LongFormat);
    const QString timeFormat = timeFieldFormat();
    for (int n = 1; n <= AlarmCount; ++n) {
        Row& row = rows[std::size_t(n - 1)];
        const int top = FirstRowTop + (n - 1) * RowPitch;

        auto* name = new QLabel(QLatin1String(RowNames[n - 1]), this);
        name->setObjectName(QStringLiteral("Label%1").arg(n));
        QFont boldItalic = name->font();
        boldItalic.setBold(true);
        boldItalic.setItalic(true);
        name->setFont(boldItalic);
        name->setGeometry(16, top, 52, FieldHeight);

        row.on = new QCheckBox(this);
        row.on->setObjectName(QStringLiteral("a%1on").arg(n));
        row.on->setGeometry(70, top, 30, FieldHeight);
        connect(row.on, &QCheckBox::clicked, this, [this, n] { onClick(n - 1); });

        row.daily = new QCheckBox(this);
        row.daily->setObjectName(QStringLiteral("a%1Daily").arg(n));
        row.daily->setGeometry(104, top, 28, FieldHeight);

        row.date = new QDateEdit(this);
        row.date->setObjectName(QStringLiteral("DateTimePicker%1D").arg(n));
        row.date->setCalendarPopup(true);
        row.date->setDisplayFormat(dateFormat);
        row.date->setGeometry(135, top, 186, FieldHeight);

        row.time = new QTimeEdit(this);
        row.time->setObjectName(QStringLiteral("DateTimePicker%1T").arg(n));
        row.time->setDisplayFormat(timeFormat);
        row.time->setGeometry(327, top, 83, FieldHeight);

        row.message = new QLineEdit(this);
        row.message->setObjectName(QStringLiteral("a%1Message").arg(n));
        row.message->setGeometry(414, top, 187, FieldHeight);
    }

    aOK = new QPushButton(QStringLiteral("OK"), this);
    aOK->setObjectName(QStringLiteral("aOK"));
    aOK->setDefault(true);
    aOK->setGeometry(216, 232, 75, 25);
    connect(aOK, &QPushButton::clicked, this, [this] {
        aOKClick();
        accept();
    });
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(318, 232, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

void TAlarmForm::FormCreate()
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const AlarmSetting slot = m_alarms.at(int(i));
        Row& row = rows[i];
        row.date->setDate(DecodeDate(slot.time));
        row.time->setTime(DecodeTimeOfDay(slot.time));
        row.on->setChecked(slot.on);
        row.daily->setChecked(slot.daily);
        row.message->setText(slot.message);
        m_shown[i] = valuesOf(row);
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        onClick(int(i));
}

void TAlarmForm::onClick(int index)
{
    const Row& row = rows[std::size_t(index)];
    const bool on = row.on->isChecked();
    row.daily->setEnabled(on);
    row.date->setEnabled(on);
    row.time->setEnabled(on);
    row.message->setEnabled(on);
}

TAlarmForm::RowValues TAlarmForm::valuesOf(const Row& row)
{
    return {row.on->isChecked(), row.daily->isChecked(), row.date->date(), row.time->time(), row.message->text()};
}

void TAlarmForm::aOKClick()
{
    std::array<bool, AlarmCount> changed {};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        changed[i] = valuesOf(rows[i]) != m_shown[i];
        if (changed[i])
            m_alarms.setOn(int(i), rows[i].on->isChecked());
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (!changed[i] || !row.on->isChecked())
            continue;
        AlarmSetting slot = m_alarms.at(int(i));
        slot.time = EncodeDateTime(row.date->date(), row.time->time());
        slot.daily = row.daily->isChecked();
        // The field holds at most maxLength() characters; one that still shows the start
        // of a longer message leaves the message whole.
        if (row.message->text() != slot.message.left(row.message->maxLength()))
            slot.message = row.message->text();
        m_alarms.set(int(i), slot);
    }
}
