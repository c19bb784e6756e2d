#pragma once

#include <QDialog>

class PerformanceMonitor;
class QLabel;
class QListWidget;

// `TPerf`, "Nubo! Performance Key": every statistic the system publishes, sorted, and
// the description of the one selected. A click (or an arrow key) already makes the
// selected statistic the "Performance Key"; a double click or any character key (Enter,
// Escape, Space, letters alike) closes the dialog with OK, storing the selected one if
// there is one. There is no button.
class TPerf final : public QDialog {
    Q_OBJECT
public:
    explicit TPerf(PerformanceMonitor& monitor, QWidget* parent = nullptr);

    QListWidget* ListBox1 = nullptr;
    QLabel* Label1 = nullptr;

    void FormCreate();
    void ListBox1Click();
    void ListBox1DblClick();
    void ListBox1KeyPress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString selectedName() const;

    PerformanceMonitor& m_monitor;
};
