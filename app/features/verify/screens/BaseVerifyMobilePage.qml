import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.Verify
import Exam.Widgets

// The narrow-window exam shell: the top strip (server clock, connection),
// the app bar and the nested step below. An exam's step cannot be left by
// going back: the back action opens the exit sheet. The shell's other pages
// (tickets, the security screens) hold no exam: back goes home. Proctors'
// warnings show in a snack bar.
Page {
    id: shell
    objectName: "examShell"

    property Router router
    property string screenName: "BaseVerifyMobilePage"
    property string routeName
    property routePage page

    background: null
    focus: true

    ExamShellModel {
        id: model
        onWarningArrived: snack.show()
    }

    header: ColumnLayout {
        spacing: 0

        RowLayout {
            objectName: "examShellTopStrip"
            Layout.fillWidth: true
            Layout.preferredHeight: 35
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            spacing: 6

            // A desktop has no system back button: this opens the exit sheet
            // as the back action does.
            IconButton {
                objectName: "examShellLeave"
                visible: model.inExam
                iconName: "close"
                iconSize: 20
                // The strip is too low for Material's 6 px round the circle:
                // the control is the circle, at the theme's button height.
                implicitWidth: 36
                implicitHeight: 36
                topInset: 0
                bottomInset: 0
                leftInset: 0
                rightInset: 0
                padding: 8
                Accessible.name: I18n.t("examShell.leave_exam")
                ToolTip.visible: hovered
                ToolTip.text: I18n.t("examShell.leave_exam")
                onClicked: exitSheet.open()
            }
            Label {
                objectName: "examShellClock"
                text: model.clockText
                font.pixelSize: Theme.typography.labelLarge
            }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "examShellOffline"
                visible: !model.connected
                text: I18n.t("examShell.no_internet")
                color: Theme.featureColors.redColor
                font.pixelSize: Theme.typography.labelMedium
            }
            Icon {
                objectName: "examShellConnection"
                name: model.connected ? "wifi" : "wifi_off"
                color: model.connected ? Theme.colors.onSurface : Theme.featureColors.redColor
                size: 18
            }
        }
        AppBarWidget {
            Layout.fillWidth: true
            router: shell.router
            showModelDownload: false
            showExit: false
        }
    }

    FrameContent {
        objectName: "frameChild"
        anchors.fill: parent
        page: shell.page
        router: shell.router
    }

    // Back and Escape reach the shell from whatever inside it has the focus.
    Component.onCompleted: shell.forceActiveFocus()
    Keys.onBackPressed: event => { event.accepted = true; shell.back() }
    Keys.onEscapePressed: event => { event.accepted = true; shell.back() }

    function back() {
        if (model.inExam)
            exitSheet.open()
        else if (shell.router)
            shell.router.goNamed("home")
    }

    ExitExamBottomSheet {
        id: exitSheet
        busy: model.exiting
        onConfirmed: model.exitExam()
    }

    // Placed over the whole window: the shell's own content starts below
    // its header, so the shell's height would put it past the bottom edge.
    ExamWarningSnackBar {
        id: snack
        parent: Overlay.overlay
        warning: model.warning
        x: (parent.width - width) / 2
        y: parent.height - height - 16
        width: parent.width - 32
    }
}
