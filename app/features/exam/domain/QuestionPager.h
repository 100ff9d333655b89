#pragma once

#include "features/exam/domain/ExamQuestion.h"

#include <QHash>
#include <QObject>
#include <QQmlEngine>

namespace exam {

// Walks a list of questions one at a time and keeps the chosen option of
// each; a question cannot be passed without an answer.
class QuestionPager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int position READ position NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString questionText READ questionText NOTIFY changed)
    Q_PROPERTY(QStringList options READ options NOTIFY changed)
    Q_PROPERTY(int selected READ selected NOTIFY changed)
    Q_PROPERTY(bool isFirst READ isFirst NOTIFY changed)
    Q_PROPERTY(bool isLast READ isLast NOTIFY changed)
    Q_PROPERTY(bool answered READ answered NOTIFY changed)
    // (position + 1) / count, with a count of 0 read as 1.
    Q_PROPERTY(qreal progress READ progress NOTIFY changed)
public:
    using QObject::QObject;

    int position() const { return _position; }
    int count() const { return int(_questions.size()); }
    QString questionText() const;
    QStringList options() const;
    int selected() const { return _answers.value(_position, -1); }
    bool isFirst() const { return _position == 0; }
    bool isLast() const { return _position >= count() - 1; }
    bool answered() const { return _answers.contains(_position); }
    qreal progress() const;

    Q_INVOKABLE void nextQuestion();
    Q_INVOKABLE void previousQuestion();
    Q_INVOKABLE void selectAnswer(int option);

    const QList<ExamQuestion> &questions() const { return _questions; }
    const QHash<int, int> &answers() const { return _answers; }
    // Questions whose answer, plus `base`, equals the stored correct option.
    int correctCount(int base) const;

signals:
    void changed();

protected:
    void setQuestions(QList<ExamQuestion> questions);

private:
    QList<ExamQuestion> _questions;
    QHash<int, int> _answers;
    int _position = 0;
};

} // namespace exam
