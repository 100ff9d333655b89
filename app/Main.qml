import QtQuick
import QtQuick.Controls
import Exam

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 1280
    height: 720
    visible: true
    title: "Tarvel App"
    color: Theme.colors.surface
    font.family: Theme.fontFamily

    readonly property bool wide: Breakpoints.isWide(width)

    LayoutMirroring.enabled: I18n.rightToLeft
    LayoutMirroring.childrenInherit: true

    // Kept alive for the whole run by the application object.
    ProviderWatch { provider: "themeProviderProvider" }

    ProviderWatch {
        id: routerWatch
        provider: "routerProvider"
    }

    RouterView {
        id: rootView
        objectName: "rootRouterView"
        anchors.fill: parent
        router: routerWatch.object
        pages: routerWatch.object ? routerWatch.object.pages : []
        wide: window.wide
    }
}
