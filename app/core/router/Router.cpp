/*
 * Keeps the navigation stack as a list of pages, where an entry is either a plain page or a shell
 * that holds nested pages of its own. Go, Push and Replace requests are queued by navigate() and
 * run one at a time by runNext(). A guarded route first waits for a token-store read and goes to
 * "/auth" when no non-empty token comes back. apply() builds the new list from the current one,
 * and publish() stores it and emits stateChanged. Each page gets a new key from _nextKey, except
 * pages that Go keeps from the bottom of the old stack.
 */
#include "core/router/Router.h"

#include "core/logging/Logger.h"
#include "core/storage/TokenStore.h"

namespace exam {

Router::Router(TokenStore *tokenStore, QObject *parent)
    : Notifier(parent)
    , _tokenStore(tokenStore)
{
    // The starting stack is built directly from the route at "/", bypassing the queue and the
    // token check.
    _stack = stackFor(*RouteTable::instance().byLocation(QStringLiteral("/")));
}

QString Router::locationOf(const QString &name)
{
    const auto route = RouteTable::instance().byName(name);
    // An unknown name gives an empty location.
    return route ? route->path : QString();
}

void Router::goNamed(const QString &name)
{
    // An unknown name is only logged; nothing is published and the stack stays as it was.
    if (const auto route = RouteTable::instance().byName(name))
        navigate(Operation::Go, *route);
    else
        logger().warning(QStringLiteral("No route is named \"%1\"").arg(name));
}

void Router::go(const QString &location)
{
    // A location that matches no route still navigates, to the error page route built for that
    // location.
    navigate(Operation::Go, RouteTable::instance().byLocation(location).value_or(RouteTable::errorPage(location)));
}

void Router::pushNamed(const QString &name)
{
    if (const auto route = RouteTable::instance().byName(name))
        navigate(Operation::Push, *route);
    else
        logger().warning(QStringLiteral("No route is named \"%1\"").arg(name));
}

void Router::push(const QString &location)
{
    navigate(Operation::Push, RouteTable::instance().byLocation(location).value_or(RouteTable::errorPage(location)));
}

void Router::replaceNamed(const QString &name)
{
    if (const auto route = RouteTable::instance().byName(name))
        navigate(Operation::Replace, *route);
    else
        logger().warning(QStringLiteral("No route is named \"%1\"").arg(name));
}

bool Router::pop()
{
    // Pop acts at once without queueing, even while a guarded request waits for its token read.
    if (_stack.isEmpty())
        return false;
    QList<RoutePage> next = _stack;
    // A shell with several nested pages loses only its nested top. A shell with one nested page
    // counts as a single outer entry. A lone entry is never popped.
    if (next.last().isShell() && next.last().nested.size() > 1)
        next.last().nested.removeLast();
    else if (next.size() > 1)
        next.removeLast();
    else
        return false;
    publish(std::move(next));
    return true;
}

QString Router::currentRouteName() const
{
    return _stack.isEmpty() ? QString() : _stack.last().top().route.name;
}

QString Router::location() const
{
    return _stack.isEmpty() ? QString() : _stack.last().top().route.path;
}

bool Router::canPop() const
{
    // Mirrors pop(). For example, [home, shell[a, b]] and [home, shell[a]] both return true, while
    // [shell[a]] returns false.
    return _stack.size() > 1 || (!_stack.isEmpty() && _stack.last().isShell() && _stack.last().nested.size() > 1);
}

// Navigation requests run one after the other: a guarded one waits for the
// token store before the next is applied, so their order is kept.
void Router::navigate(Operation operation, const RouteDef &route)
{
    // Every request is queued, guarded or not; it runs at once only when no earlier request is
    // still running or waiting.
    _queue.append([this, operation, route] {
        if (!RouteTable::isGuarded(route)) {
            apply(operation, route);
            // An unguarded request hands on to the next one in the same call chain.
            runNext();
            return;
        }
        // A missing or empty token drops the requested operation and replaces the whole stack with
        // "/auth" instead.
        auto decide = [this, operation, route](std::optional<QString> token) {
            if (token && !token->isEmpty())
                apply(operation, route);
            else
                apply(Operation::Go, *RouteTable::instance().byLocation(QStringLiteral("/auth")));
            runNext();
        };
        // A token store that is gone counts as no token.
        if (_tokenStore)
            _tokenStore->read(TokenStore::accessTokenKey, decide);
        else
            decide(std::nullopt);
    });
    // While _checking is set, a new request only waits in the queue; the running request's
    // runNext() starts it later.
    if (!_checking)
        runNext();
}

void Router::runNext()
{
    if (_queue.isEmpty()) {
        // Clearing the flag lets the next navigate() start its request immediately.
        _checking = false;
        return;
    }
    _checking = true;
    // The request is taken off before it runs, so a navigate() made from inside it does not see it
    // again.
    _queue.takeFirst()();
}

void Router::apply(Operation operation, const RouteDef &route)
{
    QList<RoutePage> next = _stack;
    const RouteFrame frame = route.frame;
    // When the top entry is a shell of the route's own frame, Push and Replace act on that shell's
    // nested pages.
    const bool sameShell = !next.isEmpty() && next.last().isShell() && next.last().shell == frame;
    switch (operation) {
    case Operation::Go:
        // Go drops the current stack, keeping only the keys that keepSharedPages() carries over.
        next = keepSharedPages(stackFor(route));
        break;
    case Operation::Push:
        if (sameShell)
            next.last().nested.append(page(route));
        else if (frame == RouteFrame::AuthShell || frame == RouteFrame::HomeShell)
            next.append(shell(frame, route));
        else
            next.append(page(route));
        break;
    case Operation::Replace:
        if (sameShell) {
            // Only the nested top changes; the shell keeps its key.
            next.last().nested.last() = page(route);
        } else {
            // Otherwise the outer top entry is swapped; on an empty stack the route's entry is
            // simply appended.
            if (!next.isEmpty())
                next.removeLast();
            if (frame == RouteFrame::AuthShell || frame == RouteFrame::HomeShell)
                next.append(shell(frame, route));
            else
                next.append(page(route));
        }
        break;
    }
    publish(std::move(next));
}

QList<RoutePage> Router::stackFor(const RouteDef &route)
{
    switch (route.frame) {
    case RouteFrame::AuthShell:
        return {shell(RouteFrame::AuthShell, route)};
    case RouteFrame::HomeShell:
        // Nested pages sit above the home page: popping the last one
        // returns to it.
        return {page(*RouteTable::instance().byLocation(QStringLiteral("/home"))), shell(RouteFrame::HomeShell, route)};
    case RouteFrame::HomeRoot:
    case RouteFrame::None:
        break;
    }
    return {page(route)};
}

// A location reached by Go keeps the plain pages it shares from the bottom
// with the current stack (the catalogue under the exam's steps), so that the
// views keep their screens instead of building them again.
QList<RoutePage> Router::keepSharedPages(QList<RoutePage> next) const
{
    // The loop stops at the first shell or differing route. For example, old [catalogue k1, exam
    // k2] and new [catalogue k7] becomes [catalogue k1].
    for (qsizetype i = 0; i < next.size() && i < _stack.size(); ++i) {
        const RoutePage &kept = _stack.at(i);
        if (kept.isShell() || next.at(i).isShell() || kept.route != next.at(i).route)
            break;
        next[i].key = kept.key;
    }
    return next;
}

RoutePage Router::page(const RouteDef &route)
{
    // Keys only grow, so each new page's key differs from all those handed out before it.
    return RoutePage{_nextKey++, route, RouteFrame::None, {}};
}

RoutePage Router::shell(RouteFrame frame, const RouteDef &route)
{
    // A shell enters the way its first page does.
    RouteDef shellRoute{route.path, {}, {}, frame, route.transition, {}};
    // Braced initialisers evaluate left to right, so a shell taking key 5 gets a nested page with
    // key 6.
    return RoutePage{_nextKey++, shellRoute, frame, {page(route)}};
}

void Router::publish(QList<RoutePage> stack)
{
    // Apart from the constructor, this is the only place that replaces _stack.
    _stack = std::move(stack);
    emit stateChanged();
}

} // namespace exam
