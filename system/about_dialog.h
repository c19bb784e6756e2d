#pragma once

#include "system/shell_commands.h"

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// `TAboutBox`: the program's name, version and what it is, where its README lies and, when
// the build names one, its home page with a button that opens it; and OK. Made when
// "&About" is chosen, shown modally, destroyed on close. Its texts are in the desktop's
// font, the name larger and bold; the box is at least as large as designed and grows to
// hold them whole.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(const AboutInfo& info, std::function<void()> goToHomePage, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Version = nullptr;
    // What the program is, who made it, the README and the home page; a line with nothing
    // true to say is hidden.
    QLabel* Contact[5] = {};
    QPushButton* Button1 = nullptr;   // "&Go to Home Page", shown with a home page only
    QPushButton* OKButton = nullptr;

private:
    std::function<void()> m_goToHomePage;
};
