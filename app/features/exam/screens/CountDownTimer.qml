import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Counts down to the target on the device clock: days, hours, minutes and
// seconds, or "Time's up!" below one second.
Item {
    id: countdown
    property real targetMs: 0
    property real nowMs: Date.now()
    readonly property int secondsLeft: Math.floor((targetMs - nowMs) / 1000)
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Timer { interval: 1000; repeat: true; running: countdown.secondsLeft >= 1; onTriggered: countdown.nowMs = Date.now() }

    Label { anchors.centerIn: parent; visible: countdown.secondsLeft < 1; text: "Time's up!"; objectName: "timesUp" }
    RowLayout {
        id: row
        anchors.centerIn: parent
        visible: countdown.secondsLeft >= 1
        LayoutMirroring.enabled: false
        Repeater {
            model: [
                { value: Math.floor(countdown.secondsLeft / 86400), unit: "روز " },
                { value: Math.floor(countdown.secondsLeft % 86400 / 3600), unit: "ساعت " },
                { value: Math.floor(countdown.secondsLeft % 3600 / 60), unit: "دقیقه " },
                { value: countdown.secondsLeft % 60, unit: "ثانیه " }
            ]
            delegate: RowLayout {
                required property var modelData
                Label { text: modelData.value; font.bold: true; Behavior on text { } }
                Label { text: modelData.unit; font.pixelSize: 11 }
            }
        }
    }
}
