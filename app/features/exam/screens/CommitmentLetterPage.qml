import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Exam
import Exam.Util

// The narrow letter: its button works once the letter has been scrolled to
// within 50 pixels of its end (and stays so), or while the whole letter fits.
// Both need the letter's laid-out height, which is known only once the first
// frame is on its way: before that the clauses have not wrapped at the
// list's width, and the letter could look short enough to count as read.
Page {
    id: page
    objectName: "commitmentLetterMobile"
    property Router router
    property bool readToEnd: false
    property bool laidOut: false
    readonly property real maxExtent: list.contentHeight - list.height
    readonly property bool fits: laidOut && list.height > 0 && maxExtent <= 0

    function checkRead() {
        if (!readToEnd && laidOut && maxExtent > 0 && list.contentY > maxExtent - 50)
            readToEnd = true
    }

    // Layouts are settled before a frame is drawn.
    Connections {
        target: page.Window.window
        enabled: !page.laidOut
        function onAfterAnimating() { page.laidOut = true }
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
            enabled: page.readToEnd || page.fits
            highlighted: true
            contentItem: IconText {
                iconName: "verified_user"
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
