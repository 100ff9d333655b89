import QtQuick
import Exam.Camera

// The face camera view of the desktop face page: shows what its page gives
// it, centred. The desktop has no face detector, so it adds no camera image
// of its own; its feed still starts when shown and stops when asked and
// when it goes.
Item {
    id: view

    default property alias content: holder.data

    // A stop asked for by stopLiveFeed() (or by the view going) has happened.
    signal liveFeedStopped()

    function stopLiveFeed() {
        feed.stopLiveFeed()
    }

    FaceFeed {
        id: feed
        onStopped: view.liveFeedStopped()
    }
    Component.onCompleted: feed.start()
    Component.onDestruction: feed.stopLiveFeed()

    Item {
        id: holder
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
    }
}
