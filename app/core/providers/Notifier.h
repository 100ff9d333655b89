#pragma once

#include <QObject>

#include <functional>

namespace exam {

// Base of every notifier: a QObject that owns one immutable state value,
// replaces it whole and announces each replacement with stateChanged().
// Subclasses declare `Q_PROPERTY(XState state READ state NOTIFY stateChanged)`
// and publish through setState(). A notifier QML sees names this base
// `exam::Notifier`: Qt 6.4's type registrar does not look a base class up in
// the enclosing namespace, and without it qmllint does not know the notifier
// is a QObject.
class Notifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Called by the provider container right before the notifier goes away:
    // stop timers, cancel requests, close connections.
    virtual void onDispose() {}

signals:
    void stateChanged();

protected:
    // Replaces the state and emits once, unless the new value equals the old.
    template<typename State>
    void replaceState(State &current, State next)
    {
        if (current == next)
            return;
        current = std::move(next);
        emit stateChanged();
    }

    // As above, with `same(current, next)` deciding whether anything changed:
    // for a state whose own equality overlooks fields that screens show.
    template<typename State, typename Same>
    void replaceState(State &current, State next, Same same)
    {
        if (std::invoke(same, std::as_const(current), std::as_const(next)))
            return;
        current = std::move(next);
        emit stateChanged();
    }
};

} // namespace exam
