/*
 * Builds the rail's fixed entries and the notifier that shows them as rows keyed by route and
 * tracks the selected rail index. choose() carries a rail pick to the router. It skips an entry
 * whose route's path the router already shows; otherwise it updates the index and then navigates
 * by route name.
 */
#include "features/home/domain/MenuProvider.h"

#include "core/router/Router.h"

#include <QUrl>

namespace exam {

MenuItems::MenuItems(QObject *parent)
    : QObject(parent)
{
    // Both routes are passed to the router as names by choose().
    _items = {
        MenuModel{1, std::nullopt, QStringLiteral("آزمون ها"), QStringLiteral("home"), QStringLiteral("grid_view"),
                  std::nullopt, std::nullopt},
        MenuModel{1, std::nullopt, QStringLiteral("تیکت"), QStringLiteral("/ticketRoute"),
                  QStringLiteral("request_page"), std::nullopt, std::nullopt},
    };
}

MenuProvider::MenuProvider(const QList<MenuModel> &items, QObject *parent)
    : Notifier(parent)
    , _items(items)
{
    QList<MenuRow> rows;
    for (const MenuModel &item : std::as_const(_items))
        rows.append(MenuRow{item.route, item.title, item.icon});
    _rows.setItems(std::move(rows));
    // QList::value gives a default MenuModel when the list is empty, so the state is always set.
    _state.selectedMenuitem = _items.value(0);
}

QString MenuProvider::selectedTitle() const
{
    // An index outside the list gives an empty title, e.g. index 5 with two entries gives "".
    return _items.value(_state.selectedRailIndex).title;
}

void MenuProvider::setSelectedRailIndex(int index)
{
    replaceState(_state, MenuState{_state.selectedMenuitem, index});
}

bool MenuProvider::isCurrentRouteByName(const Router &router, const QString &name)
{
    // Only URL paths are compared, so a location that differs only in its query, such as "?tab=2",
    // counts as current.
    return QUrl(router.location()).path() == QUrl(Router::locationOf(name)).path();
}

void MenuProvider::choose(int index, Router *router)
{
    // A null router or an index outside 0..size-1 is ignored.
    if (!router || index < 0 || index >= _items.size())
        return;
    const QString route = _items[index].route;
    if (isCurrentRouteByName(*router, route))
        return;
    // The state changes before navigation starts.
    setSelectedRailIndex(index);
    router->goNamed(route);
}

} // namespace exam
