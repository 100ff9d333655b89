pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.AppControl
import Exam.Core
import Exam.Util

// The narrow-window permission step: a card per permission or service with
// its mark and, while it is missing, the button that asks for it; continue
// moves on to the forbidden-app step.
Page {
    id: page
    objectName: "permissionStepPage"

    property Router router
    property string screenName: "PermisionMobilePage"

    background: null

    PermissionStepModel {
        id: step
        onMessage: text => snack.show(text)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: I18n.t("permission.permissions_description")
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        ListView {
            id: list
            objectName: "permissionCards"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            model: step.cards
            delegate: Frame {
                id: card

                required property int kind
                required property string title
                required property int mark
                required property string actionText
                required property string actionIcon
                required property string description

                objectName: "permissionCard" + kind
                width: ListView.view.width
                // Two children (the card and its skeleton): the frame cannot
                // take its height from the content by itself.
                contentHeight: content.implicitHeight

                ColumnLayout {
                    id: content
                    anchors.fill: parent
                    spacing: 8
                    opacity: step.busy ? 0 : 1

                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: card.title
                            font.bold: true
                            wrapMode: Text.Wrap
                        }
                        Icon {
                            objectName: "permissionMark"
                            name: card.mark === PermissionCard.Granted ? "check_circle"
                                : card.mark === PermissionCard.Info ? "info" : "cancel"
                            color: card.mark === PermissionCard.Granted ? Theme.featureColors.greenColor
                                 : card.mark === PermissionCard.Info ? Theme.featureColors.orangeColor : Theme.colors.error
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: card.description.length > 0
                        text: card.description
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.typography.bodySmall
                    }
                    Button {
                        id: action
                        objectName: "permissionAction"
                        visible: card.actionText.length > 0
                        Layout.fillWidth: true
                        text: card.actionText
                        onClicked: step.press(card.kind)
                        contentItem: RowLayout {
                            spacing: 8
                            Item { Layout.fillWidth: true }
                            Icon {
                                visible: card.actionIcon.length > 0
                                name: card.actionIcon
                                size: 20
                            }
                            Label {
                                text: action.text
                                font: action.font
                            }
                            Item { Layout.fillWidth: true }
                        }
                    }
                }
                // The skeleton while a reading runs.
                Rectangle {
                    anchors.fill: parent
                    visible: step.busy
                    radius: Theme.shapes.cardRadius
                    color: Theme.colors.surfaceContainerHigh
                }
            }
        }

        FillButton {
            objectName: "permissionContinue"
            Layout.fillWidth: true
            text: I18n.t("permission.continue_button")
            enabled: step.canContinue
            loading: step.busy
            onClicked: step.continueStep()
        }
    }

    SnackBar {
        id: snack
        objectName: "permissionSnackBar"
    }
}
