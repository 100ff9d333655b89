pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.AppControl

// The narrow step that checks the running programs: the summary, the
// running processes and the programs to close; one button checks again and
// goes on with a secure verdict, a long press goes on whatever the verdict.
Page {
    id: page
    objectName: "forbiddenAppList"
    property string screenName: "ForbidenAppList"

    ForbiddenAppStep { id: step }

    // One check once the page is in place (the step runs it right after).
    Component.onCompleted: step.start()

    ColumnLayout {
        objectName: "analysing"
        anchors.centerIn: parent
        visible: step.analysing
        spacing: 16
        BusyIndicator { running: step.analysing; Layout.alignment: Qt.AlignHCenter }
        Label { text: I18n.t("forbiddenApps.analysing"); Layout.alignment: Qt.AlignHCenter }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        anchors.margins: 12
        visible: !step.analysing
        contentWidth: availableWidth

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 8

            Frame {
                objectName: "summaryCard"
                Layout.fillWidth: true
                visible: step.hasSummary
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 8
                    Row {
                        id: figures
                        Layout.fillWidth: true
                        Figure {
                            width: figures.width / 2
                            icon: "apps"
                            title: I18n.t("forbiddenApps.openApps")
                            value: I18n.number(step.appCount)
                            valueName: "appCount"
                        }
                        Figure {
                            width: figures.width / 2
                            icon: step.secure ? "shield" : "warning"
                            tint: step.secure ? Theme.featureColors.greenColor : Theme.colors.error
                            title: I18n.t("forbiddenApps.securityStatus")
                            value: I18n.t(step.secure ? "forbiddenApps.secure" : "forbiddenApps.notSecure")
                            valueName: "securityValue"
                        }
                    }
                    Label {
                        objectName: "lastUpdate"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        color: Theme.colors.onSurfaceVariant
                        text: I18n.t("forbiddenApps.lastUpdate", { age: step.ageText })
                    }
                }
            }

            Repeater {
                model: step.taskRows
                delegate: RunningTaskCard {
                    Layout.fillWidth: true
                    iconSize: 40
                    descriptionLines: 2
                }
            }

            Repeater {
                objectName: "closeSections"
                model: step.sections
                delegate: ColumnLayout {
                    id: section
                    required property var modelData
                    required property int index
                    objectName: "closeSection_" + index
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 4
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            objectName: "sectionTitle"
                            Layout.fillWidth: true
                            text: section.modelData.title
                            font.bold: true
                            wrapMode: Text.Wrap
                        }
                        Badge { text: I18n.number(section.modelData.entries.length); tint: Theme.colors.error }
                    }
                    Repeater {
                        model: section.modelData.entries
                        delegate: Frame {
                            id: entry
                            required property string modelData
                            Layout.fillWidth: true
                            RowLayout {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                Icon { name: "close"; color: Theme.colors.error; size: 20 }
                                Label {
                                    Layout.fillWidth: true
                                    text: entry.modelData
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }
                }
            }

            // The gap after the sections, above the button.
            Item { Layout.preferredHeight: 24 }
        }
    }

    footer: Pane {
        visible: !step.analysing
        FillButton {
            objectName: "checkButton"
            anchors.left: parent.left
            anchors.right: parent.right
            text: step.buttonLabel
            onClicked: step.press()
            onPressAndHold: step.longPress()
        }
    }

    // One figure of the summary: an icon, a title and its value.
    component Figure: ColumnLayout {
        id: figure
        property string icon
        property color tint: Theme.colors.primary
        property string title
        property string value
        property string valueName
        spacing: 4
        Icon { name: figure.icon; color: figure.tint; Layout.alignment: Qt.AlignHCenter }
        Label { text: figure.title; color: Theme.colors.onSurfaceVariant; Layout.alignment: Qt.AlignHCenter }
        Label { objectName: figure.valueName; text: figure.value; font.bold: true; Layout.alignment: Qt.AlignHCenter }
    }
}
