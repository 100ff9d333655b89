import QtQuick
import Exam.Core
import QtQuick.Controls
import Exam.Console
import Exam.Util

// The evidence video over the whole window; closing it leaves the player
// playing or paused as it was.
Popup {
    id: dialog
    objectName: "fullScreenVideo"

    property MpvPlayer player

    parent: Overlay.overlay
    x: 20
    y: 20
    width: parent ? parent.width - 40 : 0
    height: parent ? parent.height - 40 : 0
    modal: true
    // Escape closes it only while it holds the keyboard focus.
    focus: true
    padding: 0
    background: Rectangle { color: "black"; radius: 12 }

    contentItem: Item {
        VideoSurface {
            anchors.fill: parent
            player: dialog.player
            radius: 12
        }

        BusyIndicator {
            anchors.centerIn: parent
            visible: dialog.player !== null && dialog.player.buffering
            running: visible
        }

        IconButton {
            anchors.centerIn: parent
            visible: dialog.player !== null && !dialog.player.buffering
            iconName: dialog.player !== null && dialog.player.playing ? "pause_circle" : "play_circle"
            iconSize: 64
            iconColor: "white"
            Accessible.name: I18n.t("console.video.play_pause")
            onClicked: if (dialog.player) dialog.player.togglePlayback()
        }

        IconButton {
            objectName: "fullScreenClose"
            // At the top right in either reading direction.
            LayoutMirroring.enabled: false
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 8
            filled: true
            iconName: "close"
            iconSize: 30
            Accessible.name: I18n.t("console.video.close")
            onClicked: dialog.close()
        }
    }
}
