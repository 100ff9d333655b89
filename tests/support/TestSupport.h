#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class QQuickItem;

namespace exam::test {

// The visible item of that name below `item` (pages on their way out keep
// hidden copies of their items).
QQuickItem *findVisible(QQuickItem *item, const QString &name);

// Runs the event loop until the condition holds or the bound passes.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

// Runs the event loop for the given time (for "nothing happens" checks).
void spin(int ms);

// Records every Qt message while it lives (and still prints them).
class MessageCatcher
{
public:
    MessageCatcher();
    ~MessageCatcher();
    MessageCatcher(const MessageCatcher &) = delete;
    MessageCatcher &operator=(const MessageCatcher &) = delete;

    struct Message
    {
        QtMsgType type;
        QString text;
    };

    QList<Message> messages() const;
    // Warnings, criticals and fatals, as text.
    QStringList warnings() const;
    bool contains(const QString &needle) const;
};

} // namespace exam::test
