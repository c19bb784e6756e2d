#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;
class SettingsModel;
struct MenuItem;

// `PopupMenu1`: the program's one command menu, built from the rows of MenuItems(). Each
// item carries its component name as objectName; check marks are checkable actions, and
// the radio groups are QActionGroups in which checking an item clears the others and
// clearing an item changes nothing else. The marks of the options are bound to their
// settings both ways.
//
// A click reaches `clicked` with the menu's check marks as they were before the click:
// the item's branch, not the menu, decides what a click does to its own check mark. The
// click arrives from the event loop, after the menu has finished handling it.
class PopupMenu : public QObject {
    Q_OBJECT
public:
    PopupMenu(QWidget* parent, SettingsModel& settings);

    QMenu* menu = nullptr;  // the top level

    // The item, the submenu of a holder and the radio group of those names; each throws
    // std::out_of_range for a name the menu does not have.
    QAction* item(const QString& name) const;
    QMenu* submenu(const QString& holderName) const;
    QActionGroup* group(const QString& name) const;
    // The row an item was built from; null for an action that is no item of this menu.
    const MenuItem* row(const QAction* item) const;
    // User command item n, 1 ... 9.
    QAction* userItem(int n) const;

    // A step of every load that ran to its end: each user option whose text differs from
    // its own digit gives its item that caption and shows it and N5. A load never hides an
    // item that an earlier load showed.
    void ShowUserOptions(const SettingsModel& settings);

signals:
    // An item was clicked, or the submenu of a holder that opens as a click opened (then
    // the sender is that holder).
    void clicked(QAction* sender);

private:
    void addItem(const MenuItem& row, std::size_t index, SettingsModel& settings);
    void bindMark(QAction* action, const MenuItem& row, SettingsModel& settings);
    void deliverClick(QAction* item, bool checkedNow);
    void deliverLater(QAction* item);
    void noteToggled(QAction* item, bool checked);

    QHash<QString, QAction*> m_items;
    QHash<QString, QMenu*> m_submenus;
    QHash<QString, QActionGroup*> m_groups;
    QHash<const QAction*, std::size_t> m_rows;  // the index in MenuItems()
    // For each radio item, the item its last check cleared (or null), so that the
    // check mark change made by the triggering can be undone before dispatch.
    QHash<QAction*, QPointer<QAction>> m_clearedBy;
    QPointer<QAction> m_justCleared;
};
