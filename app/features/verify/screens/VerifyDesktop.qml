import QtQuick
import Exam

PlaceholderPage {
    screenName: "VerifyDesktop"
}
