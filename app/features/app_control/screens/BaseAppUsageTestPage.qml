import QtQuick
import Exam

PlaceholderPage {
    screenName: "BaseAppUsageTestPage"
}
