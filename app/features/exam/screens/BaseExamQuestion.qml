import QtQuick
import Exam

PlaceholderPage {
    screenName: "BaseExamQuestion"
}
