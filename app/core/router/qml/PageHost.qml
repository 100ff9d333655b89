import QtQuick
import Exam.Core

// One entry of a navigator's stack: the page's screen, or the frame
// (sign-in frame, desktop home frame, narrow exam shell) that shows it.
// What the frame shows lives here, not in the frame, and is lent to the
// frame's FrameContent: when the frame changes with the window's width, the
// nested screens move to the new frame instead of being made again.
Item {
    id: host

    required property routePage page
    property Router router
    property bool wide: true

    // The frame's screen at this width, as its feature registered it; none
    // shows the page's own screen.
    readonly property string frameScreen: ScreenRegistry.frameScreenFor(page, wide)
    readonly property bool framed: frameScreen.length > 0
    // The FrameContent that shows the content now; none while the frame is
    // being made or when there is no frame.
    property Item slot: null
    // The height the content would take, wherever it shows.
    readonly property real contentImplicitHeight: content.implicitHeight

    implicitHeight: framed ? frame.implicitHeight : content.implicitHeight

    function lend(to: Item) {
        slot = to
    }
    function takeBack(from: Item) {
        if (slot === from && !going)
            slot = null
    }

    // Once the entry is on its way out the content goes with it, where it
    // is: moved back into the host (whose frame's destruction asks for that)
    // it would be laid out again among items already destroyed.
    property bool going: false
    Component.onDestruction: going = true

    ScreenLoader {
        id: frame
        anchors.fill: parent
        active: host.framed
        screen: host.frameScreen
        page: host.page
        router: host.router
        // The frame that held the content is gone.
        onItemChanged: if (!item) host.slot = null
    }

    PageContent {
        id: content
        objectName: "pageContent"
        parent: host.slot !== null ? host.slot : host
        anchors.fill: parent
        visible: host.slot !== null || !host.framed
        page: host.page
        router: host.router
    }
}
