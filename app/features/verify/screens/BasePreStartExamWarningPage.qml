import QtQuick
import Exam.Shared

PlaceholderPage {
    screenName: "BasePreStartExamWarningPage"
}
