import QtQuick
import Exam

PlaceholderPage {
    screenName: "VerifyFaceDesktop"
}
