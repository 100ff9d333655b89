pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Counts down to the target on the device clock: days, hours, minutes and
// seconds, or "Time's up!" below one second. It reads the clock only while it
// is shown and `ticking` (a card scrolled out of its view is not), and then
// just after each whole second, when the seconds shown change.
Item {
    id: countdown
    required property real targetMs
    property bool ticking: true
    property real nowMs: Date.now()
    readonly property int secondsLeft: Math.floor((targetMs - nowMs) / 1000)
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    // Days, hours, minutes and seconds left.
    function part(index: int): int {
        switch (index) {
        case 0: return Math.floor(secondsLeft / 86400)
        case 1: return Math.floor(secondsLeft % 86400 / 3600)
        case 2: return Math.floor(secondsLeft % 3600 / 60)
        default: return secondsLeft % 60
        }
    }

    readonly property bool live: ticking && visible && secondsLeft >= 1
    onLiveChanged: if (live) nowMs = Date.now()
    Timer {
        // Until the seconds left next drop by one.
        interval: Math.max(1, (countdown.targetMs - countdown.nowMs) - countdown.secondsLeft * 1000 + 1)
        repeat: true
        running: countdown.live
        onTriggered: countdown.nowMs = Date.now()
    }

    Label { anchors.centerIn: parent; visible: countdown.secondsLeft < 1; text: "Time's up!"; objectName: "timesUp" }
    RowLayout {
        id: row
        anchors.centerIn: parent
        visible: countdown.secondsLeft >= 1
        LayoutMirroring.enabled: false
        Repeater {
            model: ["روز ", "ساعت ", "دقیقه ", "ثانیه "]
            delegate: RowLayout {
                id: unit
                required property string modelData
                required property int index
                Label { text: countdown.part(unit.index); font.bold: true }
                Label { text: unit.modelData; font.pixelSize: 11 }
            }
        }
    }
}
