/*
 * Pins the exam question banks, the seeded draw and the desktop session's scoring and paging. The
 * narrow bank's correct answers are numbered 1 to 4, while the desktop bank's are 0 to 3. A draw
 * shuffles the bank passed to it, so tests copy the fresh bank before drawing. The desktop session
 * keeps one choice per question, and moving forward requires a choice on the current one.
 */
#include "features/exam/domain/DesktopExamSession.h"
#include "features/exam/domain/ExamQuestion.h"

#include <gtest/gtest.h>

#include <map>

using namespace exam;

TEST(QuestionBank, NarrowBankHasOneHundredFourOptionQuestionsWithTheStatedDistribution)
{
    const QList<ExamQuestion> bank = QuestionBank::narrowFresh();
    ASSERT_EQ(bank.size(), 100);
    std::map<int, int> byCorrect;
    QSet<QString> texts;
    for (const ExamQuestion &q : bank) {
        EXPECT_EQ(q.options.size(), 4) << q.question.toStdString();
        EXPECT_FALSE(q.question.isEmpty());
        ++byCorrect[q.correct];
        texts.insert(q.question);
    }
    // A duplicated question text would shrink the set below 100.
    EXPECT_EQ(texts.size(), 100);
    // The counts add up to 100 (32 + 25 + 34 + 9), so every question's correct answer falls in 1
    // to 4.
    EXPECT_EQ(byCorrect, (std::map<int, int>{{1, 32}, {2, 25}, {3, 34}, {4, 9}}));
}

TEST(QuestionBank, NarrowBankHoldsTheGivenRowsVerbatim)
{
    const QList<ExamQuestion> bank = QuestionBank::narrowFresh();
    const ExamQuestion given[] = {
        {QStringLiteral("واحد اصلی اندازهگیری در خیاطی چیست؟"),
         {QStringLiteral("میلیمتر"), QStringLiteral("متر"), QStringLiteral("اینچ"), QStringLiteral("فوت")},
         2},
        {QStringLiteral("برق گرفتگی چگونه بوجود میآید؟"),
         {QStringLiteral("بر اساس تماس بدن انسان با سر سیم لخت منفی"),
          QStringLiteral("بر اساس تماس بدن انسان با جریان برق"),
          QStringLiteral("بر اساس تماس بدن انسان با جریان برق ولتاژ بالا"),
          QStringLiteral("بر اساس تماس بدن انسان با سر سیم لخت مثبت")},
         3},
        {QStringLiteral("این چرخها با استفاده از نرمافزارهای مختلف کاربردهای متفاوت دارند؟"),
         {QStringLiteral("سردوز"), QStringLiteral("اورلاک"), QStringLiteral("میاندوز"),
          QStringLiteral("چرخهای دیجیتالی")},
         4},
    };
    // contains compares whole questions, so the text, every option and the correct index must all
    // match.
    for (const ExamQuestion &q : given)
        EXPECT_TRUE(bank.contains(q)) << q.question.toStdString();
}

TEST(QuestionBank, DesktopBankIsTheFourFixedQuestions)
{
    const QList<ExamQuestion> bank = QuestionBank::desktop();
    ASSERT_EQ(bank.size(), 4);
    EXPECT_EQ(bank[0].question, QStringLiteral("پایتخت ایران کدام شهر است؟"));
    EXPECT_EQ(bank[2].options, (QStringList{"۳", "۴", "۵", "۶"}));
    EXPECT_EQ(bank[3].question, QStringLiteral("کدام سیاره نزدیکترین سیاره به خورشید است؟"));
    QList<int> correct;
    for (const ExamQuestion &q : bank) {
        EXPECT_EQ(q.options.size(), 4);
        correct.append(q.correct);
    }
    // These indices are zero-based, unlike the narrow bank's.
    EXPECT_EQ(correct, (QList<int>{0, 1, 1, 2}));
}

TEST(QuestionBank, GeneratorSequenceIsPinned)
{
    // SplitMix64's published first outputs for seed 0.
    DrawGenerator generator(0);
    EXPECT_EQ(generator.next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(generator.next(), 0x6E789E6AA1B965F4ULL);
}

TEST(QuestionBank, DrawForOneSeedIsPinnedAndRepeatsOnAFreshBank)
{
    const QList<ExamQuestion> fresh = QuestionBank::narrowFresh();
    QList<ExamQuestion> bank = fresh;
    // Seed 42, 40 questions. The bank is taken by reference and reordered.
    const QList<ExamQuestion> drawn = QuestionBank::draw(bank, 42, 40);
    ASSERT_EQ(drawn.size(), 40);
    QList<int> positions;
    for (const ExamQuestion &q : drawn)
        positions.append(int(fresh.indexOf(q)));
    // Worked out independently of this code from the generator's definition.
    const QList<int> pinned = {91, 99, 1,  14, 65, 55, 78, 70, 66, 9,  10, 68, 18, 8,  93, 3,  27, 49, 94, 76,
                               12, 20, 23, 71, 92, 34, 85, 42, 31, 95, 44, 97, 11, 47, 41, 59, 51, 26, 67, 52};
    EXPECT_EQ(positions, pinned);

    QList<ExamQuestion> again = fresh;
    // A new copy in the original order gives the same draw, so the result depends only on the seed
    // and the bank's order.
    EXPECT_EQ(QuestionBank::draw(again, 42, 40), drawn);
    // The run's bank is shuffled in place, so a second draw differs.
    EXPECT_NE(QuestionBank::draw(bank, 42, 40), drawn);
}

TEST(QuestionBank, DesktopScoreCountsStoredPositions)
{
    struct Case
    {
        QList<int> answers;
        int correct;
        int score;
    };
    const Case cases[] = {
        {{0, 1, 1, 2}, 4, 100},
        {{0, 1, 1, 3}, 3, 75},
        {{0, 0, 0, 0}, 1, 25},
        {{3, 3, 3, 3}, 0, 0},
    };
    for (const Case &c : cases) {
        DesktopExamSession session;
        for (int answer : c.answers) {
            // The answer is selected before moving on, because the pager does not advance on an
            // unanswered question.
            session.selectAnswer(answer);
            session.nextQuestion();
        }
        const QVariantMap result = session.submitExam();
        EXPECT_EQ(result.value("correct").toInt(), c.correct);
        EXPECT_EQ(result.value("total").toInt(), 4);
        EXPECT_EQ(result.value("score").toInt(), c.score);
    }
    // 1 of 8 is 12.5%. A total of zero gives 0 instead of dividing by zero.
    EXPECT_EQ(DesktopExamSession::scorePercent(1, 8), 13); // 12.5 rounds away from zero
    EXPECT_EQ(DesktopExamSession::scorePercent(0, 0), 0);
}

TEST(QuestionBank, PagerNeedsAnAnswerToAdvanceAndKeepsEarlierChoices)
{
    DesktopExamSession session;
    EXPECT_TRUE(session.isFirst());
    EXPECT_FALSE(session.answered());
    // Nothing is chosen yet, so the position stays at 0.
    session.nextQuestion();
    EXPECT_EQ(session.position(), 0);
    session.selectAnswer(2);
    session.nextQuestion();
    EXPECT_EQ(session.position(), 1);
    session.previousQuestion();
    // Going back shows the earlier choice.
    EXPECT_EQ(session.selected(), 2);
    session.previousQuestion();
    EXPECT_EQ(session.position(), 0);
    session.selectAnswer(7); // no such option
    // An index outside the options is ignored and the earlier choice stays.
    EXPECT_EQ(session.selected(), 2);
    // With the pager on the first of four questions, progress reads 0.25.
    EXPECT_DOUBLE_EQ(session.progress(), 0.25);
}
