/*
 * Swaps in a Qt message handler that queues messages, then on release puts the earlier handler
 * back and replays the queue through it in order. The state sits behind one global pointer, since
 * a Qt handler is a plain function with no object to carry, so only one StartupMessages may be
 * active at a time.
 */
#include "platform/startup_messages.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <mutex>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

struct Holding {
    QtMessageHandler previous = nullptr;
    std::function<void()> onFatal;
    std::mutex lock;  // the X connection's reader thread may have a word too
    std::vector<HeldMessage> messages;
};

Holding* holding = nullptr;

void hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Runs before the lock is taken, so a message logged inside onFatal does not deadlock on it.
    if (type == QtFatalMsg && holding->onFatal)
        holding->onFatal();
    const std::lock_guard<std::mutex> guard(holding->lock);
    holding->messages.push_back({type, QByteArray(context.category), text});
}

} // namespace

StartupMessages::StartupMessages(std::function<void()> onFatal)
{
    holding = new Holding;
    holding->onFatal = std::move(onFatal);
    holding->previous = qInstallMessageHandler(hold);
}

StartupMessages::~StartupMessages() { release(); }

void StartupMessages::release()
{
    // Already released, as when the destructor follows an explicit call.
    if (!holding)
        return;
    // The earlier handler must be back before the replay, or hold would receive the replayed
    // messages itself.
    qInstallMessageHandler(holding->previous);
    Holding* held = holding;
    holding = nullptr;
    for (const HeldMessage& message : held->messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    delete held;
}
