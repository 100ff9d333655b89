import QtQuick
import QtQuick.Controls
import Exam.Core
import Exam.Util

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
    RouterWatch {
        id: routerWatch
    }

    RouterView {
        id: rootView
        objectName: "rootRouterView"
        anchors.fill: parent
        router: routerWatch.notifier
        pages: routerWatch.notifier ? routerWatch.notifier.pages : []
        wide: window.wide
    }
}
