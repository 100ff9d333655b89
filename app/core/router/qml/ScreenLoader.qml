import QtQuick
import Exam.Core

// Loads a screen by its type name and hands it what it may take, each
// under its property's name: the router, the route's name and arguments,
// and for frames the page they show.
Loader {
    id: loader

    property string screen
    property routePage page
    property Router router

    source: ScreenRegistry.urlFor(screen)

    function offer(name: string, value) {
        if (item && name in item)
            item[name] = value
    }

    onLoaded: {
        offer("router", router)
        offer("routeName", page.name)
        offer("page", page)
        const args = page.arguments
        for (const key in args)
            offer(key, args[key])
    }
    onRouterChanged: offer("router", router)
    onPageChanged: offer("page", page)
}
