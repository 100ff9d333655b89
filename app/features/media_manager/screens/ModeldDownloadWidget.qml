pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Exam.Core
import Exam.MediaManager
import Exam.Util

// The model download view: checks the models when first shown and downloads
// the missing ones half a second later. Inline (the launcher's first run) it
// is a thin bar with a line of text; otherwise an icon button whose popover
// shows the details. Takes no space while there is nothing to show.
Item {
    id: view
    objectName: "modelDownloadView"

    property bool isInline: true
    signal complete()

    readonly property alias controller: controller
    readonly property color barColor: controller.errorText.length > 0 ? "#d32f2f" : Theme.colors.onPrimary
    readonly property color trackColor: Qt.rgba(Theme.colors.onPrimary.r, Theme.colors.onPrimary.g,
                                                Theme.colors.onPrimary.b, 100 / 255)

    // Neither form takes any space while there is nothing to show.
    implicitWidth: !controller.hasContent ? 0 : (isInline ? 200 : 40)
    implicitHeight: !controller.hasContent ? 0 : (isInline ? inlineColumn.implicitHeight : 40)
    visible: controller.hasContent

    ModelDownloadController {
        id: controller
        screenMode: false
        onCompleted: view.complete()
    }
    Component.onCompleted: controller.start()

    ColumnLayout {
        id: inlineColumn
        visible: view.isInline && controller.hasContent
        width: parent.width
        spacing: 6

        ProgressBar {
            id: bar
            objectName: "modelDownloadBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 4
            indeterminate: controller.checking
            value: controller.overallProgress
            background: Rectangle { implicitHeight: 4; color: view.trackColor; radius: 2 }
            contentItem: Item {
                implicitHeight: 4
                Rectangle {
                    width: bar.indeterminate ? parent.width * 0.3 : bar.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: view.barColor
                    SequentialAnimation on x {
                        running: bar.indeterminate && bar.visible
                        loops: Animation.Infinite
                        NumberAnimation { from: 0; to: bar.width * 0.7; duration: 900 }
                        NumberAnimation { from: bar.width * 0.7; to: 0; duration: 900 }
                    }
                }
            }
        }
        Label {
            objectName: "modelDownloadError"
            Layout.fillWidth: true
            visible: controller.errorText.length > 0
            text: controller.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: controller.latinDigitsFontFamily
            color: "#b71c1c"
        }
        Button {
            objectName: "modelDownloadRetry"
            Layout.alignment: Qt.AlignHCenter
            visible: controller.canRetry
            text: I18n.t("model_init.retry")
            onClicked: controller.start()
        }
        Label {
            objectName: "modelDownloadChecking"
            Layout.fillWidth: true
            visible: controller.checking
            text: I18n.t("model_init.checking_models")
            font.pixelSize: 12
            color: "grey"
        }
        Label {
            objectName: "modelDownloadLine"
            Layout.fillWidth: true
            visible: controller.downloading && controller.modelCount > 0
            text: controller.inlineLine
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            LayoutMirroring.enabled: true
            font.pixelSize: 12
            color: Theme.colors.onPrimary
        }
    }

    RoundButton {
        id: iconButton
        objectName: "modelDownloadButton"
        visible: !view.isInline
        anchors.fill: parent
        padding: 8
        // The 40 px widget is the circle: no room left round it.
        topInset: 0
        bottomInset: 0
        leftInset: 0
        rightInset: 0
        M.Material.background: Theme.colors.primary
        M.Material.elevation: 0
        Accessible.name: I18n.t("model_init.checking_models")
        onClicked: popover.open()
        contentItem: Item {
            implicitWidth: 24
            implicitHeight: 24
            BusyIndicator {
                anchors.fill: parent
                padding: 0
                visible: controller.checking
                running: visible
                M.Material.accent: view.barColor
            }
            Canvas {
                anchors.fill: parent
                visible: !controller.checking && controller.overallProgress !== 1.0
                property real progress: controller.overallProgress
                onProgressChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.lineWidth = 5
                    ctx.strokeStyle = view.trackColor
                    ctx.beginPath(); ctx.arc(width / 2, height / 2, width / 2 - 3, 0, 2 * Math.PI); ctx.stroke()
                    ctx.strokeStyle = view.barColor
                    ctx.beginPath()
                    ctx.arc(width / 2, height / 2, width / 2 - 3, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * progress)
                    ctx.stroke()
                }
            }
            Icon {
                objectName: "modelDownloadDone"
                anchors.centerIn: parent
                name: "check"
                color: Theme.colors.onPrimary
                visible: !controller.checking && controller.overallProgress === 1.0
                opacity: visible ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 500 } }
            }
        }
    }

    Popup {
        id: popover
        objectName: "modelDownloadPopover"
        parent: Overlay.overlay
        width: parent ? parent.width * 0.7 : 400
        height: parent ? parent.height * 0.6 : 300
        anchors.centerIn: parent
        modal: true
        onClosed: console.log("Popover was popped!")

        ColumnLayout {
            anchors.fill: parent
            spacing: 8
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: I18n.t("model_init.checking_models")
                font.bold: true
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: I18n.t("model_init.subtitle")
                font.pixelSize: 12
                color: "grey"
            }
            Frame {
                Layout.fillWidth: true
                visible: controller.downloading || controller.modelCount > 0
                ColumnLayout {
                    anchors.fill: parent
                    RowLayout {
                        Label { text: I18n.t("model_init.overall_progress"); Layout.fillWidth: true }
                        Label { objectName: "popoverPercent"; text: controller.overallPercentText }
                    }
                    ProgressBar { Layout.fillWidth: true; value: controller.overallProgress }
                    RowLayout {
                        Label { text: "Files: " + I18n.number(controller.finishedCount) + "/" + I18n.number(controller.modelCount); Layout.fillWidth: true }
                        Label { text: controller.downloadedSizeText + " / " + controller.totalSizeText }
                    }
                }
            }
            Frame {
                Layout.fillWidth: true
                visible: controller.errorText.length > 0
                ColumnLayout {
                    anchors.fill: parent
                    Label {
                        Layout.fillWidth: true
                        text: controller.errorText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: controller.latinDigitsFontFamily
                        color: "#d32f2f"
                    }
                    Button {
                        Layout.fillWidth: true
                        visible: controller.canRetry
                        text: I18n.t("model_init.retry")
                        highlighted: true
                        M.Material.accent: "#d32f2f"
                        contentItem: IconText {
                            iconName: "refresh"
                            text: I18n.t("model_init.retry")
                            color: "white"
                        }
                        onClicked: controller.start()
                    }
                }
            }
            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                ColumnLayout {
                    width: parent.width
                    Label {
                        visible: controller.modelCount > 0 && !controller.downloading && controller.errorText.length === 0
                        text: I18n.t("model_init.required_models")
                        font.bold: true
                    }
                    ListView {
                        Layout.fillWidth: true
                        Layout.preferredHeight: contentHeight
                        visible: count > 0
                        interactive: false
                        spacing: 5
                        model: controller.modelCount > 0 && !controller.downloading && controller.errorText.length === 0
                               ? controller.modelsToDownload : null
                        // Each row as wide as its content, at the start of the line.
                        delegate: Item {
                            id: modelRow
                            required property string name
                            required property string sizeText
                            width: ListView.view.width
                            implicitHeight: modelLine.implicitHeight
                            RowLayout {
                                id: modelLine
                                anchors.left: parent.left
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
                    }
                    Label {
                        objectName: "modelProgressTitle"
                        visible: controller.downloading && controller.progressEntries.count > 0
                        // The progress line's text has a model's name and
                        // position to fill in; the card names no model.
                        text: I18n.t("model_init.downloading") + " (" + I18n.number(controller.progressEntries.count)
                              + "/" + I18n.number(controller.modelCount) + ")"
                        font.bold: true
                    }
                    ListView {
                        Layout.fillWidth: true
                        Layout.preferredHeight: contentHeight
                        visible: count > 0
                        interactive: false
                        spacing: 5
                        model: controller.downloading ? controller.progressEntries : null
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
                                palette.highlight: progressRow.progress >= 1.0 ? "green" : Theme.colors.primary
                            }
                        }
                    }
                    RowLayout {
                        visible: !controller.downloading && controller.modelCount === 0 && controller.errorText.length === 0
                        Icon { name: "check_circle"; color: "green" }
                        Label { text: I18n.t("model_init.all_models_ready"); color: "darkgreen"; font.bold: true }
                    }
                }
            }
        }
    }
}
