import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Exam.Camera
import Exam.Core
import Exam.User
import Exam.Util
import Exam.Verify

// The phone-side step that scans the desktop's pairing code: the camera's
// picture in the scanning frame, and on to the face scan once the pairing is
// confirmed. Without a camera it says so.
Page {
    id: page
    objectName: "scanQrPage"
    property Router router
    property string routeName

    WebSocketClientWatch { id: client }
    ProfileWatch { id: profile }
    QrScanModel {
        id: scan
        videoSink: video.videoSink
    }
    readonly property bool paired: client.notifier ? client.notifier.peerSuccess : false
    readonly property bool profileLoaded: profile.notifier ? !profile.notifier.loading : false

    onPairedChanged: if (paired && router) router.replaceNamed("/verifyfaceRoute")
    Component.onCompleted: scan.enter()

    ColumnLayout {
        objectName: "scanQrCamera"
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16
        visible: scan.cameraAvailable && page.profileLoaded
        Label {
            Layout.fillWidth: true
            text: "Qr code را اسکن کنید"
            font.pixelSize: Theme.typography.titleLarge
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            CameraFrame {
                objectName: "scanQrFrame"
                anchors.centerIn: parent
                // 60 % of the page's width, as on a phone; in a low, wide
                // window no taller than the room under the title.
                side: Math.min(page.width * 0.6, parent.height)
                frameColor: "green"
                qrMode: true
                surroundColor: page.M.Material.backgroundColor
                scannerView: VideoView {
                    id: video
                    objectName: "scanQrVideo"
                    anchors.fill: parent
                    fillMode: VideoFrames.PreserveAspectCrop
                }
            }
        }
    }

    ColumnLayout {
        objectName: "scanQrNoCamera"
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16
        visible: !scan.cameraAvailable
        Label {
            Layout.fillWidth: true
            text: "QR Code"
            font.pixelSize: Theme.typography.titleLarge
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
        }
        Label {
            objectName: "noCameraText"
            Layout.fillWidth: true
            text: I18n.t("pairing.noCamera")
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "no_photography"
            size: 96
            color: Theme.colors.outline
        }
        Button {
            objectName: "cameraRecheck"
            Layout.alignment: Qt.AlignHCenter
            text: I18n.t("pairing.lookForCamera")
            onClicked: scan.recheck()
        }
        Item { Layout.fillHeight: true }
    }
}
