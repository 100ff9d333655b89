import QtQuick
import Exam.Core

// Loads a screen by its type name and hands it what it may take: the
// router, the route's name and arguments, and for frames the child to show.
Loader {
    id: loader

    property string screen
    property var page
    property var router
    property Component child: null

    source: ScreenRegistry.urlFor(screen)

    function offer(name, value) {
        if (item && name in item)
            item[name] = value
    }

    onLoaded: {
        offer("router", router)
        offer("routeName", page ? page.name : "")
        offer("child", child)
        const args = page ? page.arguments : undefined
        if (args)
            for (const key in args)
                offer(key, args[key])
    }
    onRouterChanged: offer("router", router)
    onChildChanged: offer("child", child)
}
