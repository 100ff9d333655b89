import QtQuick
import QtQuick.Controls
import Exam.Core

// Stands in for a frame that is not built yet: what it frames, under the
// header its feature gives it.
Page {
    id: frame
    property Router router
    property string routeName
    property string screenName
    property routePage page

    background: null

    FrameContent {
        objectName: "frameChild"
        anchors.fill: parent
        page: frame.page
        router: frame.router
    }
}
