import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.AppControl

// The last narrow pre-exam step: the state of the face and room keys and the
// button that starts the exam or leads back to the failed check.
Page {
    id: page
    objectName: "waitingPageMobile"
    property string screenName: "WaitingPageMobile"

    WaitingStep {
        id: step
        onTrialLimitReached: trialLimitSheet.open()
        onStartRefused: refusedSheet.open()
    }

    Component.onCompleted: step.start()
    Component.onDestruction: step.leave()

    ScrollView {
        id: scroll
        anchors.fill: parent
        anchors.margins: 16
        contentWidth: availableWidth

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 12

            Label {
                objectName: "waitingHeading"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.bold: true
                font.pixelSize: Theme.typography.titleMedium
                text: I18n.t("waitingStep.heading")
            }

            KeyRow {
                objectName: "faceRow"
                title: I18n.t("waitingStep.faceTitle")
                subtitle: step.faceSubtitle
                mark: step.faceMark
            }

            KeyRow {
                id: roomRow
                objectName: "roomRow"
                property bool expanded: false
                title: step.roomTitle
                subtitle: step.roomSubtitle
                mark: step.roomMark
                onTapped: roomRow.expanded = !roomRow.expanded
                Label {
                    objectName: "roomSuggestions"
                    Layout.fillWidth: true
                    visible: roomRow.expanded && step.roomSuggestions.length > 0
                    text: step.roomSuggestions
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.onSurfaceVariant
                }
            }
        }
    }

    footer: Pane {
        FillButton {
            objectName: "waitingButton"
            anchors.left: parent.left
            anchors.right: parent.right
            text: step.buttonLabel
            enabled: step.canPress
            loading: step.starting
            onClicked: step.press()
        }
    }

    // Does not hold the page: the keys and the poll go on behind it.
    Drawer {
        id: trialLimitSheet
        objectName: "trialLimitSheet"
        edge: Qt.BottomEdge
        modal: false
        width: page.width
        height: trialText.implicitHeight + 48
        background: SheetBackground { }
        Label {
            id: trialText
            objectName: "trialLimitText"
            anchors.fill: parent
            anchors.margins: 24
            wrapMode: Text.Wrap
            text: I18n.t("waitingStep.trialLimit")
        }
    }

    Drawer {
        id: refusedSheet
        objectName: "startRefusedSheet"
        edge: Qt.BottomEdge
        modal: true
        width: page.width
        height: refusedText.implicitHeight + 48
        background: SheetBackground { }
        Label {
            id: refusedText
            objectName: "startRefusedText"
            anchors.fill: parent
            anchors.margins: 24
            wrapMode: Text.Wrap
            text: I18n.t("waitingStep.startRefused")
        }
    }

    component SheetBackground: Rectangle {
        color: Theme.colors.surfaceContainerLow
        radius: Theme.shapes.cardRadius
    }

    // One key: its title, what is known of it and its mark.
    component KeyRow: Frame {
        id: row
        property string title
        property string subtitle
        property int mark: KeyMark.Checking
        default property alias extra: more.data
        signal tapped()
        Layout.fillWidth: true
        TapHandler { onTapped: row.tapped() }
        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    Label { objectName: "keyTitle"; text: row.title; font.bold: true }
                    Label {
                        objectName: "keySubtitle"
                        Layout.fillWidth: true
                        text: row.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.colors.onSurfaceVariant
                    }
                }
                BusyIndicator {
                    objectName: "keyChecking"
                    visible: row.mark === KeyMark.Checking
                    // Not `running: visible`: the page is built hidden and
                    // shown a moment later, and Material's indicator of Qt
                    // 6.4 that stops and starts again at once hides itself
                    // for good (its fade-out ends after the restart).
                    running: row.mark === KeyMark.Checking
                    implicitWidth: 32
                    implicitHeight: 32
                }
                Icon {
                    objectName: "keyApproved"
                    visible: row.mark === KeyMark.Approved
                    name: "check_circle"
                    color: Theme.featureColors.greenColor
                }
                Icon {
                    objectName: "keyRefused"
                    visible: row.mark === KeyMark.Refused
                    name: "cancel"
                    color: Theme.colors.error
                }
            }
            ColumnLayout { id: more; Layout.fillWidth: true }
        }
    }
}
