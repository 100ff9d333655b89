/*
 * Keeps the current position and a map from position to chosen option. Moving forward needs an
 * answer, and replacing the questions resets both the answers and the position.
 */
#include "features/exam/domain/QuestionPager.h"

namespace exam {

QString QuestionPager::questionText() const
{
    return _position < count() ? _questions.at(_position).question : QString();
}

QStringList QuestionPager::options() const
{
    return _position < count() ? _questions.at(_position).options : QStringList();
}

qreal QuestionPager::progress() const
{
    const int total = count() > 0 ? count() : 1;
    // For example, position 9 of 40 gives 0.25, and an empty list gives 1/1 = 1.0.
    return std::clamp(qreal(_position + 1) / total, 0.0, 1.0);
}

void QuestionPager::nextQuestion()
{
    if (_position < count() - 1 && answered()) {
        ++_position;
        emit changed();
    }
}

void QuestionPager::previousQuestion()
{
    if (_position > 0) {
        --_position;
        emit changed();
    }
}

void QuestionPager::selectAnswer(int option)
{
    // The option must index the current question's options. Choosing again overwrites the earlier
    // choice.
    if (_position >= count() || option < 0 || option >= options().size())
        return;
    _answers.insert(_position, option);
    emit changed();
}

int QuestionPager::correctCount(int base) const
{
    int correct = 0;
    for (auto it = _answers.cbegin(); it != _answers.cend(); ++it)
        if (it.key() < count() && it.value() + base == _questions.at(it.key()).correct)
            ++correct;
    return correct;
}

void QuestionPager::setQuestions(QList<ExamQuestion> questions)
{
    _questions = std::move(questions);
    _answers.clear();
    _position = 0;
    emit changed();
}

} // namespace exam
