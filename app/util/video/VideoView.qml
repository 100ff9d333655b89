import QtQuick
import QtMultimedia
import Exam.Util

// A video on every scene back end: callers render into `videoSink`. Where
// the scene draws through the graphics processor a VideoOutput converts and
// draws the frames there; under the software back end, where a VideoOutput
// draws nothing, the frames are drawn as images.
VideoFrames {
    id: view
    output: drawn.videoSink

    // Idle under the software back end: no frame reaches it there.
    VideoOutput {
        id: drawn
        anchors.fill: parent
        visible: view.usesOutput
        fillMode: view.fillMode
    }
}
