import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Exam
import Exam.Util

// The narrow live exam: 40 drawn questions against the exam's time limit.
Page {
    id: page
    objectName: "examQuestionMobile"
    property Router router

    ExamWatch { id: exams }
    ExamUserWatch { id: user }

    NarrowExamSession {
        id: session
        onEndDialogRequested: endDialog.open()
    }

    Component.onCompleted: {
        const u = user.notifier
        const exam = exams.notifier ? exams.notifier.selectedExam : null
        session.open(u && u.loaded ? u.id : undefined, exam && exam.hasDuration ? exam.duration : undefined)
    }
    Component.onDestruction: session.leave()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        visible: !session.timeOver

        RowLayout {
            Layout.fillWidth: true
            Label { objectName: "progressText"; text: I18n.number(session.position + 1) + " / " + I18n.number(session.count) }
            Rectangle { width: 24; height: 2; color: Theme.dividerColor }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "remainingChip"
                text: "زمان باقیمانده: " + I18n.digits(session.remainingText)
                padding: 6
                background: Rectangle { radius: 12; color: Theme.colors.secondaryContainer }
            }
        }
        ProgressBar { Layout.fillWidth: true; implicitHeight: 8; from: 0; to: 1; value: session.progress }
        QuestionBody {
            Layout.fillWidth: true
            session: session
            gapAlways: true
            onSubmitRequested: session.submitExam()
        }
        Item { Layout.fillHeight: true }
    }

    ColumnLayout {
        anchors.centerIn: parent
        visible: session.timeOver
        BusyIndicator { running: session.timeOver; Layout.alignment: Qt.AlignHCenter }
        Label { text: "زمان آزمون به پایان رسید" }
    }

    Dialog {
        id: endDialog
        objectName: "endDialog"
        title: "آزمون به پایان رسید"
        modal: true
        width: Math.min(420, page.width - 32)
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: Overlay.overlay
        // Until the service has the score the examinee is told so; the
        // page may still be left, the score goes on without it. A score the
        // service refused goes no further, and the examinee is told that too.
        Label {
            objectName: "reportStatus"
            readonly property bool troubled: session.reportState === NarrowExamSession.Failed
                                             || session.reportState === NarrowExamSession.Refused
            visible: session.reportState !== NarrowExamSession.Idle
            text: session.reportState === NarrowExamSession.Accepted ? I18n.t("examResult.accepted")
                : session.reportState === NarrowExamSession.Failed ? I18n.t("examResult.notYetArrived")
                : session.reportState === NarrowExamSession.Refused ? I18n.t("examResult.refused")
                : I18n.t("examResult.sending")
            color: troubled ? Theme.colors.error : Theme.colors.onSurface
            width: parent.width
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            Button {
                objectName: "confirmButton"
                text: "تایید"
                flat: true
                onClicked: endDialog.accept()
            }
        }
        onAccepted: session.finish()
    }
}
