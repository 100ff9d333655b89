import QtQuick
import Exam

PlaceholderPage {
    screenName: "BasePreStartExamWarningPage"
}
