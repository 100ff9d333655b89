#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QStringList>

namespace exam {

// The desktop's addresses that a phone on the same network can reach.
class NetworkAddresses
{
public:
    // What the address lists read of one network interface.
    struct Interface
    {
        bool isUpWifi = false;
        QList<QHostAddress> addresses;
    };
    static QList<Interface> describe(const QList<QNetworkInterface> &interfaces);

    // Every IPv4 address that is not loopback or link-local, interface by
    // interface, in the order the system lists them.
    static QList<QHostAddress> lanAddresses(const QList<Interface> &interfaces);
    // The Wi-Fi interface's first such address when there is one, then every
    // address of lanAddresses() in dotted-decimal form. The Wi-Fi address is
    // then listed twice, which phones that try the first address expect.
    static QStringList localAddresses(const QList<Interface> &interfaces);
    // The same for this machine's interfaces.
    static QStringList localAddresses();
};

} // namespace exam
