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
    property Router router
    property bool examConfirmed: false
    property bool candidateConfirmed: false
    property bool environmentConfirmed: false
    property bool programsClosed: false

    ExamWatch { id: exams }
    ExamUserWatch { id: user }
    ExamSessionHooksWatch { id: hooks }
    readonly property examRow exam: exams.notifier ? exams.notifier.selectedExam : blank
    property examRow blank
    readonly property var templates: user.notifier ? user.notifier.faceTemplates : undefined
    readonly property bool hasTemplates: Array.isArray(templates) && templates.length > 0
    readonly property bool profileLoaded: !!user.notifier && user.notifier.loaded && !user.notifier.failed
    readonly property bool profileFailed: !!user.notifier && user.notifier.failed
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
                    Icon { name: "info" }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Label { text: "نام آزمون: " + page.exam.title; textFormat: Text.PlainText; wrapMode: Text.Wrap; Layout.fillWidth: true }
                        Label { objectName: "durationText"; text: "مدت زمان: " + (page.exam.hasDuration ? I18n.number(page.exam.duration) : "-") + " دقیقه" }
                        Label { objectName: "questionCountText"; text: I18n.number(page.exam.questionCount >= 0 ? page.exam.questionCount : 0) + " سوال" }
                    }
                    CheckBox { objectName: "examCheck"; checked: page.examConfirmed; onToggled: page.examConfirmed = checked }
                }
            }

            // The profile: a spinner while it loads, a failure, or the candidate.
            BusyIndicator {
                Layout.fillWidth: true
                visible: !page.profileLoaded && !page.profileFailed
                running: visible
            }
            Label {
                Layout.fillWidth: true
                visible: page.profileFailed
                text: "خطا در دریافت اطلاعات کاربر"
                horizontalAlignment: Text.AlignHCenter
            }
            // The candidate: a header with the checkbox, over their face
            // pictures; a press on the header folds the pictures away or
            // brings them back.
            Frame {
                id: candidateCard
                objectName: "candidateCard"
                property bool expanded: true
                Layout.fillWidth: true
                visible: page.profileLoaded
                ColumnLayout {
                    anchors.fill: parent
                    Item {
                        objectName: "candidateHeader"
                        Layout.fillWidth: true
                        implicitHeight: headerRow.implicitHeight
                        // Beneath the header's parts: the checkbox answers for itself.
                        MouseArea {
                            objectName: "candidateFold"
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            Accessible.role: Accessible.Button
                            Accessible.name: "نام داوطلب: " + (user.notifier ? user.notifier.fullName : "")
                            onClicked: candidateCard.expanded = !candidateCard.expanded
                        }
                        RowLayout {
                            id: headerRow
                            anchors.fill: parent
                            Rectangle {
                                width: 60; height: 60; radius: 30; clip: true
                                color: Theme.colors.surfaceContainerHigh
                                StoredImage { id: avatar; attachmentId: page.hasTemplates && page.templates[0].imageId ? page.templates[0].imageId : "" }
                                Image { anchors.fill: parent; source: avatar.source; fillMode: Image.PreserveAspectCrop; visible: String(avatar.source).length > 0 }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                Label { text: "نام داوطلب: " + (user.notifier ? user.notifier.fullName : ""); textFormat: Text.PlainText }
                                Label { text: "کد ملی: " + (user.notifier ? I18n.digits(user.notifier.identifier) : ""); textFormat: Text.PlainText }
                            }
                            Icon {
                                name: "expand_more"
                                rotation: candidateCard.expanded ? 180 : 0
                                Behavior on rotation { NumberAnimation { duration: 200 } }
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
                    }
                    // The pictures, folded to no height and back.
                    Item {
                        objectName: "candidateDetails"
                        Layout.fillWidth: true
                        Layout.preferredHeight: candidateCard.expanded ? details.implicitHeight : 0
                        Behavior on Layout.preferredHeight { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                        clip: true
                        visible: Layout.preferredHeight > 0
                        ColumnLayout {
                            id: details
                            width: parent.width
                            Label { text: "تصاویر مربوط به داوطلب برای احراز هویت" }
                            ListView {
                                visible: page.hasTemplates
                                Layout.fillWidth: true
                                implicitHeight: 100
                                orientation: ListView.Horizontal
                                spacing: 8
                                model: page.hasTemplates ? page.templates : []
                                delegate: Rectangle {
                                    id: template
                                    required property var modelData
                                    width: 100; height: 100; radius: 8
                                    color: crop.failed ? "#ffdddd" : "#dddddd"
                                    StoredImage { id: crop; attachmentId: template.modelData.cropImageId ? template.modelData.cropImageId : "" }
                                    Image { anchors.fill: parent; source: crop.source; fillMode: Image.PreserveAspectCrop }
                                    Icon { anchors.centerIn: parent; visible: crop.failed; name: "error"; color: Theme.colors.error }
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
            }

            Frame {
                Layout.fillWidth: true
                RowLayout {
                    anchors.fill: parent
                    Icon { name: "grid_view" }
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
                    Icon { name: "block" }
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

    footer: ColumnLayout {
        MenuSeparator { Layout.fillWidth: true }
        Button {
            id: nextButton
            objectName: "nextButton"
            Layout.fillWidth: true
            Layout.margins: 8
            text: I18n.t("next")
            highlighted: true
            contentItem: IconText {
                iconName: "verified_user"
                text: I18n.t("next")
                font: nextButton.font
                color: nextButton.enabled ? Theme.colors.onPrimary : Theme.colors.onSurfaceVariant
            }
            enabled: page.examConfirmed && page.candidateConfirmed && page.environmentConfirmed && page.programsClosed
            onClicked: if (hooks.notifier) hooks.notifier.nextRouterManage()
        }
    }

    SnackBar {
        id: snack
        objectName: "snackBar"
    }
}
