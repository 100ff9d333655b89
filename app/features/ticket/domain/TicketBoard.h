#pragma once

#include "core/lists/KeyedListModel.h"
#include "core/providers/Notifier.h"
#include "features/ticket/data/AnswerTicketModel.h"
#include "features/ticket/data/TicketModel.h"
#include "features/ticket/domain/TicketMessageRow.h"
#include "features/ticket/domain/TicketUserRow.h"

#include <QPointer>

#include <optional>

namespace exam {

class ProfileProvider;
class TicketProvider;

// What the support-ticket screens show and do, by the signed-in user's role:
// staff (admin, teacher) pick a user with ticket conversations and answer
// that user's tickets; an examinee reads their own tickets and opens new
// ones. The lists are kept by key, so views only touch changed rows.
//
// A staff answer goes to the ticket the staff member chose in the list (by
// default the ticket of the selected conversation), so it lands under the
// ticket it was written for.
//
// A load that fails is said where its list would be, with a retry, and
// logged once; the conversations are asked for once the signed-in user is
// known, since only staff see them: an examinee is refused them, which is
// neither shown nor logged.
class TicketBoard : public exam::Notifier
{
    Q_OBJECT
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY stateChanged)
    Q_PROPERTY(bool isStaff READ isStaff NOTIFY stateChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY stateChanged)
    Q_PROPERTY(bool alignStart READ alignStart NOTIFY stateChanged)
    Q_PROPERTY(QString replySubject READ replySubject NOTIFY stateChanged)
    // Why the signed-in user, the staff's conversations or the tickets shown
    // did not load; empty when they did (the conversations' only for staff).
    Q_PROPERTY(QString profileError READ profileError NOTIFY stateChanged)
    Q_PROPERTY(QString conversationsError READ conversationsError NOTIFY stateChanged)
    Q_PROPERTY(QString ticketsError READ ticketsError NOTIFY stateChanged)
    Q_PROPERTY(exam::RecordListModel *users READ users CONSTANT)
    Q_PROPERTY(exam::RecordListModel *messages READ messages CONSTANT)
public:
    using Users = KeyedListModel<TicketUserRow, QString>;
    using Messages = KeyedListModel<TicketMessageRow, QString>;

    TicketBoard(TicketProvider *tickets, ProfileProvider *profile, QObject *parent = nullptr);

    bool hasUser() const;
    bool isStaff() const;
    bool hasSelection() const;
    // Whether the selected conversation is the signed-in user's own.
    bool alignStart() const;
    // The subject of the ticket a staff answer goes to; empty when none.
    QString replySubject() const;
    // The id of that ticket.
    std::optional<qint64> replyTicketId() const;
    QString profileError() const;
    QString conversationsError() const;
    QString ticketsError() const;

    Users *users() { return &_users; }
    Messages *messages() { return &_messages; }

    const AnswerTicketModel &newAnswer() const { return _newAnswer; }
    const TicketModel &newTicket() const { return _newTicket; }

    // Staff's conversations, once the signed-in user is known.
    Q_INVOKABLE void loadConversations();
    Q_INVOKABLE void loadTickets();
    // Asks again for whatever failed to load: the signed-in user, the
    // conversations, the tickets.
    Q_INVOKABLE void retry();
    // Selects the user's first conversation and loads the user's tickets; a
    // user without an id is ignored.
    Q_INVOKABLE void selectUser(int userIndex);
    // Staff: the answer goes to this ticket of the list from now on.
    Q_INVOKABLE void chooseTicket(int ticketIndex);
    // Puts the text into the record to send and sends it by role; sent()
    // follows a success.
    Q_INVOKABLE void send(const QString &text);

signals:
    void sent();
    // A send failed; the text stays in the field, and `text` says why.
    void sendFailed(const QString &text);

private:
    void refresh();
    void onProfileChanged();
    void requestConversations();
    void requestTickets();
    QList<UserModel> distinctUsers() const;

    QPointer<TicketProvider> _tickets;
    QPointer<ProfileProvider> _profile;
    std::optional<qint64> _chosenTicket;
    // Asked for before the signed-in user was known.
    bool _conversationsWanted = false;
    AnswerTicketModel _newAnswer;
    TicketModel _newTicket;
    Users _users;
    Messages _messages;
};

} // namespace exam
