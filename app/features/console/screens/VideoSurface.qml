import QtQuick
import Exam.Console
import Exam.Util

// The player's frames at the video's own aspect ratio, where they are drawn
// (OpenGL on Linux, any graphics API on Windows); elsewhere the black frame
// alone. With a radius, the video's corners are covered in `cornerColor`,
// the colour around it.
Item {
    id: surface

    property MpvPlayer player
    // Rounds the video's own corners when above 0.
    property real radius: 0
    property color cornerColor: "black"

    // OpenGL draws straight into its item; elsewhere mpv draws images that
    // become a texture. The components are not bound to this file's
    // context: Qt 6.4's Loader makes them in a context of its own, which a
    // bound component refuses.
    Loader {
        anchors.centerIn: parent
        readonly property real aspect: surface.player && surface.player.aspectRatio > 0
                                       ? surface.player.aspectRatio : 16 / 9
        width: Math.min(surface.width, surface.height * aspect)
        height: width / aspect
        active: surface.player !== null && surface.player.rendersFrames
        sourceComponent: surface.player !== null && surface.player.drawsImages ? imageItem : videoItem
    }

    // The components reach this file's ids by name, which is what they are
    // made for here; qmllint cannot know that without the pragma.
    // qmllint disable unqualified
    Component {
        id: videoItem

        MpvVideoItem {
            player: surface.player

            CornerMask {
                anchors.fill: parent
                radius: surface.radius
                color: surface.cornerColor
            }
        }
    }

    Component {
        id: imageItem

        MpvImageItem {
            player: surface.player

            CornerMask {
                anchors.fill: parent
                radius: surface.radius
                color: surface.cornerColor
            }
        }
    }
    // qmllint enable unqualified
}
