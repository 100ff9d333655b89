import QtQuick
import Exam.Core

// One entry of a navigator's stack: the page's screen, or the frame
// (sign-in frame, desktop home frame, narrow exam shell) that shows it.
Item {
    id: host

    required property routePage page
    property Router router
    property bool wide: true

    // The frame's screen at this width, as its feature registered it; none
    // shows the page's own screen.
    readonly property string frameScreen: ScreenRegistry.frameScreenFor(page, wide)

    ScreenLoader {
        anchors.fill: parent
        screen: host.frameScreen.length > 0 ? host.frameScreen : host.page.screen
        page: host.page
        router: host.router
    }
}
