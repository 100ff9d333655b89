#include "features/verify/data/NetworkAddresses.h"

namespace exam {

namespace {

bool usable(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() && !address.isLinkLocal();
}

QList<QHostAddress> usableOf(const QNetworkInterface &interface)
{
    QList<QHostAddress> addresses;
    for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
        if (usable(entry.ip()))
            addresses.append(entry.ip());
    }
    return addresses;
}

} // namespace

QList<QHostAddress> NetworkAddresses::lanAddresses(const QList<QNetworkInterface> &interfaces)
{
    QList<QHostAddress> addresses;
    for (const QNetworkInterface &interface : interfaces)
        addresses.append(usableOf(interface));
    return addresses;
}

QStringList NetworkAddresses::localAddresses(const QList<QNetworkInterface> &interfaces)
{
    QStringList texts;
    for (const QNetworkInterface &interface : interfaces) {
        if (interface.type() == QNetworkInterface::Wifi && interface.flags().testFlag(QNetworkInterface::IsUp)) {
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
    return localAddresses(QNetworkInterface::allInterfaces());
}

} // namespace exam
