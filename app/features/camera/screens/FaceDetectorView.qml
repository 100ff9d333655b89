import QtQuick

// The face camera view of the desktop face page: shows what its page gives
// it, centred. The desktop has no face detector, so it adds no camera image
// of its own and its feed has nothing to stop.
Item {
    id: view

    default property alias content: holder.data

    function stopLiveFeed() {
    }

    Item {
        id: holder
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
    }
}
