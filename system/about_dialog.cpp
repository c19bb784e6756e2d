#include "system/about_dialog.h"

#include "resources/nubo_icons.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr QSize ClientSize(361, 225);
constexpr int TextPixels = 11;
constexpr int TitlePixels = 16;

QFont pixelFont(const QFont& base, int pixels, bool bold)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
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
    setFont(pixelFont(font(), TextPixels, false));
    setFixedSize(ClientSize);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(1);
    Panel1->setGeometry(8, 8, 345, 209);

    const auto label = [this](const char* name, const QString& text, QPoint at, bool title) {
        auto* item = new QLabel(text, Panel1);
        item->setObjectName(QLatin1String(name));
        item->setTextFormat(Qt::PlainText);
        if (title)
            item->setFont(pixelFont(font(), TitlePixels, true));
        item->move(at);
        item->adjustSize();
        return item;
    };

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 41, 41);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(NuboIcon(QStringLiteral("mainicon")).pixmap(QSize(41, 41), devicePixelRatioF()));

    ProductName = label("ProductName", QStringLiteral("Nubo!   Laptop Battery & System"), {64, 16}, true);
    Label4 = label("Label4", QStringLiteral("Monitor"), {144, 34}, true);
    Version = label("Version", info.version, {104, 58}, false);
    const QString contacts[5] = {
        QStringLiteral("Made by the Nubo developers"),
        QStringLiteral("A battery and system monitor for Linux laptops"),
        QStringLiteral("on X11 desktops, and on Wayland through XWayland"),
        QStringLiteral("Mail: nubo@example.org"),
        QStringLiteral("Home page: ") + info.homePage,
    };
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = "Label" + QByteArray::number(5 + i);
        Contact[i] = label(name.constData(), contacts[i], {10, 80 + 16 * i}, false);
    }

    Button1 = new QPushButton(QStringLiteral("&Go to Home Page"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(40, 168, 129, 25);
    Button1->setCursor(Qt::PointingHandCursor);
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (m_goToHomePage)
            m_goToHomePage();
    });

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(240, 176, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
