pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Util

// The client's one snack bar: it floats over the window, 10 px from its
// bottom and sides, with corners of radius 5, shows an optional bold title
// over its message and any actions given to it after the message, and
// closes itself after `timeout` ms; a sideways drag dismisses it. `error`
// draws it in the theme's error colours. Its parts are named after it:
// "<objectName>Message", "<objectName>Title", and the drawn bar itself
// carries its objectName, so tests can find and measure them.
Popup {
    id: bar

    property string title
    property string message
    property int timeout: 4000
    property bool error: false
    // A flat button after the message, shown while it has a text
    // ("<objectName>Action").
    property string actionText
    signal actionTriggered()
    // How far a sideways drag has moved it.
    property real swipeOffset: 0

    function show(text: string) {
        message = text
        open()
        closing.restart()
    }

    parent: Overlay.overlay
    x: Theme.shapes.snackBarLeftInset
    y: parent ? parent.height - height - Theme.shapes.snackBarBottomInset : 0
    width: parent ? parent.width - Theme.shapes.snackBarLeftInset - Theme.shapes.snackBarRightInset : 0
    padding: 14
    closePolicy: Popup.CloseOnEscape
    modal: false
    focus: false

    readonly property color textColor: error ? Theme.colors.onError : Theme.colors.onInverseSurface

    background: Rectangle {
        objectName: bar.objectName
        radius: Theme.shapes.snackBarRadius
        color: bar.error ? Theme.colors.error : Theme.colors.inverseSurface
        transform: Translate { x: bar.swipeOffset }

        // A sideways drag past a third of its width dismisses it; a shorter
        // one lets it spring back.
        DragHandler {
            target: null
            yAxis.enabled: false
            onActiveTranslationChanged: if (active) bar.swipeOffset = activeTranslation.x
            onActiveChanged: {
                if (active)
                    return
                if (Math.abs(bar.swipeOffset) > bar.width / 3)
                    bar.close()
                bar.swipeOffset = 0
            }
        }
    }

    contentItem: RowLayout {
        spacing: 12
        transform: Translate { x: bar.swipeOffset }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            // Both lines start at the layout's leading edge (the right one
            // in Persian).
            Label {
                objectName: bar.objectName + "Title"
                Layout.fillWidth: true
                visible: bar.title.length > 0
                horizontalAlignment: Text.AlignLeft
                text: bar.title
                textFormat: Text.PlainText
                font.family: Theme.textFontFamily
                font.pixelSize: Theme.typography.titleMedium
                font.bold: true
                color: bar.textColor
            }
            Label {
                objectName: bar.objectName + "Message"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: bar.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.textFontFamily
                font.pixelSize: Theme.typography.bodyMedium
                color: bar.textColor
            }
        }
        Button {
            objectName: bar.objectName + "Action"
            visible: bar.actionText.length > 0
            flat: true
            text: bar.actionText
            onClicked: bar.actionTriggered()
        }
    }

    Timer {
        id: closing
        interval: bar.timeout
        onTriggered: bar.close()
    }
}
