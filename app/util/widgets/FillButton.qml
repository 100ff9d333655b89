import QtQuick
import QtQuick.Controls
import Exam.Util

// The shared filled button: at least 70 high, as wide as its place, fully
// rounded. While `loading` it shows three jumping dots instead of its text
// and ignores clicks and keys, keeping its filled look. A `tonal` one is
// filled with the secondary container colour, for the quieter of two choices;
// `fillColor` gives it a colour of its own.
Button {
    id: root

    property bool loading: false
    property bool tonal: false
    property color fillColor: tonal ? Theme.colors.secondaryContainer : Theme.colors.primary
    property color dotColor: tonal ? Theme.colors.onSecondaryContainer : "white"

    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding, Theme.shapes.buttonHeight)
    // Material keeps 6 px above and below its buttons' shapes; this one's
    // shape is the whole control, so it is drawn as high as it is.
    topInset: 0
    bottomInset: 0
    font.family: Theme.textFontFamily
    font.pixelSize: Theme.typography.labelLarge
    Accessible.name: text

    Keys.onPressed: event => event.accepted = root.loading
    Keys.onReleased: event => event.accepted = root.loading

    contentItem: ButtonContent {
        text: root.text
        font: root.font
        textColor: !root.enabled ? Theme.colors.onSurface
                 : root.tonal ? Theme.colors.onSecondaryContainer : Theme.colors.onPrimary
        loading: root.loading
        dotColor: root.dotColor
    }

    background: Rectangle {
        implicitHeight: Theme.shapes.buttonHeight
        radius: Theme.shapes.buttonRadius
        color: !root.enabled ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.12)
             : root.fillColor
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

    // The text, or while loading three jumping dots in its place.
    component ButtonContent: Item {
        id: content

        property string text
        property font font
        property color textColor
        property bool loading
        property color dotColor

        implicitWidth: loading ? dots.implicitWidth : label.implicitWidth
        implicitHeight: loading ? dots.implicitHeight : label.implicitHeight

        Text {
            id: label
            objectName: "fillButtonLabel"
            anchors.fill: parent
            visible: !content.loading
            text: content.text
            font: content.font
            color: content.textColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }

        Row {
            id: dots
            objectName: "fillButtonDots"
            anchors.centerIn: parent
            visible: content.loading
            spacing: 2.5
            // Room for the jump above the dots.
            topPadding: 10

            JumpingDot { turn: 0; color: content.dotColor; jumping: content.loading }
            JumpingDot { turn: 1; color: content.dotColor; jumping: content.loading }
            JumpingDot { turn: 2; color: content.dotColor; jumping: content.loading }
        }
    }

    // One jump of 250 ms per dot, in turn, starting at once.
    component JumpingDot: Rectangle {
        id: dot

        property int turn
        property bool jumping

        width: 20
        height: 20
        radius: 10

        SequentialAnimation on y {
            running: dot.jumping
            loops: Animation.Infinite
            alwaysRunToEnd: false
            PauseAnimation { duration: dot.turn * 250 }
            NumberAnimation { from: 0; to: -10; duration: 125; easing.type: Easing.OutQuad }
            NumberAnimation { from: -10; to: 0; duration: 125; easing.type: Easing.InQuad }
            PauseAnimation { duration: (2 - dot.turn) * 250 }
        }
    }
}
