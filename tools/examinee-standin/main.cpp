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
    const QCommandLineOption identifier(u"identifier"_s, u"The examinee's identifier."_s, u"digits"_s,
                                        u"1234567890"_s);
    const QCommandLineOption exam(u"exam"_s, u"The exam's id."_s, u"id"_s, u"101"_s);
    parser.addOptions({service, identifier, exam});
    parser.process(app);

    QFile file(parser.value(service));
    if (!parser.isSet(service) || !file.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "examinee stand-in: give --service-file, the exam service's start-up file" << Qt::endl;
        return 2;
    }
    const QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
    exam::ExamineeStandIn standIn({QUrl(info.value(u"adminUrl"_s).toString()),
                                   QUrl(info.value(u"baseUrl"_s).toString()), parser.value(identifier),
                                   parser.value(exam).toLongLong()});
    QObject::connect(&standIn, &exam::ExamineeStandIn::failed, &app, [](const QString &reason) {
        QTextStream(stderr) << "examinee stand-in: " << reason << Qt::endl;
        QCoreApplication::exit(1);
    });
    standIn.start();
    return app.exec();
}
