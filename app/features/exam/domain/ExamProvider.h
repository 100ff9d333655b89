#pragma once

#include "core/providers/Notifier.h"
#include "core/providers/ProviderContainer.h"
#include "features/exam/domain/ExamClock.h"
#include "features/exam/domain/ExamRepository.h"
#include "features/exam/domain/ExamRow.h"
#include "features/exam/domain/ExamState.h"

#include <QPointer>
#include <QQmlEngine>

#include <memory>

namespace exam {

// Keeps the exam list, the catalogue tab and the selected exam for the whole
// run, and starts the selected exam on the server.
class ExamProvider : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(int status READ statusValue NOTIFY stateChanged)
    Q_PROPERTY(int examStutusTab READ tabValue NOTIFY stateChanged)
    Q_PROPERTY(bool hasExams READ hasExams NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(exam::ExamRow selectedExam READ selectedExamRow NOTIFY stateChanged)
public:
    using RepositorySource = std::function<ExamRepository *()>;

    // `repository` is asked for the first time an operation needs it.
    ExamProvider(RepositorySource repository, std::shared_ptr<const ExamClock> clock, QObject *parent = nullptr);
    ~ExamProvider() override;

    const ExamState &state() const { return _state; }

    void getExams(ExamRepository::Reply<QList<ExamModel>> done = {});
    void changeExamStatusTab(ExamStatusTab tab);
    void selectExam(const ExamModel &exam);
    void startExam(ExamRepository::Reply<ExamModel> done = {});

    // For the screens.
    Q_INVOKABLE void reload() { getExams(); }
    Q_INVOKABLE void changeTab(int index);
    // Every held exam (tab < 0) or those of one tab, as rows read now.
    QList<ExamRow> rows(int tab) const;
    // Selects the held exam at `index` of the whole list.
    Q_INVOKABLE void selectExamAt(int index);

    // What a tap on an exam of the catalogue does.
    enum class TapAction { None, Commitment, Detail, Sheet };
    struct TapDecision
    {
        bool select = false;
        TapAction action = TapAction::None;
        bool operator==(const TapDecision &) const = default;
    };
    static TapDecision decideTap(bool wide, bool hasId, bool active, bool examinee, ExamStatusTab tab);
    // Applies the decision for the held exam `row` shows (selecting it when
    // due) and returns "commitment", "detail", "sheet" or "". A row read from
    // a list since replaced (the catalogue shows the old rows while it reads
    // a long new list) no longer stands for the exam at its index: its tap
    // does nothing rather than act on another exam.
    Q_INVOKABLE QString tap(const exam::ExamRow &row, bool wide, bool examinee);

    // Layout arithmetic of the catalogue, guarded against empty spans.
    Q_INVOKABLE static int gridColumns(qreal width);
    const ExamClock &clock() const { return *_clock; }

    void onDispose() override;

private:
    int statusValue() const { return int(_state.status); }
    int tabValue() const { return int(_state.examStutusTab); }
    bool hasExams() const { return _state.exams.has_value(); }
    QString errorText() const { return _state.error.value_or(QString()); }
    ExamRow selectedExamRow() const;
    void publish(ExamState next);
    // The state as it was, failed with `text`.
    void publishError(const QString &text);
    ExamRepository *repository();

    RepositorySource _repositorySource;
    QPointer<ExamRepository> _repository;
    std::shared_ptr<const ExamClock> _clock;
    ExamState _state;
};

} // namespace exam
