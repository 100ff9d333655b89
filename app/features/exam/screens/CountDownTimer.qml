pragma ComponentBehavior: Bound

import QtQuick
import Exam.Core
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
    // Laid out left to right in either language: the days leftmost, each
    // number followed on its right by its unit's title.
    RowLayout {
        id: row
        anchors.centerIn: parent
        visible: countdown.secondsLeft >= 1
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        Repeater {
            model: ["روز ", "ساعت ", "دقیقه ", "ثانیه "]
            delegate: RowLayout {
                id: unit
                required property string modelData
                required property int index
                objectName: "countdownUnit" + index
                SlidingNumber { objectName: "countdownNumber"; value: countdown.part(unit.index) }
                Label { objectName: "countdownTitle"; text: unit.modelData; font.pixelSize: 11 }
            }
        }
    }

    // A number whose digits slide down as they change: the new digit comes
    // in from above while the old one leaves below.
    component SlidingNumber: Row {
        id: number
        required property int value
        LayoutMirroring.enabled: false
        readonly property string digits: I18n.digits(String(value).padStart(2, "0"))
        Repeater {
            model: number.digits.length
            delegate: SlidingDigit {
                required property int index
                digit: number.digits.charAt(index)
            }
        }
    }

    component SlidingDigit: Item {
        id: slot
        required property string digit
        // The digit shown before the last change, which slides out.
        property string leaving: ""
        property string before: ""
        implicitWidth: shownDigit.implicitWidth
        implicitHeight: shownDigit.implicitHeight
        clip: true

        Component.onCompleted: before = digit
        onDigitChanged: {
            leaving = before
            before = digit
            slide.restart()
        }
        Label {
            id: leavingDigit
            objectName: "leavingDigit"
            y: shownDigit.y + slot.height
            text: slot.leaving
            font.bold: true
            visible: slide.running
        }
        Label {
            id: shownDigit
            objectName: "countdownDigit"
            text: slot.digit
            font.bold: true
        }
        NumberAnimation {
            id: slide
            objectName: "digitSlide"
            target: shownDigit
            property: "y"
            from: -slot.height
            to: 0
            duration: 250
            easing.type: Easing.OutCubic
        }
    }
}
