import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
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

    // The client's style (Material with the theme's shapes), coloured from
    // the theme's scheme: the accent (filled and highlighted controls, focus,
    // progress) is the primary colour; tool bars sit on the surface.
    M.Material.theme: M.Material.Light
    M.Material.accent: Theme.colors.primary
    M.Material.primary: Theme.colors.surface
    M.Material.foreground: Theme.colors.onSurface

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

    // A build with the demo stand-ins says so at the top edge's middle,
    // above everything (dialogs too) but small and deaf to input, so that
    // every control under it still works and nobody takes the demo for the
    // real program. The bottom corners hold the pages' main buttons and the
    // top corners their bars' buttons; the middle of the top edge is free.
    Loader {
        objectName: "demoMarkLoader"
        active: BuildFlavour.demo
        parent: Overlay.overlay
        z: 1000
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        sourceComponent: Label {
            objectName: "demoMark"
            text: I18n.t("ui.demo_build")
            font.pixelSize: Theme.typography.labelSmall
            color: Theme.colors.onError
            leftPadding: 8
            rightPadding: 8
            topPadding: 1
            bottomPadding: 1
            opacity: 0.85
            background: Rectangle {
                color: Theme.colors.error
                radius: 4
            }
        }
    }
}
