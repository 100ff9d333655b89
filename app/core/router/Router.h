#pragma once

#include "core/providers/Notifier.h"
#include "core/router/RoutePage.h"
#include "core/router/RouteTable.h"

#include <QPointer>
#include <QQmlEngine>

#include <functional>

namespace exam {

class TokenStore;

// All navigation of the client: a stack of pages driven by route names and
// locations. Screens render `pages`; notifiers and screens call the
// operations. "/home" and its nested routes are shown only while an access
// token is stored; otherwise navigation lands on "/auth".
//
// The stack reaches QML as a list of `routePage` values, not as a list
// model: a StackView is no model view, each publication is one navigation
// (a push, a pop or a new stack, with its transition) that row signals would
// split into removes and inserts, and a shell's nested pages would need a
// model of their own for as long as the shell is shown. RouterView compares
// each new list with its stack by key instead.
class Router : public exam::Notifier
{
    Q_OBJECT
    Q_PROPERTY(QList<exam::RoutePage> pages READ stack NOTIFY stateChanged)
    Q_PROPERTY(QString currentRouteName READ currentRouteName NOTIFY stateChanged)
    Q_PROPERTY(QString location READ location NOTIFY stateChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY stateChanged)
public:
    explicit Router(TokenStore *tokenStore, QObject *parent = nullptr);

    // Replaces the whole stack with the route's location.
    Q_INVOKABLE void goNamed(const QString &name);
    Q_INVOKABLE void go(const QString &location);
    // Puts the route on top of the current page.
    Q_INVOKABLE void pushNamed(const QString &name);
    Q_INVOKABLE void push(const QString &location);
    // Replaces the top page.
    Q_INVOKABLE void replaceNamed(const QString &name);
    Q_INVOKABLE bool pop();

    QString currentRouteName() const;
    QString location() const;
    bool canPop() const;
    const QList<RoutePage> &stack() const { return _stack; }

    static QString locationOf(const QString &name);

private:
    enum class Operation { Go, Push, Replace };

    void navigate(Operation operation, const RouteDef &route);
    void apply(Operation operation, const RouteDef &route);
    void runNext();
    QList<RoutePage> stackFor(const RouteDef &route);
    QList<RoutePage> keepSharedPages(QList<RoutePage> next) const;
    RoutePage page(const RouteDef &route);
    RoutePage shell(RouteFrame frame, const RouteDef &route);
    void publish(QList<RoutePage> stack);

    QPointer<TokenStore> _tokenStore;
    QList<RoutePage> _stack;
    QList<std::function<void()>> _queue;
    bool _checking = false;
    quint64 _nextKey = 1;
};

} // namespace exam
