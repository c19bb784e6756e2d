#include "perf/perf_dialog.h"

#include "perf/performance_monitor.h"
#include "platform/statistics_source.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// As designed: the client area, the list's height, the description's place below it. The
// list spans the client area (the design's list stood out one pixel past it).
constexpr QSize ClientSize(342, 456);
constexpr int ListHeight = 380;
constexpr QMargins LabelMargins(6, 4, 5, 5);
constexpr int LabelHeight = 67;

} // namespace

TPerf::TPerf(PerformanceMonitor& monitor, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_monitor(monitor)
{
    setObjectName(QStringLiteral("Perf"));
    setWindowTitle(QStringLiteral("Nubo! Performance Key"));

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedHeight(ListHeight);
    ListBox1->setCursor(Qt::PointingHandCursor);
    ListBox1->setToolTip(QStringLiteral("Doubleclick to select key"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->installEventFilter(this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // A selection by the arrow keys or by the mouse, and a click on the selected entry.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TPerf::ListBox1Click);
    connect(ListBox1, &QListWidget::itemClicked, this, &TPerf::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TPerf::ListBox1DblClick);

    FormCreate();

    // The description as high as the design made it, or as the longest one needs in the
    // desktop's font.
    const int labelWidth = ClientSize.width() - LabelMargins.left() - LabelMargins.right();
    int labelHeight = LabelHeight;
    for (const StatisticInfo& statistic : m_monitor.statistics().statistics()) {
        Label1->setText(statistic.description);
        labelHeight = std::max(labelHeight, Label1->heightForWidth(labelWidth));
    }
    Label1->clear();
    Label1->setMinimumHeight(labelHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListBox1);
    auto* description = new QVBoxLayout;
    description->setContentsMargins(LabelMargins);
    description->addWidget(Label1);
    layout->addLayout(description);
    layout->activate();
    setFixedSize(ClientSize.width(), std::max(ClientSize.height(), layout->totalSizeHint().height()));

    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ListBox1->setFocus();
}

void TPerf::FormCreate()
{
    for (const StatisticInfo& statistic : m_monitor.statistics().statistics())
        ListBox1->addItem(statistic.name);
    ListBox1->sortItems(Qt::AscendingOrder);
}

QString TPerf::selectedName() const
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text();
}

void TPerf::ListBox1Click()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    Label1->setText(m_monitor.ChooseKey(name));
}

void TPerf::ListBox1DblClick()
{
    const QString name = selectedName();
    if (!name.isEmpty())
        m_monitor.StoreKey(name);
    accept();
}

void TPerf::ListBox1KeyPress()
{
    const QString name = selectedName();
    if (!name.isEmpty())
        m_monitor.StoreKey(name);
    accept();
}

bool TPerf::eventFilter(QObject* watched, QEvent* event)
{
    // Character keys close the dialog before the list could search by them; the arrow
    // and page keys, which type no character, still move the selection.
    if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return
            || key->key() == Qt::Key_Enter) {
            ListBox1KeyPress();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
