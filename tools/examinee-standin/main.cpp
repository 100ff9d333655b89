/*
 * Reads the exam service's start-up file and the command line, checks the camera options, then
 * builds an ExamineeStandIn and runs the event loop. Bad input exits with code 2, and a failed
 * signal exits with code 1.
 */
#include "ExamineeStandIn.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Puts a demo examinee with a test-pattern camera in their exam room."_s);
    parser.addHelpOption();
    const QCommandLineOption service(u"service-file"_s, u"The local exam service's start-up file."_s, u"path"_s);
    const QCommandLineOption identifier(u"identifier"_s, u"The examinee's identifier."_s, u"digits"_s, u"1234567890"_s);
    const QCommandLineOption exam(u"exam"_s, u"The exam's id."_s, u"id"_s, u"101"_s);
    const QCommandLineOption size(u"camera-size"_s, u"The test camera's picture size."_s, u"WxH"_s, u"1280x720"_s);
    const QCommandLineOption fps(u"camera-fps"_s, u"The test camera's frames per second."_s, u"N"_s, u"10"_s);
    parser.addOptions({service, identifier, exam, size, fps});
    parser.process(app);

    // The file is opened even if --service-file is missing, so an absent option and an unreadable
    // file both end in exit code 2.
    QFile file(parser.value(service));
    if (!parser.isSet(service) || !file.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "examinee stand-in: give --service-file, the exam service's start-up file" << Qt::endl;
        return 2;
    }
    // Malformed JSON gives an empty object, so both URLs end up empty instead of stopping here.
    const QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
    const QStringList sides = parser.value(size).split(u'x');
    // "1280x720" splits into 1280 by 720. Anything without exactly one x, or a non-numeric side,
    // gives an empty size, which the check below rejects.
    const QSize cameraSize = sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
    const int cameraFps = parser.value(fps).toInt();
    if (cameraSize.isEmpty() || cameraFps <= 0) {
        QTextStream(stderr) << "examinee stand-in: give --camera-size as WxH and --camera-fps above 0" << Qt::endl;
        return 2;
    }
    // Values follow the field order of Options. A non-numeric --exam becomes 0.
    exam::ExamineeStandIn standIn({QUrl(info.value(u"adminUrl"_s).toString()),
                                   QUrl(info.value(u"baseUrl"_s).toString()), parser.value(identifier),
                                   parser.value(exam).toLongLong(), cameraSize, cameraFps});
    QObject::connect(&standIn, &exam::ExamineeStandIn::failed, &app, [](const QString &reason) {
        QTextStream(stderr) << "examinee stand-in: " << reason << Qt::endl;
        QCoreApplication::exit(1);
    });
    // Replies to the requests that start begins are handled only once exec runs the event loop.
    standIn.start();
    return app.exec();
}
