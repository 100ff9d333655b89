import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Exam

// The exams: a grid of the selected tab in a wide window, every exam in one
// list in a narrow one. Redraws every second so the status rules are fresh.
Item {
    id: list
    property var router
    property bool wide: Breakpoints.isWide(width)

    ExamWatch { id: exams }
    ExamUserWatch { id: user }
    readonly property var catalogue: exams.notifier
    readonly property bool examinee: user.notifier !== null && user.notifier.loaded && user.notifier.role === "user"
    property int tick: 0
    readonly property var shown: {
        tick
        exams.notifier ? exams.notifier.status : 0
        if (!catalogue) return []
        return catalogue.examsView(wide ? catalogue.examStutusTab : -1)
    }

    Timer { interval: 1000; repeat: true; running: true; onTriggered: list.tick++ }
    Timer { interval: 0; running: true; onTriggered: if (list.catalogue) list.catalogue.reload() }

    function open(index) {
        const action = catalogue.tap(index, wide, examinee)
        if (action === "commitment") router.pushNamed("/commitmentRoute")
        else if (action === "detail") router.pushNamed("/examDetailRoute")
        else if (action === "sheet") {
            const all = catalogue.examsView(-1)
            for (let i = 0; i < all.length; ++i)
                if (all[i].index === index) sheet.exam = all[i]
            sheet.open()
        }
    }

    Loader { anchors.fill: parent; sourceComponent: list.wide ? grid : column }

    Component {
        id: grid
        Item {
            ColumnLayout {
                anchors.fill: parent
                visible: !!list.catalogue && list.catalogue.status === ResponseStatus.ERROR && !list.catalogue.hasExams
                Label {
                    objectName: "loadFailure"
                    Layout.alignment: Qt.AlignHCenter
                    text: list.catalogue ? list.catalogue.error : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
                Button { objectName: "retryButton"; Layout.alignment: Qt.AlignHCenter; text: "تلاش دوباره"; onClicked: list.catalogue.reload() }
            }
            ScrollView {
                id: scroller
                anchors.fill: parent
                contentWidth: availableWidth
                readonly property int columns: list.catalogue ? list.catalogue.gridColumns(availableWidth) : 1
                Flow {
                    id: flow
                    objectName: "examGrid"
                    width: scroller.availableWidth
                    opacity: 0
                    Repeater {
                        model: list.shown
                        delegate: ExamCard {
                            required property var modelData
                            width: scroller.availableWidth / scroller.columns
                            exam: modelData
                            nowMs: list.tick >= 0 ? Date.now() : 0
                            onClicked: list.open(modelData.index)
                        }
                    }
                    // A new tab fades in, sliding from one full width away.
                    property int tab: list.catalogue ? list.catalogue.examStutusTab : 0
                    transform: Translate { id: slide }
                    onTabChanged: entry.restart()
                    Component.onCompleted: entry.restart()
                    ParallelAnimation {
                        id: entry
                        NumberAnimation { target: flow; property: "opacity"; from: 0; to: 1; duration: 300 }
                        NumberAnimation {
                            target: slide; property: "x"; duration: 300
                            from: (flow.tab > 0 ? -1 : 1) * flow.width; to: 0
                        }
                    }
                }
            }
        }
    }

    Component {
        id: column
        ListView {
            objectName: "examColumn"
            spacing: 8
            clip: true
            model: list.catalogue && list.catalogue.hasExams ? list.shown : [null, null, null]
            delegate: ExamCardMobile {
                required property var modelData
                width: ListView.view.width
                exam: modelData
                skeleton: !!list.catalogue && list.catalogue.status === ResponseStatus.LOADING
                onTapped: list.open(modelData.index)
            }
            footer: ColumnLayout {
                width: ListView.view ? ListView.view.width : 0
                visible: !!list.catalogue && list.catalogue.status === ResponseStatus.ERROR
                Label { Layout.alignment: Qt.AlignHCenter; text: list.catalogue ? list.catalogue.error : ""; textFormat: Text.PlainText; wrapMode: Text.Wrap }
                Button { Layout.alignment: Qt.AlignHCenter; text: "تلاش دوباره"; onClicked: list.catalogue.reload() }
            }
        }
    }

    ExamDetailsSheet { id: sheet; parent: Overlay.overlay }
}
