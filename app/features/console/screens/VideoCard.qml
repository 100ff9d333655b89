import QtQuick
import Exam.Core
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Console
import Exam.Util

// One evidence video of an alert: fetched once, then played in place or
// full screen.
Item {
    id: card
    objectName: "videoCard"

    required property string videoId

    EvidenceVideo { id: video; videoId: card.videoId }
    readonly property MpvPlayer player: video.player

    implicitHeight: video.initialised ? width : 200

    // A narrow cell: the texts wrap within the card and nothing spills
    // over the alert's header or the next card.
    clip: true

    ColumnLayout {
        objectName: "videoError"
        anchors.centerIn: parent
        width: parent.width - 8
        visible: video.errorText !== ""
        spacing: 4
        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "error"
            size: 48
            color: Theme.colors.error
        }
        Label {
            objectName: "videoErrorText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: video.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font.pixelSize: 12
            color: Theme.colors.error
        }
        IconButton {
            objectName: "videoRetry"
            Layout.alignment: Qt.AlignHCenter
            iconName: "refresh"
            Accessible.name: I18n.t("console.video.retry")
            onClicked: video.retry()
        }
    }

    ColumnLayout {
        objectName: "videoLoading"
        anchors.centerIn: parent
        width: parent.width - 8
        // Above the video's surface, which is in the scene before the video
        // loads: mpv draws only where it was given somewhere to draw first.
        z: 1
        visible: video.errorText === "" && !video.initialised
        spacing: 4
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: parent.visible
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: I18n.t("console.video.loading_video")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
        }
    }

    Rectangle {
        objectName: "videoFrame"
        anchors.fill: parent
        visible: video.initialised || (card.player !== null && card.player.rendersFrames && video.errorText === "")
        color: video.initialised ? "black" : "transparent"
        radius: Theme.shapes.cardRadius

        VideoSurface {
            anchors.fill: parent
            player: card.player
        }

        BusyIndicator {
            anchors.centerIn: parent
            visible: card.player !== null && card.player.buffering
            running: visible
        }

        Column {
            visible: video.initialised
            // At the bottom right in either reading direction.
            LayoutMirroring.enabled: false
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            spacing: 4
            SmallButton {
                objectName: "videoFullScreen"
                iconName: "fullscreen"
                Accessible.name: I18n.t("console.video.full_screen")
                onClicked: fullScreen.open()
            }
            SmallButton {
                objectName: "videoPlayPause"
                iconName: card.player !== null && card.player.playing ? "pause" : "play_arrow"
                Accessible.name: I18n.t("console.video.play_pause")
                onClicked: if (card.player) card.player.togglePlayback()
            }
        }
    }

    FullScreenVideo {
        id: fullScreen
        player: card.player
    }

    // A 26 px circle in the primary colour, small enough for a narrow cell.
    component SmallButton: IconButton {
        filled: true
        opacity: 0.8
        iconSize: 16
        padding: 5
        topInset: 0
        bottomInset: 0
        leftInset: 0
        rightInset: 0
    }
}
