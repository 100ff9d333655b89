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

    readonly property bool wide: Breakpoints.isWide(width)

    LayoutMirroring.enabled: I18n.rightToLeft
    LayoutMirroring.childrenInherit: true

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
