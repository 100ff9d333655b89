import QtQuick
import Exam

PlaceholderPage {
    screenName: "BaseCommitmentLetterPage"
}
