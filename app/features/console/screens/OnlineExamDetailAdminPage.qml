import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.Widgets
import Exam.Console

// The proctor console of the selected exam: a tile per examinee of the
// exam's group and, once one is selected, the side pane about them. Opening
// the page connects the exam's live reports and loads the group's users.
Item {
    id: page
    objectName: "onlineExamDetailAdminPage"
    property Router router
    property string routeName
    readonly property string screenName: "OnlineExamDetailAdminPage"

    ExamineeGridWatch { id: watch }
    readonly property ExamineeGrid grid: watch.notifier
    readonly property bool paneShown: grid !== null && grid.hasSelection

    Timer { interval: 0; running: true; onTriggered: if (page.grid) page.grid.open() }

    // The examinees' card alone, or the pane about the selected examinee
    // (six parts of the width) growing in beside it (four parts).
    DesktopChilds {
        id: panes
        objectName: "consolePanes"
        anchors.fill: parent
        anchors.margins: 16
        // Both cards round their own corners over the home frame's gradient.
        surroundColor: "transparent"
        mainCard: examineesCard
        sideCard: page.paneShown ? examineePane : null
    }

    // The frame makes the cards from these components; they reach this
    // file's ids by name, which qmllint cannot know without the pragma (a
    // bound component cannot be made in another file's Loader).
    // qmllint disable unqualified
    Component {
        id: examineesCard

        ScreenCard {
            objectName: "examineesCard"
            router: page.router
            showBack: true
            innerMargin: 8
            title: "آزمون دهندگان (" + (page.grid ? page.grid.examTitle : "") + ")"

            ColumnLayout {
                anchors.fill: parent
                spacing: 10

                // Takes text; the grid shows every examinee whatever it holds.
                SearchField {
                    objectName: "examineeSearch"
                    Layout.fillWidth: true
                    iconInset: 12
                }

                // The group's users did not load: said above whatever tiles
                // an earlier load left.
                LoadFailure {
                    objectName: "examineesFailure"
                    Layout.fillWidth: true
                    visible: !!page.grid && page.grid.loadError.length > 0
                    title: I18n.t("console.examineesLoadFailed")
                    error: page.grid ? page.grid.loadError : ""
                    onRetry: page.grid.retry()
                }

                GridView {
                    id: tiles
                    objectName: "examineeGrid"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: page.grid ? page.grid.examinees : null
                    readonly property int columns: page.grid ? page.grid.columns(width, page.paneShown) : 1
                    cellWidth: width / columns
                    cellHeight: 86
                    // A scroll step brings a row of tiles into view: reusing
                    // the rows that left it costs new roles, not new items.
                    reuseItems: true

                    delegate: ExamManagmentCard {
                        width: tiles.cellWidth
                        height: tiles.cellHeight
                        onActivated: index => { if (page.grid) page.grid.select(index) }
                    }
                }
            }
        }
    }

    Component {
        id: examineePane

        Frame {
            objectName: "examineePane"
            padding: 8
            background: Rectangle { color: Theme.colors.surfaceContainerLowest; radius: Theme.shapes.cardRadius }

            ColumnLayout {
                anchors.fill: parent
                spacing: 8
                Label {
                    objectName: "examineePaneName"
                    Layout.fillWidth: true
                    text: page.grid ? page.grid.selectedName : ""
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                }
                // A pane narrower than its room column and a readable
                // security column scrolls sideways instead of squeezing them.
                Flickable {
                    id: paneScroll
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    readonly property int narrowest: 640
                    contentWidth: Math.max(width, narrowest)
                    // Right to left, the pane starts at its right end, where
                    // the room column is.
                    function showStart() {
                        if (LayoutMirroring.enabled)
                            contentX = Math.max(0, contentWidth - width)
                    }
                    onContentWidthChanged: showStart()
                    onWidthChanged: showStart()
                    contentHeight: height
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    interactive: contentWidth > width
                    clip: true
                    ScrollBar.horizontal: ScrollBar { policy: paneScroll.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

                    DetailExamSecurity {
                        width: paneScroll.contentWidth
                        height: paneScroll.contentHeight
                    }
                }
            }
        }
    }
}
