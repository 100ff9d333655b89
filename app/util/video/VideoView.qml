import QtQuick
import QtMultimedia
import Exam.Util

// A video on every scene back end: callers render into `videoSink`. Where
// the scene draws through the graphics processor a VideoOutput converts and
// draws the frames there; under the software back end, where a VideoOutput
// draws nothing, the frames are drawn as images.
VideoFrames {
    id: view

    Loader {
        anchors.fill: parent
        active: view.usesOutput
        sourceComponent: VideoOutput {
            id: drawn
            fillMode: view.fillMode
            Component.onCompleted: view.output = drawn.videoSink
        }
    }
}
