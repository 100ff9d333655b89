import QtQuick
import Exam.Core
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Exam

ExamScreenCard {
    id: page
    objectName: "examQuestionDesktop"
    DesktopExamSession { id: session }
    title: "امتحان - سوال " + I18n.number(session.position + 1) + "/" + I18n.number(session.count)

    ColumnLayout {
        anchors.fill: parent
        ProgressBar { Layout.fillWidth: true; from: 0; to: 1; value: session.progress }
        QuestionBody {
            Layout.fillWidth: true
            session: session
            raisedQuestion: true
            onSubmitRequested: {
                const result = session.submitExam()
                resultDialog.text = "شما " + I18n.number(result.correct) + " از " + I18n.number(result.total)
                        + " سوال را درست پاسخ دادید!\nنمره: " + I18n.percent(result.score)
                resultDialog.open()
            }
        }
        Item { Layout.fillHeight: true }
    }

    Dialog {
        id: resultDialog
        objectName: "resultDialog"
        property string text
        title: "نتایج امتحان"
        modal: true
        width: Math.min(420, page.width - 32)
        anchors.centerIn: Overlay.overlay
        Label { objectName: "resultText"; width: parent.width; wrapMode: Text.Wrap; text: resultDialog.text }
        footer: DialogButtonBox {
            Button {
                objectName: "confirmButton"
                text: "تایید"
                flat: true
                onClicked: resultDialog.accept()
            }
        }
        onAccepted: if (page.router) page.router.pop()
    }
}
