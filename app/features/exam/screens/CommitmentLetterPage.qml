import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Exam
import Exam.Util

// The narrow letter: its button is enabled once the letter has been read to
// within 50 pixels of its end, or at once when it fits without scrolling.
Page {
    id: page
    objectName: "commitmentLetterMobile"
    property Router router
    property bool readToEnd: false

    function checkRead() {
        if (readToEnd || list.height <= 0)
            return
        const maxExtent = Math.max(0, list.contentHeight - list.height)
        if (maxExtent <= 0 || list.contentY > maxExtent - 50)
            readToEnd = true
    }

    header: Label {
        text: "من با نصب واستفاده از این اپلیکیشن، بدینوسیله اعلام میکنم که:"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        padding: 12
    }

    Flickable {
        id: list
        objectName: "commitmentList"
        anchors.fill: parent
        anchors.margins: 12
        clip: true
        contentWidth: width
        contentHeight: clauses.implicitHeight
        onContentYChanged: page.checkRead()
        onContentHeightChanged: page.checkRead()
        onHeightChanged: page.checkRead()
        CommitmentClauses {
            id: clauses
            width: list.width
            transform: Translate { id: slide; y: 50 }
        }
        ScrollBar.vertical: ScrollBar {}
    }
    NumberAnimation { target: slide; property: "y"; from: 50; to: 0; duration: 500; easing.type: Easing.InOutQuad; running: true }

    footer: ColumnLayout {
        MenuSeparator { Layout.fillWidth: true }
        Button {
            id: commitmentButton
            objectName: "commitmentButton"
            Layout.fillWidth: true
            Layout.margins: 8
            text: "تعهدنامه را تایید و ادامه میدهم"
            enabled: page.readToEnd
            highlighted: true
            contentItem: IconText {
                iconName: "check"
                text: commitmentButton.text
                font: commitmentButton.font
                color: commitmentButton.enabled ? Theme.colors.onPrimary : Theme.colors.onSurfaceVariant
            }
            onClicked: {
                const hooks = hooksWatch.notifier
                if (hooks) hooks.nextRouterManage()
            }
        }
    }
    ExamSessionHooksWatch { id: hooksWatch }
}
