#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace exam {

// One multiple-choice question of a built-in bank. `correct` is counted as
// the bank states it: from 0 in the wide page's bank, from 1 in the narrow one.
struct ExamQuestion
{
    QString question;
    QStringList options;
    int correct = 0;

    bool operator==(const ExamQuestion &) const = default;
};

// The banks, packaged as data files with the application.
class QuestionBank
{
public:
    // The wide page's four questions (correct option counted from 0).
    static QList<ExamQuestion> desktop();
    // A fresh copy of the narrow page's 100 questions (counted from 1).
    static QList<ExamQuestion> narrowFresh();
    // The narrow bank of this run: one list, shuffled in place by each draw.
    static QList<ExamQuestion> &narrowOfRun();

    // Shuffles `bank` in place with the generator seeded by `seed` and
    // returns its first `count` questions.
    static QList<ExamQuestion> draw(QList<ExamQuestion> &bank, quint64 seed, int count);
};

// A small generator whose sequence is fixed by its seed on every platform
// and compiler (SplitMix64), with unbiased bounded draws.
class DrawGenerator
{
public:
    explicit DrawGenerator(quint64 seed)
        : _state(seed)
    {
    }

    quint64 next();
    // Uniform in [0, bound); bound > 0.
    quint64 below(quint64 bound);

private:
    quint64 _state;
};

} // namespace exam
