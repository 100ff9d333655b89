#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebSocket>

#include <optional>

namespace exam {

// The pairing notifiers' state: the current QR token, the newest phone
// connection and whether a phone has confirmed the pairing.
struct QrcodeSocketState
{
    Q_GADGET
    Q_PROPERTY(bool isLoading MEMBER isLoading CONSTANT)
    Q_PROPERTY(bool isError MEMBER isError CONSTANT)
    Q_PROPERTY(QString qrCodeData READ qrCodeText CONSTANT)
    Q_PROPERTY(bool hasQrCode READ hasQrCode CONSTANT)
    Q_PROPERTY(bool peerSuccess MEMBER peerSuccess CONSTANT)
    Q_PROPERTY(QString listenError MEMBER listenError CONSTANT)
public:
    bool isLoading = false;
    bool isError = false;
    // None until the first token is made.
    std::optional<QString> qrCodeData;
    QPointer<QWebSocket> socket;
    bool peerSuccess = false;
    // Why the listener could not start (shown on the pairing page); empty
    // while it runs or has not been tried.
    QString listenError;

    QString qrCodeText() const { return qrCodeData.value_or(QString()); }
    bool hasQrCode() const { return qrCodeData.has_value(); }

    // The connection compares by identity.
    bool operator==(const QrcodeSocketState &other) const
    {
        return qrCodeData == other.qrCodeData && socket.data() == other.socket.data()
               && peerSuccess == other.peerSuccess && listenError == other.listenError;
    }
};

} // namespace exam
