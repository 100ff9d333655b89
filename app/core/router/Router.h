#pragma once

#include "core/providers/Notifier.h"
#include "core/router/RouteTable.h"

#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>

#include <functional>

namespace exam {

class TokenStore;

// One page on a navigator's stack. A shell entry holds the pages of its own
// nested navigator.
struct RoutePage
{
    quint64 key = 0;
    RouteDef route;
    RouteFrame shell = RouteFrame::None; // AuthShell or HomeShell for a shell entry
    QList<RoutePage> nested;

    bool isShell() const { return shell != RouteFrame::None; }
    const RoutePage &top() const { return isShell() ? nested.last() : *this; }
};

// All navigation of the client: a stack of pages driven by route names and
// locations. Screens render `pages`; notifiers and screens call the
// operations. "/home" and its nested routes are shown only while an access
// token is stored; otherwise navigation lands on "/auth".
class Router : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(QVariantList pages READ pages NOTIFY stateChanged)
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
    QVariantList pages() const;
    const QList<RoutePage> &stack() const { return _stack; }

    static QString locationOf(const QString &name);

private:
    enum class Operation { Go, Push, Replace };

    void navigate(Operation operation, const RouteDef &route);
    void apply(Operation operation, const RouteDef &route);
    void runNext();
    QList<RoutePage> stackFor(const RouteDef &route);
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
