import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Util
import Exam.Widgets
import Exam.Camera

// The camera and microphone page: both permissions, then on to the face page.
ScreenCard {
    id: page
    objectName: "verifyDesktop"
    title: "احراز هویت با دسکتاپ"
    subtitle: "دسترسی دوربین و میکروفن خود را فعال کنید"
    showBack: true

    DevicePermissionsModel {
        id: permissions
        onMessage: (text, offersSettings, durationMs) => snack.showFor(text, offersSettings, durationMs)
    }
    Component.onCompleted: permissions.load()
    MicrophoneLevelWatch { id: microphone }

    component DeviceRow: Frame {
        id: row
        property string title
        property string iconName
        property int status
        property bool present
        property bool serviceAvailable
        signal tapped()

        Layout.preferredWidth: 420
        Layout.alignment: Qt.AlignHCenter
        RowLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                text: row.title
                font.pixelSize: 18
            }
            Icon {
                objectName: "statusIcon"
                property string look: !row.serviceAvailable ? "unavailable"
                    : !row.present ? "absent"
                    : row.status === PermissionStatus.Granted ? "granted"
                    : row.status === PermissionStatus.PermanentlyDenied ? "blocked" : "ask"
                name: look === "unavailable" ? "info"
                    : look === "absent" ? row.iconName + "_off"
                    : look === "granted" ? "check_circle"
                    : look === "blocked" ? "block" : "arrow_forward"
                mirrorInRtl: look === "ask"
                color: look === "unavailable" ? Theme.featureColors.orangeColor
                    : look === "absent" ? Theme.colors.outline
                    : look === "granted" ? Theme.featureColors.greenColor
                    : look === "blocked" ? Theme.colors.error : Theme.colors.onSurface
            }
        }
        TapHandler { onTapped: row.tapped() }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth
        ColumnLayout {
            width: parent.width
            spacing: 16

            DeviceRow {
                objectName: "cameraRow"
                title: "فعال سازی دوربین"
                iconName: "videocam"
                status: permissions.cameraStatus
                present: permissions.cameraPresent
                serviceAvailable: permissions.serviceAvailable
                onTapped: permissions.request(PermissionStatus.Camera)
            }
            DeviceRow {
                objectName: "microphoneRow"
                title: "فعال سازی میکورفن"
                iconName: "mic"
                status: permissions.microphoneStatus
                present: permissions.microphonePresent
                serviceAvailable: permissions.serviceAvailable
                onTapped: permissions.request(PermissionStatus.Microphone)
            }
            // What the microphone hears, live.
            ProgressBar {
                objectName: "microphoneLevel"
                Layout.preferredWidth: 420
                Layout.alignment: Qt.AlignHCenter
                visible: permissions.microphonePresent
                value: microphone.notifier ? microphone.notifier.level : 0
            }
            Button {
                id: continueButton
                objectName: "continueButton"
                Layout.alignment: Qt.AlignHCenter
                text: "ادامه"
                highlighted: true
                enabled: permissions.canContinue
                contentItem: IconText {
                    iconName: "verified_user"
                    text: continueButton.text
                    font: continueButton.font
                    color: continueButton.enabled ? Theme.colors.onPrimary : Theme.colors.onSurfaceVariant
                }
                onClicked: if (page.router) page.router.pushNamed("/verifyfaceDesktopRoute")
            }
            WarningCard {
                Layout.fillWidth: true
                text: "برای احراز هویت به میکرفن و دوربین نیاز است"
            }
            WarningCard {
                objectName: "unavailableWarning"
                Layout.fillWidth: true
                visible: !permissions.serviceAvailable
                text: "افزونهٔ مجوزها در این پلتفرم در دسترس نیست. مجوزها را از تنظیمات سیستم فعال کنید یا برنامه را برای پلتفرم پشتیبانیشده اجرا کنید."
            }
        }
    }

    SnackBar {
        id: snack
        objectName: "snackBar"
        property bool offersSettings: false
        function showFor(text: string, settings: bool, durationMs: int) {
            offersSettings = settings
            timeout = durationMs
            show(text)
        }
        actionText: offersSettings ? "تنظیمات" : ""
        onActionTriggered: {
            permissions.openSettings()
            close()
        }
    }
}
