pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.Exam

// The exams: a grid of the selected tab in a wide window, every exam in one
// list in a narrow one. The rows follow the clock themselves, so a card only
// rebinds the roles of its own exam that changed.
Item {
    id: list
    required property Router router
    property bool wide: Breakpoints.isWide(width)

    ExamWatch { id: exams }
    ExamUserWatch { id: user }
    ExamCatalogueRowsWatch { id: rows }
    readonly property ExamProvider catalogue: exams.notifier
    readonly property bool examinee: user.notifier !== null && user.notifier.loaded && user.notifier.role === "user"

    Timer { interval: 0; running: true; onTriggered: if (list.catalogue) list.catalogue.reload() }

    function open(exam: examRow) {
        const action = catalogue.tap(exam, wide, examinee)
        if (action === "commitment") router.pushNamed("/commitmentRoute")
        else if (action === "detail") router.pushNamed("/examDetailRoute")
        else if (action === "sheet") {
            sheet.exam = exam
            sheet.open()
        }
    }

    // Both views stay; the one not shown has no model, so no delegates.
    Item {
        anchors.fill: parent
        visible: list.wide
        // Without exams to show, the failure takes the grid's place; with
        // exams from an earlier load, it sits above them, so a stale list
        // never passes for a current one.
        LoadFailure {
            id: gridFailure
            readonly property bool stale: !!list.catalogue && list.catalogue.hasExams
            // Placed by y, not by anchors: switching between a top and a
            // centre anchor sets both for a moment, which stretches the
            // failure to the whole height and pushes the exams out of sight.
            anchors.left: parent.left
            anchors.right: parent.right
            y: stale ? 0 : (parent.height - height) / 2
            visible: !!list.catalogue && list.catalogue.status === ResponseStatus.ERROR
            title: I18n.t("catalogue.loadFailed")
            error: list.catalogue ? list.catalogue.error : ""
            onRetry: list.catalogue.reload()
        }
        // Every card is as tall as this one, whatever its exam.
        ExamCard {
            id: sizer
            visible: false
            title: ""
            startDay: ""
            endDay: ""
            isActive: false
            isCompleted: false
            ringShare: 0
            startMs: 0
        }
        GridView {
            id: cards
            objectName: "examGrid"
            anchors.fill: parent
            anchors.topMargin: gridFailure.visible && gridFailure.stale ? gridFailure.height + 8 : 0
            clip: true
            readonly property int columns: list.catalogue ? list.catalogue.gridColumns(width) : 1
            cellWidth: width / columns
            cellHeight: Math.max(1, sizer.implicitHeight)
            model: list.wide && rows.notifier ? rows.notifier.tabRows : null
            delegate: ExamCard {
                required property examRow record
                width: cards.cellWidth
                // Views keep a margin of cards made beyond what they show.
                inView: y + height > cards.contentY && y < cards.contentY + cards.height
                onClicked: list.open(record)
            }
            ScrollBar.vertical: ScrollBar {}
            opacity: 0
            // The grid fades in, sliding from one full width away, when it
            // appears and on each new tab.
            readonly property int tab: list.catalogue ? list.catalogue.examStutusTab : 0
            transform: Translate { id: slide }
            onTabChanged: entry.restart()
            onVisibleChanged: if (visible) entry.restart()
            Component.onCompleted: if (visible) entry.restart()
            ParallelAnimation {
                id: entry
                NumberAnimation { target: cards; property: "opacity"; from: 0; to: 1; duration: 300 }
                NumberAnimation {
                    target: slide; property: "x"; duration: 300
                    from: (cards.tab > 0 ? -1 : 1) * cards.width; to: 0
                }
            }
        }
    }

    ListView {
        objectName: "examColumn"
        anchors.fill: parent
        visible: !list.wide
        spacing: 8
        clip: true
        model: list.wide || !rows.notifier ? null
               : list.catalogue && list.catalogue.hasExams ? rows.notifier.allRows : rows.notifier.blankRows
        delegate: ExamCardMobile {
            required property examRow record
            width: ListView.view.width
            skeleton: !!list.catalogue && list.catalogue.status === ResponseStatus.LOADING
            onTapped: list.open(record)
        }
        // A component of its own file: the view builds its footer outside
        // this file's scope, which Qt 6.4 refuses for a bound component.
        footer: Qt.createComponent("ExamListFooter.qml")
    }

    ExamDetailsSheet { id: sheet; parent: Overlay.overlay }
}
