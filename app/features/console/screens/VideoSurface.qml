pragma ComponentBehavior: Bound

import QtQuick
import Exam.Console

// The player's frames at the video's own aspect ratio, where the scene can
// draw them (OpenGL); elsewhere the black frame alone.
Item {
    id: surface

    property MpvPlayer player

    Repeater {
        model: surface.player !== null && surface.player.rendersFrames ? 1 : 0

        MpvVideoItem {
            anchors.centerIn: parent
            readonly property real aspect: surface.player && surface.player.aspectRatio > 0
                                           ? surface.player.aspectRatio : 16 / 9
            width: Math.min(surface.width, surface.height * aspect)
            height: width / aspect
            player: surface.player
        }
    }
}
