/*
 * Builds the about box entirely in its constructor: labels and two buttons are made on a sunken
 * panel, put into nested layouts, and the result is sized and centred on a screen. The texts come
 * from the AboutInfo passed in, and an empty README path or home page hides its line, the latter
 * also the button. The dialog opens nothing itself: the home page button runs the callback it was
 * given, and OK accepts the dialog.
 */
#include "system/about_dialog.h"

#include "resources/nubo_icons.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// As designed: the box, its margin around the panel, the icon; the name is 16 pixels high
// where the other texts are 11.
constexpr QSize ClientSize(361, 225);
constexpr int Margin = 8;
constexpr int IconSide = 41;
// Kept as a ratio because the desktop's font may have any size: an 11 pixel font gives a 16 pixel
// title, a 22 pixel font a 32 pixel one.
constexpr qreal TitleScale = 16.0 / 11.0;

// A QFont has its size either in points or in pixels, and the getter for the other unit returns
// -1. So the unit in use is the one scaled; scaling the wrong one would set a negative size.
QFont titleFont(QFont font)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * TitleScale);
    else
        font.setPixelSize(qRound(font.pixelSize() * TitleScale));
    font.setBold(true);
    return font;
}

} // namespace

TAboutBox::TAboutBox(const AboutInfo& info, std::function<void()> goToHomePage, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::WindowContextHelpButtonHint)
    , m_goToHomePage(std::move(goToHomePage))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Nubo About Nubo!"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(1);
    // 361 x 225 less 8 on each side leaves 345 x 209 for the panel; the outer layout's margins add
    // the 8 back. It is a minimum, so longer texts can still widen the panel.
    Panel1->setMinimumSize(ClientSize - QSize(2 * Margin, 2 * Margin));

    // Panel1 owns every label made here. Plain text keeps QLabel from guessing at markup, so a
    // path with "<" in it is shown as it is.
    const auto label = [this](const char* name, const QString& text) {
        auto* item = new QLabel(text, Panel1);
        item->setObjectName(QLatin1String(name));
        item->setTextFormat(Qt::PlainText);
        return item;
    };

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setFixedSize(IconSide, IconSide);
    ProgramIcon->setScaledContents(true);
    // The size is in logical pixels: at a device pixel ratio of 2 the icon is drawn with up to 82
    // x 82 real ones and stays sharp.
    ProgramIcon->setPixmap(NuboIcon(QStringLiteral("mainicon")).pixmap(QSize(IconSide, IconSide), devicePixelRatioF()));

    ProductName = label("ProductName", QStringLiteral("Nubo!   Laptop Battery & System"));
    Label4 = label("Label4", QStringLiteral("Monitor"));
    for (QLabel* title : {ProductName, Label4}) {
        title->setFont(titleFont(font()));
        title->setAlignment(Qt::AlignHCenter);
    }
    Version = label("Version", info.version);
    Version->setAlignment(Qt::AlignHCenter);
    const QString contacts[5] = {
        QStringLiteral("A battery and system monitor for Linux laptops"),
        QStringLiteral("on X11 desktops, and on Wayland through XWayland"),
        QStringLiteral("Made by the Nubo developers"),
        info.readme.isEmpty() ? QString() : QStringLiteral("Read me: ") + info.readme,
        info.homePage.isEmpty() ? QString() : QStringLiteral("Home page: ") + info.homePage,
    };
    for (int i = 0; i < 5; ++i) {
        // Gives the names "Label5" to "Label9", following on from Label4. The array must be a
        // named variable, since label() takes a bare pointer into it.
        const QByteArray name = "Label" + QByteArray::number(5 + i);
        Contact[i] = label(name.constData(), contacts[i]);
        // A path or an address is there to be copied.
        Contact[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A hidden widget takes no room in a box layout, so the remaining lines close up.
        Contact[i]->setVisible(!contacts[i].isEmpty());
    }

    Button1 = new QPushButton(QStringLiteral("&Go to Home Page"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumSize(129, 25);
    Button1->setCursor(Qt::PointingHandCursor);
    // Buttons in a QDialog are auto-default, which would let this one take Enter while it has the
    // focus. Without it Enter stays with OK.
    Button1->setAutoDefault(false);
    Button1->setVisible(!info.homePage.isEmpty());
    // The box stays open after the click. The check is needed because calling an empty
    // std::function throws.
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (m_goToHomePage)
            m_goToHomePage();
    });

    OKButton = new QPushButton(QStringLiteral("&OK"), Panel1);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setMinimumSize(75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // The icon beside the two lines of the name, the version under them, the lines of text,
    // and the buttons at the bottom: the design's places, grown with the texts.
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(ProductName);
    titles->addWidget(Label4);
    auto* head = new QHBoxLayout;
    head->addWidget(ProgramIcon, 0, Qt::AlignTop);
    head->addLayout(titles, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addSpacing(30);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addSpacing(30);
    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(Margin, Margin, Margin, Margin);
    panel->setSpacing(2);
    panel->addLayout(head);
    panel->addSpacing(4);
    panel->addWidget(Version);
    panel->addSpacing(6);
    for (QLabel* line : Contact)
        panel->addWidget(line);
    panel->addStretch(1);
    panel->addSpacing(6);
    panel->addLayout(buttons);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(Margin, Margin, Margin, Margin);
    box->addWidget(Panel1);
    // Holds the dialog at its layout's size hint: the user cannot resize it, and it follows the
    // texts.
    box->setSizeConstraint(QLayout::SetFixedSize);

    // The size must be final before centring, as rect() is used for it. On a free area of 1920 x
    // 1080 at the origin, a 361 x 225 box goes to (959 - 180, 539 - 112) = (779, 427).
    adjustSize();
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
