/*
 * Reads the packaged question banks from JSON resources and draws questions by an in-place shuffle
 * driven by a seeded generator, so the same seed over the same bank order gives the same draw.
 * narrowOfRun() loads once and every draw reshuffles it, so each draw starts from the order the
 * previous one left.
 */
#include "features/exam/domain/ExamQuestion.h"

#include "core/logging/Logger.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace exam {

namespace {

QList<ExamQuestion> load(const QString &name)
{
    // A missing file is logged and gives an empty bank; unparsable JSON gives an empty bank
    // silently, and missing fields read as empty text or 0.
    QFile file(QStringLiteral(":/qt/qml/Exam/Exam/assets/exam/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        logger().error(QStringLiteral("Question bank %1 is missing").arg(name));
        return {};
    }
    QList<ExamQuestion> bank;
    const QJsonArray items = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue item : items) {
        const QJsonObject object = item.toObject();
        ExamQuestion question;
        question.question = object.value(QStringLiteral("question")).toString();
        const QJsonArray options = object.value(QStringLiteral("options")).toArray();
        for (const QJsonValue option : options)
            question.options.append(option.toString());
        question.correct = object.value(QStringLiteral("correct")).toInt();
        bank.append(std::move(question));
    }
    return bank;
}

} // namespace

QList<ExamQuestion> QuestionBank::desktop()
{
    return load(QStringLiteral("desktop_questions.json"));
}

QList<ExamQuestion> QuestionBank::narrowFresh()
{
    return load(QStringLiteral("all_questions.json"));
}

QList<ExamQuestion> &QuestionBank::narrowOfRun()
{
    static QList<ExamQuestion> bank = narrowFresh();
    return bank;
}

QList<ExamQuestion> QuestionBank::draw(QList<ExamQuestion> &bank, quint64 seed, int count)
{
    DrawGenerator generator(seed);
    // Swaps each item, from the last down, with one at or before it: for 3 items, i=2 uses
    // below(3), then i=1 uses below(2). A count above the size returns the whole bank.
    for (qsizetype i = bank.size() - 1; i > 0; --i)
        bank.swapItemsAt(i, qsizetype(generator.below(quint64(i) + 1)));
    return bank.mid(0, std::min<qsizetype>(count, bank.size()));
}

quint64 DrawGenerator::next()
{
    quint64 z = (_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

quint64 DrawGenerator::below(quint64 bound)
{
    // Reject the top sliver that would make the low values likelier.
    const quint64 limit = ~quint64(0) - (~quint64(0) % bound);
    quint64 value = next();
    while (value >= limit)
        value = next();
    return value % bound;
}

} // namespace exam
