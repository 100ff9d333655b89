import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Exam
import Exam.Util

// The narrow exam detail: four confirmations, the button needs all four.
Page {
    id: page
    objectName: "examDetailMobile"
    property var router
    property bool examConfirmed: false
    property bool candidateConfirmed: false
    property bool environmentConfirmed: false
    property bool programsClosed: false

    ExamWatch { id: exams }
    ExamUserWatch { id: user }
    ExamSessionHooksWatch { id: hooks }
    readonly property var exam: exams.notifier ? exams.notifier.selectedExam : ({})
    readonly property var templates: user.notifier ? user.notifier.faceTemplates : undefined
    readonly property bool hasTemplates: Array.isArray(templates) && templates.length > 0
    // No templates once the load has answered: the warning, not a spinner.
    readonly property bool noTemplates: Array.isArray(templates) && templates.length === 0

    // Asks for the templates once the page is in place; the timer goes with the page.
    Timer {
        interval: 0
        running: true
        onTriggered: if (user.notifier) user.notifier.getMyFaceEmbeddings()
    }

    header: Label {
        text: "برای ادامه موارد زیر را بررسی  و تایید کنید."
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        padding: 12
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth
        ColumnLayout {
            width: parent.width
            spacing: 8
            transform: Translate { id: slide; y: 50 }

            Frame {
                Layout.fillWidth: true
                RowLayout {
                    anchors.fill: parent
                    Label { text: "ⓘ" }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Label { text: "نام آزمون: " + (page.exam.title !== undefined ? page.exam.title : ""); textFormat: Text.PlainText; wrapMode: Text.Wrap; Layout.fillWidth: true }
                        Label { text: "مدت زمان: " + (page.exam.duration !== undefined && page.exam.duration !== null ? page.exam.duration : "-") + " دقیقه" }
                        Label { objectName: "questionCountText"; text: ((page.exam.questionCount !== undefined && page.exam.questionCount >= 0) ? page.exam.questionCount : 0) + " سوال" }
                    }
                    CheckBox { objectName: "examCheck"; checked: page.examConfirmed; onToggled: page.examConfirmed = checked }
                }
            }

            Loader {
                Layout.fillWidth: true
                sourceComponent: !user.notifier || (!user.notifier.loaded && !user.notifier.failed) ? spinner
                                 : user.notifier.failed ? profileFailed : candidate
            }

            Frame {
                Layout.fillWidth: true
                RowLayout {
                    anchors.fill: parent
                    Label { text: "▦" }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Label { text: "تایید محیط آزمون"; font.bold: true }
                        Label { text: "محیط آزمون مطابق  با شرایط است" }
                    }
                    CheckBox { objectName: "environmentCheck"; checked: page.environmentConfirmed; onToggled: page.environmentConfirmed = checked }
                }
            }
            Frame {
                Layout.fillWidth: true
                RowLayout {
                    anchors.fill: parent
                    Label { text: "⊘" }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Label { text: "تایید بسته بودن سایر برنامهها"; font.bold: true }
                        Label { text: "لطفا اطمینان حاصل کنید که سایر برنامهها بسته شدهاند"; wrapMode: Text.Wrap; Layout.fillWidth: true }
                    }
                    CheckBox { objectName: "programsCheck"; checked: page.programsClosed; onToggled: page.programsClosed = checked }
                }
            }
        }
    }
    NumberAnimation { target: slide; property: "y"; from: 50; to: 0; duration: 500; easing.type: Easing.InOutQuad; running: true }

    Component { id: spinner; BusyIndicator { running: true } }
    Component { id: profileFailed; Label { text: "خطا در دریافت اطلاعات کاربر"; horizontalAlignment: Text.AlignHCenter } }
    Component {
        id: candidate
        Frame {
            ColumnLayout {
                anchors.fill: parent
                RowLayout {
                    Layout.fillWidth: true
                    Rectangle {
                        width: 60; height: 60; radius: 30; clip: true
                        color: Theme.colors.surfaceContainerHigh
                        StoredImage { id: avatar; attachmentId: page.hasTemplates && page.templates[0].imageId ? page.templates[0].imageId : "" }
                        Image { anchors.fill: parent; source: avatar.source; fillMode: Image.PreserveAspectCrop; visible: avatar.source.toString().length > 0 }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Label { text: "نام داوطلب: " + user.notifier.fullName; textFormat: Text.PlainText }
                        Label { text: "کد ملی: " + user.notifier.identifier; textFormat: Text.PlainText }
                    }
                    CheckBox {
                        objectName: "candidateCheck"
                        checked: page.candidateConfirmed
                        palette.windowText: page.hasTemplates ? Theme.colors.onSurface : Theme.colors.error
                        onToggled: {
                            if (page.hasTemplates) {
                                page.candidateConfirmed = checked
                            } else {
                                checked = page.candidateConfirmed
                                snack.show("امکان تایید کاربر وجود ندارد.")
                            }
                        }
                    }
                }
                Label { text: "تصاویر مربوط به داوطلب برای احراز هویت" }
                ListView {
                    visible: page.hasTemplates
                    Layout.fillWidth: true
                    implicitHeight: 100
                    orientation: ListView.Horizontal
                    spacing: 8
                    model: page.hasTemplates ? page.templates : []
                    delegate: Rectangle {
                        required property var modelData
                        width: 100; height: 100; radius: 8
                        color: crop.failed ? "#ffdddd" : "#dddddd"
                        StoredImage { id: crop; attachmentId: modelData.cropImageId ? modelData.cropImageId : "" }
                        Image { anchors.fill: parent; source: crop.source; fillMode: Image.PreserveAspectCrop }
                        Label { anchors.centerIn: parent; visible: crop.failed; text: "✖"; color: Theme.colors.error }
                    }
                }
                BusyIndicator { visible: !Array.isArray(page.templates); running: visible; Layout.alignment: Qt.AlignHCenter }
                ExamWarning {
                    objectName: "noImagesWarning"
                    visible: page.noTemplates
                    Layout.fillWidth: true
                    text: "تصویری برای احراز هویت وجود ندارد. لطفا با مسئول آزمون تماس بگیرید"
                    trailing: Component { Button { text: "تماس"; highlighted: true } }
                }
            }
        }
    }

    footer: ColumnLayout {
        MenuSeparator { Layout.fillWidth: true }
        Button {
            objectName: "nextButton"
            Layout.fillWidth: true
            Layout.margins: 8
            text: "✔ " + I18n.t("next")
            highlighted: true
            enabled: page.examConfirmed && page.candidateConfirmed && page.environmentConfirmed && page.programsClosed
            onClicked: if (hooks.notifier) hooks.notifier.nextRouterManage()
        }
    }

    ToolTip {
        id: snack
        objectName: "snackBar"
        property string message
        function show(text) { message = text; snack.text = text; snack.open() }
        timeout: 3000
        x: (page.width - width) / 2
        y: page.height - height - 80
    }
}
