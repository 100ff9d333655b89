import QtQuick
import QtQuick.Controls
import Exam.Util

// The shared filled button: at least 70 high, as wide as its place, fully
// rounded. While `loading` it shows three jumping dots instead of its text
// and ignores clicks and keys, keeping its filled look.
Button {
    id: root

    property bool loading: false
    property color dotColor: "white"

    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding, Theme.shapes.buttonHeight)
    font.family: Theme.fontFamily
    font.pixelSize: Theme.typography.labelLarge
    Accessible.name: text

    Keys.onPressed: event => event.accepted = root.loading
    Keys.onReleased: event => event.accepted = root.loading

    contentItem: Item {
        implicitWidth: loading ? dots.implicitWidth : label.implicitWidth
        implicitHeight: loading ? dots.implicitHeight : label.implicitHeight

        Text {
            id: label
            objectName: "fillButtonLabel"
            anchors.fill: parent
            visible: !root.loading
            text: root.text
            font: root.font
            color: root.enabled ? Theme.colors.onPrimary : Theme.colors.onSurface
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }

        Row {
            id: dots
            objectName: "fillButtonDots"
            anchors.centerIn: parent
            visible: root.loading
            spacing: 2.5
            // Room for the jump above the dots.
            topPadding: 10

            Repeater {
                model: 3
                Rectangle {
                    required property int index
                    width: 20
                    height: 20
                    radius: 10
                    color: root.dotColor

                    // One jump of 250 ms per dot, in turn, starting at once.
                    SequentialAnimation on y {
                        running: root.loading
                        loops: Animation.Infinite
                        alwaysRunToEnd: false
                        PauseAnimation { duration: index * 250 }
                        NumberAnimation { from: 0; to: -10; duration: 125; easing.type: Easing.OutQuad }
                        NumberAnimation { from: -10; to: 0; duration: 125; easing.type: Easing.InQuad }
                        PauseAnimation { duration: (2 - index) * 250 }
                    }
                }
            }
        }
    }

    background: Rectangle {
        implicitHeight: Theme.shapes.buttonHeight
        radius: Theme.shapes.buttonRadius
        color: root.enabled ? Theme.colors.primary : Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g,
                                                             Theme.colors.onSurface.b, 0.12)
        opacity: root.down && !root.loading ? 0.85 : 1
    }

    // Swallows every click while busy, so the action does nothing.
    MouseArea {
        objectName: "fillButtonBusyShield"
        anchors.fill: parent
        enabled: root.loading
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
    }
}
