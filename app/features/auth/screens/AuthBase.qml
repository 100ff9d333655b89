import QtQuick
import Exam.Auth
import Exam.Core
import Exam.Util

// The sign-in frame: the wide page when the window is wider than tall, the
// narrow page otherwise, around the form of the current sign-in route; and
// the failure snack bar.
Item {
    id: frame

    property string screenName: "AuthBase"
    property Router router
    property string routeName
    property routePage page

    readonly property bool landscape: width > height

    AuthBaseModel {
        id: model
        onFailure: message => snackBar.show(message)
    }

    // Wide page.
    Rectangle {
        id: desktopPage
        objectName: "authPageDesktop"
        anchors.fill: parent
        opacity: frame.landscape ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 500 } }
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.colors.surfaceContainerLowest }
            GradientStop { position: 1; color: Theme.colors.primaryContainer }
        }

        LogoRow {
            id: desktopLogo
            anchors.top: parent.top
            anchors.topMargin: 24
            anchors.horizontalCenter: parent.horizontalCenter
            tint: Theme.colors.primary
            logoSize: 40
            textHeight: 30
        }

        Rectangle {
            id: card
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, frame.width > 500 ? 800 : parent.width)
            height: Math.min(parent.height - desktopLogo.height - 80, frame.width > 500 ? 500 : parent.height)
            radius: Theme.shapes.cardRadius
            color: Theme.colors.surface

            Column {
                id: titles
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 24
                spacing: 8

                Text {
                    width: parent.width
                    text: "وارد آزمون شوید"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font.family: Theme.textFontFamily
                    font.pixelSize: 40
                    font.bold: true
                    color: Theme.colors.onSurface
                }
                Text {
                    width: parent.width
                    text: "اطلاعات خود را  برای ورود وارد کنید"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font.family: Theme.textFontFamily
                    font.pixelSize: 20
                    color: Theme.colors.onSurfaceVariant
                }
            }
            FrameContent {
                objectName: "desktopFormHost"
                anchors.top: titles.bottom
                anchors.topMargin: 40
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 24
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width - 48, 500)
                active: frame.landscape
                page: frame.page
                router: frame.router
            }
        }
    }

    // Narrow page.
    Rectangle {
        id: mobilePage
        objectName: "authPageMobile"
        anchors.fill: parent
        color: Theme.colors.surface
        opacity: frame.landscape ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 500 } }

        LogoRow {
            id: mobileLogo
            anchors.top: parent.top
            anchors.topMargin: 40
            anchors.horizontalCenter: parent.horizontalCenter
            tint: Theme.colors.primary
            logoSize: 40
            textHeight: 30
        }
        FrameContent {
            objectName: "mobileFormHost"
            anchors.top: mobileLogo.bottom
            anchors.topMargin: 20
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            active: !frame.landscape
            page: frame.page
            router: frame.router
        }
    }

    // Failure snack bar: " خطا" over the message, in the error colour;
    // a horizontal swipe dismisses it.
    SnackBar {
        id: snackBar
        objectName: "failureSnackBar"
        title: "خطا"
        error: true
    }
}
