#pragma once

#include "core/lists/KeyedListModel.h"
#include "core/providers/Notifier.h"
#include "core/providers/Provider.h"
#include "features/home/domain/MenuModel.h"
#include "features/home/domain/MenuRow.h"

namespace exam {

class Router;

// The rail's entries, the same for every role: the exam screens themselves
// tell roles apart.
class MenuItems : public QObject
{
    Q_OBJECT
public:
    explicit MenuItems(QObject *parent = nullptr);
    const QList<MenuModel> &items() const { return _items; }

private:
    QList<MenuModel> _items;
};

struct MenuState
{
    MenuModel selectedMenuitem;
    int selectedRailIndex = 0;

    bool operator==(const MenuState &) const = default;
};

// Which rail destination is selected while a wide frame is on screen; it
// changes only when the user picks a destination. `items` are the rail's
// entries as a list model of MenuRow.
class MenuProvider : public exam::Notifier
{
    Q_OBJECT
    Q_PROPERTY(exam::RecordListModel *items READ items CONSTANT)
    Q_PROPERTY(int selectedRailIndex READ selectedRailIndex NOTIFY stateChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY stateChanged)
public:
    explicit MenuProvider(const QList<MenuModel> &items, QObject *parent = nullptr);

    const MenuState &state() const { return _state; }
    int selectedRailIndex() const { return _state.selectedRailIndex; }
    QString selectedTitle() const;
    RecordListModel *items() { return &_rows; }

    Q_INVOKABLE void setSelectedRailIndex(int index);
    // Picking destination i: nothing when the router already shows that
    // entry's location, otherwise select it and go to its route.
    Q_INVOKABLE void choose(int index, exam::Router *router);
    static bool isCurrentRouteByName(const Router &router, const QString &name);

private:
    QList<MenuModel> _items;
    KeyedListModel<MenuRow, QString> _rows{[](const MenuRow &row) { return row.route; }, this};
    MenuState _state;
};

} // namespace exam
