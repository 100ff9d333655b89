pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.Camera

// The narrow face scan step: the front camera's preview with a guide frame,
// the progress over the scanner's head-pose targets and the scan button.
Item {
    id: page
    objectName: "cameraFaceTest"

    property Router router

    FaceScanPageModel { id: scan }

    readonly property CameraService camera: scan.camera
    readonly property FaceScannerService scanner: scan.scanner
    readonly property bool previewReady: camera ? camera.state.previewReady : false
    // Why the page cannot go on: the face models did not load, or the camera
    // could not open ("No cameras found", ...); empty while it may still.
    readonly property string cameraError: scan.failure !== "" ? scan.failure
                                          : camera ? camera.state.errorMessage : ""
    readonly property bool complete: scanner ? scanner.state.verifyImageEntity.isComplete : false
    readonly property bool scanning: scanner ? scanner.state.isScanningStarted : false
    readonly property int faces: scanner ? scanner.state.detectedFaceCount : 0
    readonly property int done: scanner ? scanner.state.verifyImageEntity.completedCount : 0
    readonly property int targets: scanner ? scanner.state.verifyImageEntity.targetCount : 0
    // The height the column needs beside the camera's area: its margins, the
    // instruction and the button with their gaps.
    readonly property real besideCamera: 32 + column.spacing * 2 + (instruction.visible ? instruction.height : 0)
                                         + Math.max(scanButton.implicitHeight, 70)

    // Once, after the first frame.
    Timer {
        interval: 0
        running: true
        onTriggered: scan.start()
    }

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

            Label {
                id: instruction
                objectName: "scanInstruction"
                Layout.fillWidth: true
                visible: !page.complete
                text: "برای ادامه باید چهره خود را اسکن کنید. لطفا در مقابل دوربین قرار بگیرید و به آرامی سر خود را بچرخانید تا تمام زوایا اسکن شود."
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            Item {
                id: cameraArea
                Layout.fillWidth: true
                // As tall as the page is wide, as on a phone; in a low, wide
                // window no taller than what leaves the instruction and the
                // button in view.
                Layout.preferredHeight: Math.min(page.width, Math.max(240, page.height - page.besideCamera))
                Behavior on Layout.preferredHeight { NumberAnimation { duration: 500 } }

                Frame {
                    objectName: "cameraPreview"
                    visible: page.previewReady
                    anchors.centerIn: parent
                    width: Math.min(parent.width, preview.frameAspect > 0 ? parent.height / preview.frameAspect : parent.width)
                    height: preview.frameAspect > 0 ? width * preview.frameAspect : parent.height
                    padding: 0
                    clip: true

                    CameraPreview {
                        id: preview
                        anchors.fill: parent
                        controller: page.camera ? page.camera.state.cameraController : null
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: Math.min(parent.width, parent.height) * 0.7
                        height: width
                        radius: 24
                        color: "transparent"
                        border.color: Theme.colors.onInverseSurface
                        border.width: 1
                    }
                    Frame {
                        anchors.top: parent.top
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.margins: 8
                        padding: 6
                        RowLayout {
                            anchors.fill: parent
                            spacing: 4
                            Repeater {
                                model: page.targets
                                delegate: Rectangle {
                                    required property int index
                                    objectName: "progressSegment" + index
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: 6
                                    radius: 3
                                    color: index < page.done ? Theme.featureColors.greenColor
                                        : index === page.done ? Theme.colors.primary : Theme.colors.outlineVariant
                                }
                            }
                        }
                    }
                    Rectangle {
                        objectName: "guidanceBar"
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.right: parent.right
                        visible: page.faces === 0
                        height: guidance.implicitHeight + 16
                        color: Theme.colors.primary
                        Behavior on height { NumberAnimation { duration: 300 } }
                        RowLayout {
                            id: guidance
                            anchors.centerIn: parent
                            spacing: 8
                            Icon {
                                name: "warning"
                                color: Theme.colors.onPrimary
                            }
                            Label {
                                text: I18n.t("face_scan.face_not_detected")
                                font.bold: true
                                color: Theme.colors.onPrimary
                            }
                        }
                    }
                }

                Rectangle {
                    id: cameraPlaceholder
                    objectName: "cameraPlaceholder"
                    visible: !page.previewReady
                    anchors.centerIn: parent
                    height: parent.height
                    width: height * 9 / 16
                    radius: Theme.shapes.cardRadius
                    color: Theme.colors.primaryContainer

                    Frame {
                        anchors.centerIn: parent
                        ColumnLayout {
                            spacing: 12
                            BusyIndicator {
                                objectName: "cameraPlaceholderBusy"
                                Layout.alignment: Qt.AlignHCenter
                                visible: !page.complete && page.cameraError === ""
                                running: visible
                            }
                            Icon {
                                Layout.alignment: Qt.AlignHCenter
                                visible: page.complete || page.cameraError !== ""
                                name: page.complete ? "face" : "videocam_off"
                                size: 48
                            }
                            Label {
                                objectName: "placeholderText"
                                Layout.alignment: Qt.AlignHCenter
                                // A failure can be a few sentences long, with
                                // file names and an address whose digits stay.
                                Layout.preferredWidth: Math.min(implicitWidth, cameraPlaceholder.width - 48)
                                font.family: Theme.latinDigitsFontFamily
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignHCenter
                                text: page.complete ? "شروع احراز هویت"
                                                    : page.cameraError !== "" ? page.cameraError : "درآماده سازی دوربین"
                            }
                        }
                    }
                }
            }

            Button {
                id: scanButton
                objectName: "scanButton"
                Layout.alignment: Qt.AlignHCenter
                visible: !page.complete
                highlighted: true
                enabled: !page.scanning && page.faces > 0
                text: page.scanning ? I18n.t("face_scan.scanning_face")
                    : page.faces > 0 ? I18n.t("face_scan.start_scan") : I18n.t("face_scan.waiting_for_face_detection")
                contentItem: IconText {
                    iconName: page.scanning ? "hourglass_empty" : page.faces > 0 ? "photo_camera" : "face_retouching_off"
                    text: scanButton.text
                    font.bold: true
                    color: scanButton.enabled ? Theme.colors.onPrimary : Theme.colors.onSurfaceVariant
                }
                onClicked: scan.startScan()
            }
            FillButton {
                objectName: "processingButton"
                Layout.alignment: Qt.AlignHCenter
                visible: page.complete
                text: I18n.t("face_scan.processing")
                loading: scan.processing
                dotColor: Theme.colors.onPrimary
            }
        }
    }
}
