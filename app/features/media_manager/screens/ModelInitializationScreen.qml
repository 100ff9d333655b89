pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.MediaManager
import Exam.Util

// The full model download screen: checks at once, then waits for the user
// to download the missing models or to skip.
Page {
    id: screen
    objectName: "modelInitializationScreen"

    property Router router
    property string routeName

    // Closes the screen once the models are in place or the user skips.
    function complete() {
        if (screen.router && !screen.router.pop())
            screen.router.go("/home")
    }

    ModelDownloadController {
        id: controller
        screenMode: true
        onCompleted: screen.complete()
    }
    Component.onCompleted: controller.start()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 64; height: 64; radius: 16
                color: Theme.colors.primary
                Icon { anchors.centerIn: parent; name: "psychology"; size: 36; color: Theme.colors.onPrimary }
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: I18n.t("app_name")
                font.bold: true
                font.pixelSize: 24
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: I18n.t("model_init.subtitle")
                color: "grey"
            }
        }

        ScrollView {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The cards take the whole width; only the height scrolls.
            contentWidth: body.availableWidth
            clip: true
            ColumnLayout {
                width: parent.width
                spacing: 12

                Frame {
                    Layout.fillWidth: true
                    visible: controller.statusText.length > 0
                    RowLayout {
                        anchors.fill: parent
                        BusyIndicator {
                            visible: controller.checking || controller.downloading
                            running: visible
                            implicitWidth: 24; implicitHeight: 24
                        }
                        Icon {
                            visible: !controller.checking && !controller.downloading && controller.errorText.length === 0
                            name: "check_circle"
                            color: "green"
                        }
                        Label {
                            objectName: "modelInitStatus"
                            Layout.fillWidth: true
                            // Holds model names; its counts come in the interface's digits.
                            font.family: controller.latinDigitsFontFamily
                            text: controller.statusText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                        }
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    visible: controller.errorText.length > 0
                    color: "#ffebee"
                    radius: 8
                    implicitHeight: errorRow.implicitHeight + 24
                    RowLayout {
                        id: errorRow
                        anchors.fill: parent
                        anchors.margins: 12
                        Icon { name: "error"; color: "#d32f2f" }
                        Label {
                            objectName: "modelInitError"
                            Layout.fillWidth: true
                            font.family: controller.latinDigitsFontFamily
                            text: controller.errorText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: "#b71c1c"
                        }
                    }
                }
                Frame {
                    Layout.fillWidth: true
                    visible: controller.modelCount > 0 && !controller.downloading
                    ColumnLayout {
                        anchors.fill: parent
                        Label { text: I18n.t("model_init.models_to_download"); font.bold: true }
                        ListView {
                            Layout.fillWidth: true
                            Layout.preferredHeight: contentHeight
                            visible: count > 0
                            interactive: false
                            spacing: 5
                            model: controller.modelsToDownload
                            delegate: RowLayout {
                                id: modelRow
                                required property string name
                                required property string sizeText
                                width: ListView.view.width
                                Icon { name: "download"; size: 20 }
                                Label {
                                    text: modelRow.name
                                    textFormat: Text.PlainText
                                    font.family: controller.latinDigitsFontFamily
                                    Layout.fillWidth: true
                                }
                                Label { text: modelRow.sizeText }
                            }
                        }
                        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.dividerColor }
                        RowLayout {
                            Layout.fillWidth: true
                            Label { text: I18n.t("model_init.total_size"); Layout.fillWidth: true }
                            Label { objectName: "modelInitTotalSize"; text: controller.totalSizeText }
                        }
                    }
                }
                Frame {
                    Layout.fillWidth: true
                    visible: controller.downloading && controller.progressEntries.count > 0
                    ColumnLayout {
                        anchors.fill: parent
                        ListView {
                            Layout.fillWidth: true
                            Layout.preferredHeight: contentHeight
                            visible: count > 0
                            interactive: false
                            spacing: 5
                            model: controller.progressEntries
                            delegate: ColumnLayout {
                                id: progressRow
                                required property string name
                                required property real progress
                                required property string percentText
                                required property string bytesText
                                required property bool sizeKnown
                                width: ListView.view.width
                                RowLayout {
                                    Label {
                                        text: progressRow.name
                                        textFormat: Text.PlainText
                                        font.family: controller.latinDigitsFontFamily
                                        Layout.fillWidth: true
                                    }
                                    Label { text: progressRow.bytesText }
                                    Label { visible: progressRow.sizeKnown; text: progressRow.percentText }
                                }
                                ProgressBar {
                                    Layout.fillWidth: true
                                    indeterminate: !progressRow.sizeKnown
                                    value: progressRow.progress
                                }
                            }
                        }
                    }
                }
            }
        }

        FillButton {
            objectName: "modelInitDownloadButton"
            Layout.fillWidth: true
            visible: controller.modelCount > 0 && !controller.downloading
            text: I18n.t("model_init.download_models")
            onClicked: controller.downloadMissingModels()
        }
        Button {
            objectName: "modelInitSkipButton"
            Layout.alignment: Qt.AlignHCenter
            flat: true
            text: I18n.t("model_init.skip_for_now")
            onClicked: screen.complete()
        }
    }
}
