#pragma once

#include "core/router/Router.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace exam::testing {

// The routes a router goes through, each once in a row. Connected by the
// signal's name: a test program that links the application as a DLL (the
// Windows build) cannot name the router's signal by its address, which
// differs on either side of the DLL.
class RouteLog : public QObject
{
    Q_OBJECT
public:
    void watch(Router *router)
    {
        _router = router;
        connect(router, SIGNAL(stateChanged()), this, SLOT(record()));
    }

    QStringList routes;

private slots:
    void record()
    {
        const QString name = _router->currentRouteName();
        if (routes.isEmpty() || routes.last() != name)
            routes.append(name);
    }

private:
    QPointer<Router> _router;
};

} // namespace exam::testing
