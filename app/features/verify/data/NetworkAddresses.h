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
    // Every IPv4 address that is not loopback or link-local, interface by
    // interface, in the order the system lists them.
    static QList<QHostAddress> lanAddresses(const QList<QNetworkInterface> &interfaces);
    // The Wi-Fi interface's first such address when there is one, then every
    // address of lanAddresses() in dotted-decimal form. The Wi-Fi address is
    // then listed twice, which phones that try the first address expect.
    static QStringList localAddresses(const QList<QNetworkInterface> &interfaces);
    static QStringList localAddresses();
};

} // namespace exam
