#include "app/popup_menu.h"

#include "app/menu_items.h"
#include "app/setting_marks.h"
#include "config/settings_model.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <algorithm>
#include <stdexcept>

namespace {

template <typename T>
T* found(const QHash<QString, T*>& table, const QString& name, const char* what)
{
    T* value = table.value(name);
    if (!value)
        throw std::out_of_range(std::string("the menu has no ") + what + " " + name.toStdString());
    return value;
}

} // namespace

PopupMenu::PopupMenu(QWidget* parent, SettingsModel& settings)
    : QObject(parent)
{
    menu = new QMenu(parent);
    menu->setObjectName(TopMenuName);
    m_submenus.insert(TopMenuName, menu);
    const std::vector<MenuItem>& rows = MenuItems();
    for (std::size_t index = 0; index < rows.size(); ++index)
        addItem(rows[index], index, settings);
    menu->setDefaultAction(item(QStringLiteral("about")));
}

void PopupMenu::addItem(const MenuItem& row, std::size_t index, SettingsModel& settings)
{
    QMenu* parent = found(m_submenus, row.parent, "submenu of");
    QAction* action = nullptr;
    if (row.separator) {
        action = parent->addSeparator();
    } else if (row.holdsSubmenu) {
        QMenu* submenu = parent->addMenu(row.caption);
        submenu->setObjectName(row.name + QStringLiteral("Menu"));
        m_submenus.insert(row.name, submenu);
        action = submenu->menuAction();
        if (row.opensAsClick)
            connect(submenu, &QMenu::aboutToShow, this, [this, action] { deliverLater(action); });
    } else {
        action = parent->addAction(row.caption);
        connect(action, &QAction::triggered, this, [this, action](bool checked) { deliverClick(action, checked); });
    }
    action->setObjectName(row.name);
    m_items.insert(row.name, action);
    m_rows.insert(action, index);

    action->setCheckable(row.checkable());
    if (!row.group.isEmpty()) {
        QActionGroup*& group = m_groups[row.group];
        if (!group) {
            group = new QActionGroup(this);
            group->setObjectName(row.group);
            // Checking an item clears the others; clearing one leaves the others as they are.
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        }
        group->addAction(action);
        connect(action, &QAction::toggled, this, [this, action](bool checked) { noteToggled(action, checked); });
    }
    // The designed marks are no settings: they are set before the mark is bound.
    action->setChecked(row.checked);
    action->setVisible(!row.hidden);
    bindMark(action, row, settings);
}

void PopupMenu::bindMark(QAction* action, const MenuItem& row, SettingsModel& settings)
{
    if (!row.setting)
        return;
    if (row.radioValue)
        BindRadioItem(action, settings, *row.setting, *row.radioValue);
    else
        BindCheckMark(action, settings, *row.setting);
}

QAction* PopupMenu::item(const QString& name) const
{
    return found(m_items, name, "item");
}

QMenu* PopupMenu::submenu(const QString& holderName) const
{
    return found(m_submenus, holderName, "submenu of");
}

QActionGroup* PopupMenu::group(const QString& name) const
{
    return found(m_groups, name, "radio group");
}

const MenuItem* PopupMenu::row(const QAction* item) const
{
    const auto index = m_rows.constFind(item);
    return index == m_rows.constEnd() ? nullptr : &MenuItems()[*index];
}

QAction* PopupMenu::userItem(int n) const
{
    return item(QStringLiteral("U%1").arg(n) + u'1');
}

void PopupMenu::ShowUserOptions(const SettingsModel& settings)
{
    for (int n = 1; n <= UserCommandCount; ++n) {
        const QString caption = settings.text({SettingId::UserOption, n});
        if (caption == QString::number(n))
            continue;
        QAction* user = userItem(n);
        user->setText(caption);
        user->setVisible(true);
        item(QStringLiteral("N5"))->setVisible(true);
    }
}

// A checking within a group first clears the item that was checked, then reports the
// newly checked item; pairing the two tells which item each check displaced.
void PopupMenu::noteToggled(QAction* item, bool checked)
{
    if (!checked) {
        const auto members = item->actionGroup()->actions();
        const bool displaced = std::any_of(members.begin(), members.end(),
                                           [item](QAction* other) { return other != item && other->isChecked(); });
        if (displaced)
            m_justCleared = item;
        return;
    }
    m_clearedBy.insert(item, m_justCleared);
    m_justCleared = nullptr;
}

// Triggering a checkable action flips its check mark (and, in a group, clears the
// partner) before anyone hears of the click. The branches decide the check marks
// themselves, so the flip is undone first.
void PopupMenu::deliverClick(QAction* item, bool checkedNow)
{
    if (item->isCheckable()) {
        if (checkedNow) {
            const QPointer<QAction> displaced = m_clearedBy.value(item);
            item->setChecked(false);
            if (displaced)
                displaced->setChecked(true);
        } else {
            item->setChecked(true);
        }
    }
    deliverLater(item);
}

// Qt's menu code is built without exception support, so an error escaping a branch must
// not unwind through it (its guards would stay set and the menu would stop answering).
// The click is handled from the event loop once the menu is done with it, where the
// application's error box catches what escapes.
void PopupMenu::deliverLater(QAction* item)
{
    QMetaObject::invokeMethod(this, [this, item] { emit clicked(item); }, Qt::QueuedConnection);
}
