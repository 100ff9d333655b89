import QtQuick
import QtQuick.Controls
import Exam.Core

// Stands in for a frame that is not built yet: a title bar above what it frames.
Page {
    id: frame
    property Router router
    property string routeName
    property string screenName
    property routePage page

    header: Label {
        objectName: "placeholderFrameTitle"
        text: frame.screenName
        textFormat: Text.PlainText
        padding: 8
    }

    FrameContent {
        objectName: "frameChild"
        anchors.fill: parent
        page: frame.page
        router: frame.router
    }
}
