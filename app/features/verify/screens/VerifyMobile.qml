import QtQuick
import Exam

PlaceholderPage {
    screenName: "VerifyMobile"
}
