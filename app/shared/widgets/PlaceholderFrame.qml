import QtQuick
import QtQuick.Controls

// Stands in for a frame that is not built yet: a title bar above the child.
Page {
    id: frame
    property var router
    property string routeName
    property string screenName
    property Component child: null

    header: Label {
        objectName: "placeholderFrameTitle"
        text: frame.screenName
        textFormat: Text.PlainText
        padding: 8
    }

    Loader {
        objectName: "frameChild"
        anchors.fill: parent
        sourceComponent: frame.child
    }
}
