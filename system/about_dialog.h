#pragma once

#include "system/shell_commands.h"

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// `TAboutBox`: the program's name, version and contact lines, a button that opens the
// home page and OK. Made when "&About" is chosen, shown modally, destroyed on close.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(const AboutInfo& info, std::function<void()> goToHomePage, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Version = nullptr;
    QLabel* Contact[5] = {};
    QPushButton* Button1 = nullptr;   // "&Go to Home Page"
    QPushButton* OKButton = nullptr;

private:
    std::function<void()> m_goToHomePage;
};
