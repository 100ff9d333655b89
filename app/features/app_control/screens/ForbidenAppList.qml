import QtQuick
import Exam

PlaceholderPage {
    screenName: "ForbidenAppList"
}
