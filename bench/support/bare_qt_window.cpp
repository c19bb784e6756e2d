// The yardstick for Nubo's idle and start-up cost: the least a Qt widget program can be, one
// 72 x 20 widget that repaints itself once a second.
#include <QApplication>
#include <QPainter>
#include <QTime>
#include <QTimer>
#include <QWidget>

namespace {

class SecondsWidget final : public QWidget {
public:
    SecondsWidget()
    {
        setFixedSize(72, 20);
        connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
        m_timer.start(1000);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int second = QTime::currentTime().second();
        painter.fillRect(rect(), QColor(0, 4 * second, 0));
    }

private:
    QTimer m_timer;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SecondsWidget widget;
    widget.show();
    return app.exec();
}
