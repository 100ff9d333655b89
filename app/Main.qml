import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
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
    // Text styles: Baloo Bhaijaan 2 at the body size of the type scale.
    font.family: Theme.textFontFamily
    font.pixelSize: Theme.typography.bodyMedium

    // The Material style, coloured from the theme's scheme: the accent
    // (filled and highlighted controls, focus, progress) is the primary
    // colour; tool bars sit on the surface.
    Material.theme: Material.Light
    Material.accent: Theme.colors.primary
    Material.primary: Theme.colors.surface
    Material.foreground: Theme.colors.onSurface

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
