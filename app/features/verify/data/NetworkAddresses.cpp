/*
 * Lists the IPv4 addresses a phone on the same network might use to reach this machine. describe()
 * reduces each system interface to whether it is an up Wi-Fi interface and its IPs. The list
 * builders then filter and order those plain records, so they can be given hand-made interfaces.
 */
#include "features/verify/data/NetworkAddresses.h"

namespace exam {

namespace {

bool usable(const QHostAddress &address)
{
    // Only IPv4 that is neither loopback nor link-local counts; every IPv6 address is dropped.
    return address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() && !address.isLinkLocal();
}

QList<QHostAddress> usableOf(const NetworkAddresses::Interface &interface)
{
    QList<QHostAddress> addresses;
    for (const QHostAddress &address : interface.addresses) {
        if (usable(address))
            addresses.append(address);
    }
    return addresses;
}

} // namespace

QList<NetworkAddresses::Interface> NetworkAddresses::describe(const QList<QNetworkInterface> &interfaces)
{
    QList<Interface> described;
    for (const QNetworkInterface &interface : interfaces) {
        Interface entry;
        // Both checks must hold: a Wi-Fi interface that is down counts as non-Wi-Fi here.
        entry.isUpWifi = interface.type() == QNetworkInterface::Wifi
                         && interface.flags().testFlag(QNetworkInterface::IsUp);
        for (const QNetworkAddressEntry &address : interface.addressEntries())
            entry.addresses.append(address.ip());
        described.append(entry);
    }
    return described;
}

QList<QHostAddress> NetworkAddresses::lanAddresses(const QList<Interface> &interfaces)
{
    QList<QHostAddress> addresses;
    for (const Interface &interface : interfaces)
        addresses.append(usableOf(interface));
    return addresses;
}

QStringList NetworkAddresses::localAddresses(const QList<Interface> &interfaces)
{
    QStringList texts;
    for (const Interface &interface : interfaces) {
        // Takes only the first up Wi-Fi interface that has a usable address, then stops. With
        // Wi-Fi address A and a wired address B, listed in that order, the result is A, A, B.
        if (interface.isUpWifi) {
            const QList<QHostAddress> wifi = usableOf(interface);
            if (!wifi.isEmpty()) {
                texts.append(wifi.first().toString());
                break;
            }
        }
    }
    for (const QHostAddress &address : lanAddresses(interfaces))
        texts.append(address.toString());
    return texts;
}

QStringList NetworkAddresses::localAddresses()
{
    return localAddresses(describe(QNetworkInterface::allInterfaces()));
}

} // namespace exam
