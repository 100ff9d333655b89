#include "LayoutCheck.h"

#include "TestSupport.h"
#include "Wait.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

namespace exam::testing {

namespace {

// Rounding of fractional layouts.
constexpr double tolerance = 1.0;

QString describe(const QQuickItem *item)
{
    const QString name = item->objectName();
    QString type = QString::fromLatin1(item->metaObject()->className());
    type = type.left(type.indexOf(u"_QML"));
    return name.isEmpty() ? type : QStringLiteral("%1 \"%2\"").arg(type, name);
}

QString rectText(const QRectF &rect)
{
    return QStringLiteral("%1x%2 at (%3, %4)")
        .arg(rect.width(), 0, 'f', 0)
        .arg(rect.height(), 0, 'f', 0)
        .arg(rect.x(), 0, 'f', 0)
        .arg(rect.y(), 0, 'f', 0);
}

QRectF drawnRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

bool inside(const QRectF &rect, const QRectF &bounds)
{
    return rect.left() >= bounds.left() - tolerance && rect.top() >= bounds.top() - tolerance
           && rect.right() <= bounds.right() + tolerance && rect.bottom() <= bounds.bottom() + tolerance;
}

void checkMainContent(QQuickWindow &window, const MainContent &main, QStringList &faults)
{
    const QList<QQuickItem *> found = shownItems(window.contentItem(), main.name);
    if (found.isEmpty()) {
        faults << QStringLiteral("main content \"%1\" is not shown").arg(main.name);
        return;
    }
    const QRectF bounds(0, 0, window.width(), window.height());
    const QRectF rect = drawnRect(found.first());
    if (!inside(rect, bounds))
        faults << QStringLiteral("main content \"%1\" (%2) reaches outside the %3x%4 window")
                      .arg(main.name, rectText(rect))
                      .arg(window.width())
                      .arg(window.height());
    const QRectF seen = rect.intersected(bounds);
    if (seen.width() < main.minWidthShare * bounds.width() || seen.height() < main.minHeightShare * bounds.height())
        faults << QStringLiteral("main content \"%1\" is drawn %2 in a %3x%4 window, less than %5% of its width "
                                 "or %6% of its height")
                      .arg(main.name, rectText(rect))
                      .arg(window.width())
                      .arg(window.height())
                      .arg(qRound(main.minWidthShare * 100))
                      .arg(qRound(main.minHeightShare * 100));
}

bool drawn(const QQuickItem *item)
{
    return item->isVisible() && item->opacity() > 0;
}

// Where the controls' backgrounds are drawn, in the order of the items.
void collectBackgrounds(QQuickItem *item, QList<QRectF> &rects)
{
    if (!drawn(item))
        return;
    if (item->inherits("QQuickControl")) {
        auto *background = item->property("background").value<QQuickItem *>();
        if (background && drawn(background))
            rects.append(drawnRect(background));
    }
    for (QQuickItem *child : item->childItems())
        collectBackgrounds(child, rects);
}

QQuickItem *rootOf(QQuickWindow &window)
{
    // The root item holds the content and the popups' overlay.
    return window.contentItem()->parentItem() ? window.contentItem()->parentItem() : window.contentItem();
}

// Waits while the main content or a control moves: pages slide in, grids
// settle, dialogs and sheets grow or slide into place. Done when all of it
// is drawn at the same place on a few frames running (or after many frames,
// when something never stops: the check then measures it as it is).
void waitUntilStill(QQuickWindow &window, const QString &name)
{
    constexpr int stillFrames = 3;
    constexpr int mostFrames = 300;
    constexpr qint64 animationStepMs = 20;
    QList<QRectF> last;
    int still = 0;
    for (int frame = 0; frame < mostFrames && still < stillFrames; ++frame) {
        const QList<QQuickItem *> found = shownItems(window.contentItem(), name);
        QList<QRectF> now{found.isEmpty() ? QRectF() : drawnRect(found.first())};
        collectBackgrounds(rootOf(window), now);
        still = now == last ? still + 1 : 0;
        last = now;
        // A frame and at least one animation step apart: a window can
        // draw several frames between two steps of a running animation,
        // which would look still.
        QElapsedTimer sampled;
        sampled.start();
        if (!nextFrames(window, 1) || !waitUntil([&] { return sampled.elapsed() >= animationStepMs; }))
            return;
    }
}

void checkControls(QQuickItem *item, const QRectF &bounds, QStringList &faults)
{
    if (!drawn(item))
        return;
    if (item->inherits("QQuickControl")) {
        auto *background = item->property("background").value<QQuickItem *>();
        if (background && drawn(background) && background->implicitHeight() > 0) {
            const QRectF rect = drawnRect(background);
            if (rect.intersects(bounds) && rect.height() < background->implicitHeight() - tolerance)
                faults << QStringLiteral("%1 is drawn %2 high (%3), lower than its %4 px")
                              .arg(describe(item))
                              .arg(rect.height(), 0, 'f', 0)
                              .arg(rectText(rect))
                              .arg(background->implicitHeight());
        }
    }
    for (QQuickItem *child : item->childItems())
        checkControls(child, bounds, faults);
}

} // namespace

bool nextFrames(QQuickWindow &window, int frames)
{
    int drawnFrames = 0;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (++drawnFrames < frames)
            window.update();
    });
    window.update();
    const bool done = waitUntil([&] { return drawnFrames >= frames; });
    QObject::disconnect(connection);
    return done;
}

bool showAt(QQuickWindow &window, QSize size)
{
    window.resize(size);
    // Two frames after the resize: the first lays the items out (layouts
    // polish before they draw), the second draws what that settled.
    return waitUntil([&] { return window.size() == size; }) && nextFrames(window, 2);
}

QStringList layoutFaults(QQuickWindow &window, const MainContent &main)
{
    waitUntilStill(window, main.name);
    QStringList faults;
    checkMainContent(window, main, faults);
    checkControls(rootOf(window), QRectF(0, 0, window.width(), window.height()), faults);
    return faults;
}

::testing::AssertionResult layoutFits(QQuickWindow &window, const MainContent &main)
{
    const QStringList faults = layoutFaults(window, main);
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << QStringLiteral("in a %1x%2 window:\n  ").arg(window.width()).arg(window.height()).toStdString()
           << faults.join(u"\n  ").toStdString();
}

} // namespace exam::testing
