import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material as M
import Exam.Core
import Exam.Util
import Exam.Widgets
import Exam.Camera
import Exam.Verify

// The desktop face page: the camera permission, then the face scan area and
// its button.
ScreenCard {
    id: page
    objectName: "verifyFaceDesktop"
    showBack: true

    readonly property int scan: face.scanState
    title: !face.permissionGranted ? "Face Detection"
        : scan === FaceCheckModel.Scaning ? "درحال تایید هویت شما"
        : scan === FaceCheckModel.DontScan ? "تایید هویت شما انجام نشد"
        : scan === FaceCheckModel.Scaned ? "هویت شما تایید شد" : "چهره خود را اسکن کنید"
    subtitle: face.cameraMissing ? I18n.t("face_scan.no_camera_title")
        : !face.permissionGranted ? "Camera permission required"
        : scan === FaceCheckModel.Scaning ? "در حال تایید هویت شما هستیم"
        : scan === FaceCheckModel.DontScan ? "تایید هویت شما انجام نشد. لطفا دوباره تلاش کنید."
        : scan === FaceCheckModel.Scaned ? "ادامه دهید" : "صورت خود را در کادر قرار دهید و دکمه اسکن را فشار دهید"

    // The scan's state is recorded in the verification flow, which this page
    // keeps alive while it shows.
    VerifyWatch { id: flow }
    // The position of the flow's scaning, dontScan and scaned.
    readonly property int flowPosition: scan === FaceCheckModel.Scaning ? 0
        : scan === FaceCheckModel.DontScan ? 1
        : scan === FaceCheckModel.Scaned ? 2 : -1
    onFlowPositionChanged: if (flowPosition >= 0 && flow.notifier) flow.notifier.changeScanFacePosition(flowPosition)
    // The room check comes next once the camera view's feed has stopped.
    property bool stepAfterStop: false

    FaceCheckModel {
        id: face
        onPermissionDialogWanted: permissionDialog.open()
        onNoCameraFound: noCameraDialog.open()
        onPulseStarted: pulse.start()
        onPulseStopped: { pulse.stop(); pulseTarget.scale = 1 }
        onFaceStepDone: {
            page.stepAfterStop = true
            faceView.stopLiveFeed()
        }
    }
    Component.onCompleted: face.enter()
    Component.onDestruction: faceView.stopLiveFeed()

    SequentialAnimation {
        id: pulse
        loops: Animation.Infinite
        NumberAnimation { target: pulseTarget; property: "scale"; from: 0.8; to: 1.2; duration: 1500; easing.type: Easing.InOutQuad }
        NumberAnimation { target: pulseTarget; property: "scale"; from: 1.2; to: 0.8; duration: 1500; easing.type: Easing.InOutQuad }
    }

    ColumnLayout {
        objectName: "permissionMissing"
        anchors.centerIn: parent
        visible: !face.permissionGranted
        spacing: 16
        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "photo_camera"
            size: 96
            color: Theme.colors.outline
        }
        Button {
            id: grantButton
            objectName: "grantButton"
            Layout.alignment: Qt.AlignHCenter
            text: face.cameraMissing ? I18n.t("face_scan.no_camera_retry") : "Grant Camera Permission"
            highlighted: true
            contentItem: IconText {
                iconName: "photo_camera"
                text: grantButton.text
                font: grantButton.font
                color: Theme.colors.onPrimary
            }
            onClicked: face.requestPermission()
        }
        Button {
            id: sampleButton
            objectName: "sampleButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Use Sample Confirmed Face"
            flat: true
            contentItem: IconText {
                iconName: "verified_user"
                text: sampleButton.text
                font: sampleButton.font
                color: Theme.colors.primary
            }
            onClicked: face.confirmWithSample()
        }
    }

    ScrollView {
        anchors.fill: parent
        visible: face.permissionGranted
        contentWidth: availableWidth
        ColumnLayout {
            width: parent.width
            spacing: 16

            FaceDetectorView {
                id: faceView
                objectName: "faceDetectorView"
                onLiveFeedStopped: {
                    if (page.stepAfterStop && flow.notifier) {
                        page.stepAfterStop = false
                        flow.notifier.setStepVerification()
                    }
                }
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: page.width * 0.6
                Layout.preferredHeight: 240
                Rectangle {
                    width: faceView.width
                    height: faceView.height
                    radius: Theme.shapes.cardRadius
                    color: Theme.colors.inverseSurface
                    Column {
                        anchors.centerIn: parent
                        spacing: 8
                        visible: page.scan === FaceCheckModel.Scaning || page.scan === FaceCheckModel.Scaned
                        Icon {
                            id: pulseTarget
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "face"
                            size: 50
                            color: Theme.colors.onInverseSurface
                        }
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: I18n.percent(page.scan === FaceCheckModel.Scaned ? 100 : Math.trunc(face.progress * 100))
                            color: Theme.colors.onInverseSurface
                        }
                    }
                    Label {
                        objectName: "faceOverlay"
                        anchors.centerIn: parent
                        visible: page.scan !== FaceCheckModel.Scaning && page.scan !== FaceCheckModel.Scaned
                        padding: 8
                        text: face.faceCount === 0 ? "No face detected" : face.faceCount + " face(s) detected"
                        color: Theme.colors.onInverseSurface
                        background: Rectangle { color: Theme.colors.scrim; opacity: 0.54; radius: 6 }
                    }
                }
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: page.width * 0.6
                visible: page.scan === FaceCheckModel.Scaning || page.scan === FaceCheckModel.Scaned
                Label {
                    objectName: "progressText"
                    text: I18n.percent(face.progressPercent)
                }
                ProgressBar {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 6
                    value: face.progress
                }
            }
            Button {
                id: scanButton
                objectName: "scanButton"
                Layout.alignment: Qt.AlignHCenter
                highlighted: true
                // Faint while scanning, greyed while there is no face to scan;
                // it stays pressable either way.
                M.Material.background: page.scan === FaceCheckModel.Scaning
                    ? Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.2)
                    : face.faceCount === 0 && page.scan !== FaceCheckModel.Scaned ? Theme.colors.outline : Theme.colors.primary
                text: page.scan === FaceCheckModel.Scaning ? "در حال تایید " + I18n.percent(face.progressPercent)
                    : page.scan === FaceCheckModel.DontScan ? "تلاش مجدد"
                    : page.scan === FaceCheckModel.Scaned ? "ادامه" : "ثبت چهره"
                contentItem: IconText {
                    iconName: page.scan === FaceCheckModel.Scaning ? "verified_user"
                        : page.scan === FaceCheckModel.DontScan ? "refresh"
                        : page.scan === FaceCheckModel.Scaned ? "verified" : "face"
                    text: scanButton.text
                    font: scanButton.font
                    color: Theme.colors.onPrimary
                }
                onClicked: face.pressScan()
            }
        }
    }

    Dialog {
        id: permissionDialog
        objectName: "permissionDialog"
        title: "Camera Permission Required"
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 360
        Label {
            objectName: "permissionDialogText"
            width: parent.width
            wrapMode: Text.Wrap
            text: "This app needs camera access to detect your face for verification."
        }
        footer: DialogButtonBox {
            Button {
                text: "Cancel"
                flat: true
                onClicked: permissionDialog.reject()
            }
            Button {
                objectName: "grantPermissionButton"
                text: "Grant Permission"
                flat: true
                onClicked: permissionDialog.accept()
            }
        }
        onAccepted: face.requestPermission()
    }
    Dialog {
        id: noCameraDialog
        objectName: "noCameraDialog"
        title: I18n.t("face_scan.no_camera_title")
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 360
        Label {
            objectName: "noCameraDialogText"
            width: parent.width
            wrapMode: Text.Wrap
            text: I18n.t("face_scan.no_camera_description")
        }
        footer: DialogButtonBox {
            Button {
                objectName: "noCameraCloseButton"
                text: I18n.t("face_scan.no_camera_close")
                flat: true
                onClicked: noCameraDialog.reject()
            }
            Button {
                objectName: "noCameraRetryButton"
                text: I18n.t("face_scan.no_camera_retry")
                flat: true
                onClicked: noCameraDialog.accept()
            }
        }
        // Plugged in meanwhile: read again.
        onAccepted: face.requestPermission()
    }
}
