// The model screens against a model service that misbehaves: what the first
// run shows and offers, and how names and digests are drawn.
#include "FirstRunFixture.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "features/media_manager/screens/ModelDownloadController.h"
#include "util/fonts/FontLoader.h"

#include <QDir>
#include <QJsonArray>
#include <QQmlComponent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

class ModelScreensTest : public FirstRunFixture
{
protected:
    void TearDown() override
    {
        screen.reset();
        FirstRunFixture::TearDown();
    }

    static void collectTexts(QQuickItem *item, QList<QQuickItem *> &out)
    {
        if (!item->isVisible())
            return;
        if (item->inherits("QQuickText"))
            out.append(item);
        for (QQuickItem *child : item->childItems())
            collectTexts(child, out);
    }

    std::unique_ptr<QObject> screen;
};

// The first run under the logo: a list with an entry Windows reserves still
// brings the other models, shows what was skipped with a retry, and the
// retry (once the service lists only what can be used) goes on to sign-in.
TEST_F(ModelScreensTest, TheFirstRunShowsWhatWasSkippedAndItsRetryGoesOn)
{
    const QJsonArray served = service.setModels({
        QJsonObject{{"name", "face.onnx"}, {"size", 40000}, {"seed", "face"}},
        QJsonObject{{"name", "voice.onnx"}, {"size", 30000}, {"seed", "voice"}},
    });
    ASSERT_EQ(served.size(), 2);
    service.addScenario({{"method", "GET"},
                         {"path", "/storage/models"},
                         {"times", 1},
                         {"status", 200},
                         {"body", QJsonArray{served[0], QJsonObject{{"name", "CON"}, {"size", 5}}, served[1]}}});
    launch();
    ASSERT_TRUE(waitUntil([&] { return find(u"modelDownloadView"_s) != nullptr; }));
    ASSERT_TRUE(
        waitUntil([&] { return env->clock->activeIntervals().contains(ModelDownloadController::downloadPauseMs); }));
    env->clock->advance(ModelDownloadController::downloadPauseMs);

    QQuickItem *retry = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (retry = find(u"modelDownloadRetry"_s)) != nullptr; }));
    QQuickItem *error = find(u"modelDownloadError"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->property("text").toString().contains(u"CON"_s));
    EXPECT_EQ(QDir(modelsDir).entryList(QDir::Files, QDir::Name), (QStringList{"face.onnx", "voice.onnx"}));
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(router->location(), u"/"_s);
    EXPECT_FALSE(QSettings().value(FirstRunPreference::key).toBool());

    ASSERT_TRUE(QMetaObject::invokeMethod(retry, "clicked"));
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("auth"); }));
    EXPECT_TRUE(QSettings().value(FirstRunPreference::key).toBool());
    EXPECT_EQ(service.requestPaths().count(u"/storage/models"_s), 2);
    EXPECT_EQ(service.requestsTo(u"/storage/models/face.onnx"_s).size(), 1);
}

// File names and digests keep their Latin digits; counts and sizes, meant
// for people, are drawn in the interface's digits.
TEST_F(ModelScreensTest, NamesAndDigestsAreDrawnWithLatinDigits)
{
    const QString wrongSha1 = u"0123456789abcdef0123456789abcdef01234567"_s;
    const QJsonArray served = service.setModels(
        {QJsonObject{{"name", "yolov8n-face-320.onnx"}, {"size", 20480}, {"seed", "face"}, {"sha1", wrongSha1}}});
    ASSERT_EQ(served.size(), 1);
    launch();
    QQmlComponent component(engine.get(),
                            QUrl(u"qrc:/qt/qml/Exam/MediaManager/screens/ModelInitializationScreen.qml"_s));
    screen.reset(component.create());
    ASSERT_NE(screen, nullptr) << component.errorString().toStdString();
    auto *page = qobject_cast<QQuickItem *>(screen.get());
    page->setParentItem(window->contentItem());
    page->setSize(QSizeF(1000, 700));

    QQuickItem *status = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        status = findVisible(page, u"modelInitStatus"_s);
        return status && !status->property("text").toString().isEmpty()
               && !status->property("text").toString().contains(
                   Translator::instance().t(u"model_init.checking_models"_s));
    }));
    // "1 model to download": a count for people, in Persian digits.
    const QString statusText = status->property("text").toString();
    EXPECT_TRUE(statusText.contains(u'\u06F1')) << statusText.toStdString();
    EXPECT_FALSE(statusText.contains(u'1')) << statusText.toStdString();

    QQuickItem *download = findVisible(page, u"modelInitDownloadButton"_s);
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(download, "clicked"));
    QQuickItem *error = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (error = findVisible(page, u"modelInitError"_s)) != nullptr; }));
    ASSERT_TRUE(error->property("text").toString().contains(wrongSha1));

    // Every text that shows the name or a digest is drawn in the face with
    // Latin digits; the size stays in the interface's.
    static const QRegularExpression hex(u"[0-9a-f]{40}"_s);
    QList<QQuickItem *> texts;
    collectTexts(page, texts);
    int named = 0;
    int sized = 0;
    for (QQuickItem *text : std::as_const(texts)) {
        const QString shown = text->property("text").toString();
        const QString family = text->property("font").value<QFont>().family();
        if (shown.contains(u"yolov8n-face-320.onnx"_s) || hex.match(shown).hasMatch()) {
            ++named;
            EXPECT_EQ(family, FontLoader::family) << shown.toStdString();
        } else if (shown == ModelDownloadController::formatFileSize(20480)) {
            ++sized;
            EXPECT_NE(family, FontLoader::family) << shown.toStdString();
        }
    }
    EXPECT_GE(named, 2); // the listed name and the error with the digests
    EXPECT_GE(sized, 1);
}

// While a model downloads, the app bar's popover titles its progress card in
// words, with how many downloads started of how many: no placeholder of the
// text meant for one model's name shows.
TEST_F(ModelScreensTest, TheProgressCardsTitleSaysWhatDownloads)
{
    const QJsonArray served = service.setModels(
        {QJsonObject{{"name", "face.onnx"}, {"size", 40000}, {"seed", "face"}}});
    ASSERT_EQ(served.size(), 1);
    // Forty chunks a second and a half apart: the download outlasts the test.
    service.addScenario({{"method", "GET"},
                         {"path", "/storage/models/face.onnx"},
                         {"stream", QJsonObject{{"chunkSize", 1000}, {"chunkDelayMs", 1500}}}});
    // A later run: the launcher leaves the models to the app bar's view.
    QSettings().setValue(FirstRunPreference::key, true);
    launch();
    QQmlComponent component(engine.get(), QUrl(u"qrc:/qt/qml/Exam/MediaManager/screens/ModeldDownloadWidget.qml"_s));
    // In the window before it completes, so its popover finds the overlay.
    screen.reset(component.beginCreate(engine->rootContext()));
    ASSERT_NE(screen, nullptr) << component.errorString().toStdString();
    auto *view = qobject_cast<QQuickItem *>(screen.get());
    view->setParentItem(window->contentItem());
    view->setProperty("isInline", false);
    component.completeCreate();

    QQuickItem *button = findVisible(view, u"modelDownloadButton"_s);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(button, "clicked"));
    auto *popover = view->findChild<QObject *>(u"modelDownloadPopover"_s);
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(waitUntil([&] { return popover->property("visible").toBool(); }));
    // The view downloads after a pause on the clock once its check is done.
    ASSERT_TRUE(
        waitUntil([&] { return env->clock->activeIntervals().contains(ModelDownloadController::downloadPauseMs); }));
    env->clock->advance(ModelDownloadController::downloadPauseMs);

    auto *card = popover->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(card, nullptr);
    QQuickItem *title = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (title = findVisible(card, u"modelProgressTitle"_s)) != nullptr; }));
    const QString text = title->property("text").toString();
    const QString expected = Translator::instance().t(u"model_init.downloading"_s) + u" (\u06F1/\u06F1)"_s;
    EXPECT_EQ(text.toStdString(), expected.toStdString());
    EXPECT_FALSE(text.contains(u'{')) << text.toStdString();
}

} // namespace
