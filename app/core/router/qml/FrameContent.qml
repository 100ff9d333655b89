import QtQuick
import Exam.Core

// The place in a frame where the framed content shows: a shell entry's
// nested navigator, or the page's own screen ("/home" in the desktop home
// frame). The content belongs to the page's PageHost, which lends it to the
// active FrameContent of its current frame; a frame swapped for another (at
// 700 pixels) hands it on, so the nested screens keep their state. While not
// active a FrameContent shows and holds nothing. Outside a PageHost it shows
// the page itself.
Item {
    id: slot

    property routePage page
    property Router router
    property bool active: true

    // The host of the frame this slot belongs to: the nearest one above.
    readonly property PageHost host: hostAbove()
    readonly property bool holds: active && host !== null

    // The height of what it shows, for a frame that centres or scrolls it.
    implicitHeight: holds ? host.contentImplicitHeight : (alone ? own.implicitHeight : 0)

    function hostAbove(): PageHost {
        for (let item = parent; item; item = item.parent) {
            const found = item as PageHost
            if (found)
                return found
        }
        return null
    }

    onHoldsChanged: {
        if (holds)
            host.lend(slot)
        else if (host)
            host.takeBack(slot)
    }
    Component.onCompleted: if (holds) host.lend(slot)
    Component.onDestruction: if (host) host.takeBack(slot)

    // Outside a PageHost the slot shows the page itself.
    readonly property bool alone: active && host === null
    property routePage none
    PageContent {
        id: own
        anchors.fill: parent
        visible: slot.alone
        page: slot.alone ? slot.page : slot.none
        router: slot.router
    }
}
