#include "timekeeping/alarm_dialog.h"

#include "base/date_time.h"
#include "timekeeping/whole_text_field.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// As designed: the client area, the pitch of the rows, the widths of the name, date, time
// and message columns; the editor grows past them to hold its texts whole.
constexpr QSize ClientSize(609, 273);
constexpr int RowPitch = 30;
constexpr int NameWidth = 52;
constexpr int DateWidth = 186;
constexpr int TimeWidth = 83;
constexpr int MessageWidth = 187;
constexpr int ButtonGap = 27;

const char* const RowNames[AlarmCount] = {"One", "Two", "Three", "Four", "Five", "Six"};
enum Column { NameColumn, OnColumn, DailyColumn, DateColumn, TimeColumn, MessageColumn, ColumnCount };

// The locale's long time format without a time-zone name, which a time field cannot edit.
QString timeFieldFormat()
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(u't');
    return format.trimmed();
}

// A leap year's days, among them every weekday with every month and every day number; and
// every hour of a day, in the morning and the afternoon: the names and marks the fields
// must hold.
std::vector<QDateTime> daysOfAYear()
{
    std::vector<QDateTime> days;
    for (QDate day(2000, 1, 1); day.year() == 2000; day = day.addDays(1))
        days.emplace_back(day, QTime(0, 0));
    return days;
}

std::vector<QDateTime> hoursOfADay()
{
    std::vector<QDateTime> hours;
    for (int hour = 0; hour < 24; ++hour) {
        hours.emplace_back(QDate(2000, 1, 1), QTime(hour, 0, 0));
    }
    return hours;
}

QFont styled(QFont font, bool bold, bool italic)
{
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace

TAlarmForm::TAlarmForm(AlarmSlots& alarms, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_alarms(alarms)
{
    setWindowTitle(QStringLiteral("Nubo!    Alarms"));
    createControls();
    FormCreate();
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    aOK->setFocus();
}

// A grid in the design's columns, in the desktop's font: each column as wide as the design
// made it or as its widest text needs, each row 30 pixels or as high as its fields need.
void TAlarmForm::createControls()
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(8, 0, 8, 8);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);

    // The bold header across the top, each title over its column.
    auto* header = new QFrame(this);
    header->setFrameShape(QFrame::Panel);
    header->setFrameShadow(QFrame::Raised);
    grid->addWidget(header, 0, 0, 1, ColumnCount);
    const struct {
        const char* text;
        Column column;
        Qt::Alignment alignment;
    } titles[] = {
        {"On/Off", OnColumn, Qt::AlignHCenter}, {"Daily", DailyColumn, Qt::AlignHCenter},
        {"Date", DateColumn, Qt::AlignHCenter}, {"Time", TimeColumn, Qt::AlignHCenter},
        {"Message", MessageColumn, Qt::AlignHCenter},
    };
    for (const auto& title : titles) {
        auto* label = new QLabel(QLatin1String(title.text), this);
        label->setObjectName(QStringLiteral("Header%1").arg(QLatin1String(title.text)).remove(u'/'));
        label->setFont(styled(font(), true, false));
        label->setContentsMargins(2, 4, 2, 4);
        grid->addWidget(label, 0, title.column, title.alignment);
    }
    grid->setRowMinimumHeight(1, 15);  // the gap under the header

    const QString dateFormat = QLocale().dateFormat(QLocale::LongFormat);
    const QString timeFormat = timeFieldFormat();
    const std::vector<QDateTime> days = daysOfAYear();
    const std::vector<QDateTime> hours = hoursOfADay();
    for (int n = 1; n <= AlarmCount; ++n) {
        Row& row = rows[std::size_t(n - 1)];
        const int line = n + 1;
        grid->setRowMinimumHeight(line, RowPitch);

        auto* name = new QLabel(QLatin1String(RowNames[n - 1]), this);
        name->setObjectName(QStringLiteral("Label%1").arg(n));
        name->setFont(styled(font(), true, true));
        grid->addWidget(name, line, NameColumn);

        row.on = new QCheckBox(this);
        row.on->setObjectName(QStringLiteral("a%1on").arg(n));
        grid->addWidget(row.on, line, OnColumn, Qt::AlignHCenter);
        connect(row.on, &QCheckBox::clicked, this, [this, n] { onClick(n - 1); });

        row.daily = new QCheckBox(this);
        row.daily->setObjectName(QStringLiteral("a%1Daily").arg(n));
        grid->addWidget(row.daily, line, DailyColumn, Qt::AlignHCenter);

        row.date = new WholeTextField<QDateEdit>(days, this);
        row.date->setObjectName(QStringLiteral("DateTimePicker%1D").arg(n));
        row.date->setCalendarPopup(true);
        row.date->setDisplayFormat(dateFormat);
        grid->addWidget(row.date, line, DateColumn);

        row.time = new WholeTextField<QTimeEdit>(hours, this);
        row.time->setObjectName(QStringLiteral("DateTimePicker%1T").arg(n));
        row.time->setDisplayFormat(timeFormat);
        grid->addWidget(row.time, line, TimeColumn);

        row.message = new QLineEdit(this);
        row.message->setObjectName(QStringLiteral("a%1Message").arg(n));
        grid->addWidget(row.message, line, MessageColumn);
    }
    grid->setColumnMinimumWidth(NameColumn, NameWidth);
    grid->setColumnMinimumWidth(DateColumn, DateWidth);
    grid->setColumnMinimumWidth(TimeColumn, TimeWidth);
    grid->setColumnMinimumWidth(MessageColumn, MessageWidth);
    grid->setColumnStretch(MessageColumn, 1);

    aOK = new QPushButton(QStringLiteral("OK"), this);
    aOK->setObjectName(QStringLiteral("aOK"));
    aOK->setDefault(true);
    aOK->setMinimumSize(75, 25);
    connect(aOK, &QPushButton::clicked, this, [this] {
        aOKClick();
        accept();
    });
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumSize(75, 25);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(aOK);
    buttons->addSpacing(ButtonGap);
    buttons->addWidget(Button1);
    buttons->addStretch(1);

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 16);
    form->addLayout(grid);
    form->addSpacing(12);
    form->addLayout(buttons);
    form->activate();
    setFixedSize(form->totalSizeHint().expandedTo(ClientSize));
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
