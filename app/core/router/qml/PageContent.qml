import QtQuick
import Exam.Core

// What a page shows inside its frame: a shell entry's nested navigator, or
// the page's own screen. A shell's pages are shown plain at every width, so
// the nested navigator needs no width.
Item {
    id: content

    property routePage page
    property Router router

    // As tall as the screen or the nested navigator's current page would
    // be, so that a frame can centre or scroll what it shows.
    implicitHeight: screen.active ? screen.implicitHeight : nested.implicitHeight

    ScreenLoader {
        id: screen
        anchors.fill: parent
        active: !content.page.shellEntry && content.page.screen.length > 0
        screen: content.page.screen
        page: content.page
        router: content.router
    }
    // Loaded by its file: the navigator's own pages hold a PageContent each,
    // and a type cannot contain itself.
    Loader {
        id: nested
        anchors.fill: parent
        active: content.page.shellEntry
        source: "RouterView.qml"
    }
    Binding { target: nested.item; property: "router"; value: content.router }
    Binding { target: nested.item; property: "pages"; value: content.page.nested }
}
