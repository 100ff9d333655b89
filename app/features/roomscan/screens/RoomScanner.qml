import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.Camera
import Exam.Roomscan

// The narrow room scan step: the back camera's preview with the countdown,
// the start of a 15-second sweep, the compression's outcome, the rescan and
// the send with its progress and cancel.
Item {
    id: page
    objectName: "roomScanner"

    property Router router

    RoomScanPageModel {
        id: scan
        onSendFailed: text => snack.show(text)
    }

    readonly property CameraService camera: scan.camera
    readonly property RoomScannerService scanner: scan.scanner
    readonly property bool previewReady: camera ? camera.state.previewReady : false
    readonly property bool cameraOpen: camera ? camera.state.isCameraInitialized : false
    // Whether the camera could not open ("No cameras found", ...), as
    // opposed to not having opened yet.
    readonly property bool cameraFailed: camera !== null && !cameraOpen && camera.state.errorMessage !== ""
    readonly property bool recording: scanner ? scanner.state.isRecordingVideo : false
    readonly property bool inProcess: scanner ? scanner.state.inProccess : false
    readonly property bool hasVideo: scanner ? scanner.state.hasVideo : false
    readonly property string scanError: scanner ? scanner.state.errorMessage : ""

    function twoDigits(n: int): string {
        return n < 10 ? "0" + n : "" + n
    }

    // Once, after the first frame.
    Timer {
        interval: 0
        running: true
        onTriggered: scan.start()
    }

    // The height the column needs beside the camera's area: its margins,
    // the moving arrow, the instruction and the buttons with their gaps.
    readonly property real besideCamera: 32 + 40 + 70 + column.spacing * 4
                                         + Theme.typography.bodyLarge * 1.5 * 3 // three lines of instruction

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: page.width - 32
            spacing: 16

            // Shakes sideways while the camera records, to keep the turn going.
            Item {
                objectName: "turnArrow"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 64
                implicitHeight: 40
                visible: page.recording

                Icon {
                    id: arrow
                    name: "arrow_forward_ios"
                    size: 40
                    mirrorInRtl: true
                    color: Theme.colors.primary

                    SequentialAnimation on x {
                        running: page.recording
                        loops: Animation.Infinite
                        NumberAnimation { from: 0; to: 24; duration: 700; easing.type: Easing.InOutQuad }
                        NumberAnimation { from: 24; to: 0; duration: 700; easing.type: Easing.InOutQuad }
                    }
                }
            }

            Label {
                objectName: "scanInstruction"
                Layout.fillWidth: true
                text: "دوربین را به آرامی به چپ حرکت دهید. و در مدت 15 ثانیه محیط اطراف خود را اسکن کنید"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            Label {
                objectName: "sensorProblem"
                Layout.fillWidth: true
                visible: scan.sensorProblem !== ""
                text: scan.sensorProblem
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.onSurfaceVariant
            }

            Rectangle {
                id: cameraArea
                objectName: "cameraArea"
                Layout.fillWidth: true
                // Square, as on a phone; in a low window no taller than what
                // leaves the instruction and the buttons in view.
                Layout.preferredHeight: Math.min(width, Math.max(240, page.height - page.besideCamera))
                radius: Theme.shapes.cardRadius
                color: Theme.colors.surfaceContainerHighest

                Label {
                    objectName: "cameraError"
                    anchors.centerIn: parent
                    width: parent.width - 32
                    visible: page.cameraFailed
                    text: I18n.t("roomScan.cameraUnavailable")
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.colors.error
                }
                CameraPreview {
                    id: preview
                    objectName: "cameraPreview"
                    anchors.fill: parent
                    visible: page.previewReady
                    controller: page.camera ? page.camera.state.cameraController : null
                    radius: cameraArea.radius
                }
                // The preview blurred: drawn from a texture 15 times smaller,
                // smoothly scaled up.
                ShaderEffectSource {
                    anchors.fill: parent
                    sourceItem: preview
                    textureSize.width: Math.max(1, Math.round(width / 15))
                    textureSize.height: Math.max(1, Math.round(height / 15))
                    smooth: true
                    live: true
                    visible: scan.finished && page.previewReady
                }
                Rectangle {
                    anchors.fill: parent
                    visible: scan.finished
                    radius: cameraArea.radius
                    color: Theme.colors.primary
                    opacity: 0.8
                }

                Label {
                    objectName: "countdown"
                    anchors.top: parent.top
                    anchors.topMargin: 12
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: I18n.digits(page.twoDigits(Math.floor(scan.countdown / 60)) + ":" + page.twoDigits(scan.countdown % 60))
                    font.bold: true
                    font.pixelSize: Theme.typography.titleLarge
                    color: scan.countdown > 5 ? Theme.colors.onSurface : Theme.colors.error
                }

                Frame {
                    objectName: "compressionCard"
                    anchors.centerIn: parent
                    visible: scan.finished
                    ColumnLayout {
                        spacing: 12
                        BusyIndicator {
                            objectName: "compressing"
                            Layout.alignment: Qt.AlignHCenter
                            visible: page.inProcess
                            running: visible
                        }
                        Icon {
                            Layout.alignment: Qt.AlignHCenter
                            visible: !page.inProcess
                            name: page.scanError !== "" ? "error" : "check_circle"
                            size: 48
                            color: page.scanError !== "" ? Theme.colors.error : Theme.colors.primary
                        }
                        Label {
                            objectName: "compressionText"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.maximumWidth: cameraArea.width - 64
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            text: page.inProcess ? "در حال فشرده‌سازی"
                                  : page.scanError !== "" ? page.scanError : "فشرده‌سازی کامل شد"
                        }
                    }
                }
            }

            Button {
                objectName: "rescanButton"
                Layout.alignment: Qt.AlignHCenter
                visible: scan.finished && !scan.sending
                M.Material.background: Theme.colors.secondaryContainer
                M.Material.foreground: Theme.colors.onSecondaryContainer
                text: "اسکن مجدد"
                contentItem: IconText {
                    iconName: "refresh"
                    text: "اسکن مجدد"
                    color: Theme.colors.onSecondaryContainer
                }
                onClicked: scan.rescan()
            }

            FillButton {
                objectName: "startButton"
                Layout.fillWidth: true
                visible: !scan.finished
                text: page.inProcess ? "در حال اسکن محیط" : "شروع اسکن محیط"
                loading: (!page.cameraOpen && !page.cameraFailed) || scan.sending
                enabled: page.cameraOpen
                dotColor: Theme.colors.onPrimary
                onClicked: {
                    if (!page.inProcess)
                        scan.startScan()
                }
            }

            RowLayout {
                objectName: "sendRow"
                Layout.fillWidth: true
                visible: scan.finished && !page.inProcess && page.hasVideo
                spacing: 8

                FillButton {
                    objectName: "sendButton"
                    Layout.fillWidth: true
                    text: scan.sending ? "در حال ارسال (" + I18n.percent(Math.round(scan.uploadProgress)) + ")" : "ارسال و ادامه"
                    onClicked: {
                        if (!scan.sending)
                            scan.send()
                    }
                }

                Item {
                    Layout.preferredWidth: scan.sending ? 60 : 0
                    Layout.preferredHeight: 60
                    visible: scan.sending

                    RoundButton {
                        id: cancelButton
                        objectName: "cancelSendButton"
                        width: 60
                        height: 60
                        y: scan.sending ? 0 : 50
                        Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
                        Accessible.name: I18n.t("roomScan.cancelSend")
                        contentItem: Item {
                            Canvas {
                                anchors.fill: parent
                                property real progress: scan.uploadProgress / 100
                                onProgressChanged: requestPaint()
                                onPaint: {
                                    const ctx = getContext("2d")
                                    ctx.reset()
                                    ctx.lineWidth = 4
                                    ctx.strokeStyle = Theme.colors.primary
                                    ctx.beginPath()
                                    ctx.arc(width / 2, height / 2, width / 2 - 4, -Math.PI / 2,
                                            -Math.PI / 2 + 2 * Math.PI * progress)
                                    ctx.stroke()
                                }
                            }
                            Icon {
                                anchors.centerIn: parent
                                name: "close"
                            }
                        }
                        onClicked: scan.cancelSend()
                    }
                }
            }
        }
    }

    SnackBar {
        id: snack
        objectName: "snackBar"
    }
}
