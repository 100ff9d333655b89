import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Exam

ExamScreenCard {
    id: page
    objectName: "examQuestionDesktop"
    DesktopExamSession { id: session }
    title: "امتحان - سوال " + (session.position + 1) + "/" + session.count

    ColumnLayout {
        anchors.fill: parent
        ProgressBar { Layout.fillWidth: true; from: 0; to: 1; value: session.progress }
        QuestionBody {
            Layout.fillWidth: true
            session: session
            raisedQuestion: true
            onSubmitRequested: {
                const result = session.submitExam()
                resultDialog.text = "شما " + result.correct + " از " + result.total
                        + " سوال را درست پاسخ دادید!\nنمره: " + result.score + "%"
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
