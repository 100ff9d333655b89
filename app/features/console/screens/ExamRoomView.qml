pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Exam.Core
import Exam.Console
import Exam.Shared
import Exam.Util

// The selected examinee's live room: their camera once the proctor joins,
// the placeholder and their avatar otherwise (also while the room is
// reconnecting, which its badge says), and the buttons that ask their
// client for its camera, microphone and screen share.
Rectangle {
    id: view
    objectName: "examRoomView"

    ExamRoom {
        id: room
        videoSink: video.videoSink
        onFailed: text => snack.show(text)
    }

    color: Theme.colors.primary
    radius: Theme.shapes.cardRadius

    // The video fills the card; the buttons lie over it, in a column at its
    // bottom right.
    Rectangle {
        id: area
        objectName: "roomVideoArea"
        anchors.fill: parent
        anchors.margins: 4
        radius: 12
        color: "black"
        clip: true

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: "#607d8b"
            opacity: room.hasVideo ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 300 } }
            Image {
                anchors.fill: parent
                source: BlurHash.source(room.placeholderHash)
                sourceSize.width: 32
                sourceSize.height: 32
                fillMode: Image.PreserveAspectCrop
            }
        }

        VideoView {
            id: video
            objectName: "video_stream"
            anchors.fill: parent
            fillMode: VideoFrames.PreserveAspectCrop
            opacity: room.hasVideo ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
        }

        Label {
            objectName: "roomBadge"
            x: 8
            y: 8
            leftPadding: 6
            rightPadding: 6
            text: room.reconnecting ? I18n.t("console.room.reconnecting") : room.hasVideo ? "LIVE" : "OFF"
            color: "white"
            font.pixelSize: 12
            background: Rectangle {
                color: room.reconnecting ? Theme.featureColors.orangeColor
                       : room.hasVideo ? Theme.featureColors.greenColor : Theme.featureColors.redColor
                radius: 4
            }
        }

        // The avatar: centred and large without a video, small at the top
        // right with one.
        Rectangle {
            id: avatar
            objectName: "roomAvatar"
            readonly property real size: room.hasVideo ? 40 : 80
            width: size
            height: size
            radius: size / 2
            color: Theme.colors.onPrimary
            x: room.hasVideo ? area.width - width - 8 : (area.width - width) / 2
            y: room.hasVideo ? 8 : (area.height - height) / 2
            Behavior on x { NumberAnimation { duration: 300 } }
            Behavior on y { NumberAnimation { duration: 300 } }
            Behavior on width { NumberAnimation { duration: 300 } }
            Behavior on height { NumberAnimation { duration: 300 } }
            Icon {
                anchors.centerIn: parent
                visible: room.avatarId === ""
                name: "person"
                size: avatar.size / 2
                color: Theme.colors.primary
            }
            StoredPicture {
                id: avatarPicture
                anchors.fill: parent
                visible: room.avatarId !== ""
                attachmentId: room.avatarId
                radius: avatar.radius
            }
            Shimmer {
                objectName: "avatarShimmer"
                anchors.fill: parent
                radius: avatar.radius
                highlight: Theme.colors.onPrimary
                running: avatarPicture.loading
            }
        }
    }

    Frame {
        id: buttons
        objectName: "roomButtons"
        // At the bottom right in either reading direction, as the badge and
        // the avatar are placed.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        anchors.right: area.right
        anchors.bottom: area.bottom
        anchors.margins: 8
        width: 65
        // Grows and shrinks as the toggles come and go.
        height: Math.min(implicitHeight, area.height - 16)
        padding: 4
        clip: true
        background: Rectangle { color: Theme.colors.surfaceContainer; radius: Theme.shapes.cardRadius }
        Behavior on height { NumberAnimation { duration: 300 } }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            IconButton {
                objectName: "roomCamera"
                visible: room.connected
                Layout.alignment: Qt.AlignHCenter
                iconName: room.cameraOn ? "videocam" : "videocam_off"
                iconColor: room.cameraOn ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                Accessible.name: I18n.t(room.cameraOn ? "console.room.disable_camera" : "console.room.enable_camera")
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                onClicked: room.toggleCamera()
            }
            IconButton {
                objectName: "roomMicrophone"
                visible: room.connected
                Layout.alignment: Qt.AlignHCenter
                iconName: room.microphoneOn ? "mic" : "mic_off"
                iconColor: room.microphoneOn ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                Accessible.name: I18n.t(room.microphoneOn ? "console.room.mute_microphone"
                                                          : "console.room.unmute_microphone")
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                onClicked: room.toggleMicrophone()
            }
            IconButton {
                objectName: "roomScreenShare"
                visible: room.connected
                Layout.alignment: Qt.AlignHCenter
                iconName: room.screenShareOn ? "stop_screen_share" : "monitor"
                iconColor: room.screenShareOn ? Theme.colors.error : Theme.colors.onSurfaceVariant
                Accessible.name: I18n.t(room.screenShareOn ? "console.room.stop_screen_share"
                                                           : "console.room.start_screen_share")
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                onClicked: room.toggleScreenShare()
            }
            MenuSeparator {
                visible: room.connected
                Layout.fillWidth: true
            }
            IconButton {
                objectName: "roomCall"
                Layout.alignment: Qt.AlignHCenter
                filled: true
                enabled: !room.loading
                iconName: room.connected ? "call_end" : "call"
                iconColor: "white"
                M.Material.background: room.connected ? Theme.colors.error : Theme.featureColors.greenColor
                Accessible.name: I18n.t(room.connected ? "console.room.disconnect_call" : "console.room.connect_call")
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                onClicked: room.toggleCall()
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    visible: room.loading
                    running: visible
                }
            }
        }
    }

    SnackBar {
        id: snack
        objectName: "roomSnack"
        error: true
    }
}
