import QtQuick
import Exam.Core

// What a frame shows inside itself: a shell entry's nested navigator, or
// the page's own screen ("/home" in the desktop home frame). While not
// active it shows and holds nothing. A shell's pages are shown plain at
// every width, so the nested navigator needs no width.
Item {
    id: content

    property routePage page
    property Router router
    property bool active: true

    ScreenLoader {
        anchors.fill: parent
        active: content.active && !content.page.shellEntry
        screen: content.page.screen
        page: content.page
        router: content.router
    }
    RouterView {
        anchors.fill: parent
        router: content.router
        pages: content.active && content.page.shellEntry ? content.page.nested : []
    }
}
