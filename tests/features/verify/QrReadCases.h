#pragma once

// Pictures of QR codes as this client meets them, with the text each must
// read as: the pairing page's code (drawn by QrCodeView, with round finder
// patterns) at the sizes the page gives it, a phone's screen seen through a
// camera (square modules, tilted, soft, unevenly lit, in colour), text in
// Persian, and pictures with no code. Shared by the Linux test of both QR
// readers and the Windows test of the one the Windows program uses.
#include "features/verify/screens/QrCodeView.h"

#include <QByteArray>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <QTransform>

#include <optional>

namespace exam::testing {

struct QrReadCase
{
    const char *name;
    QImage picture;
    std::optional<QString> text;
};

// A token shaped like the pairing page's (a compact JWS of the claims).
inline QString pairingLikeToken()
{
    const auto part = [](const QByteArray &bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    const QByteArray claims =
        R"({"data":"{\"addresses\":[\"192.168.1.23\",\"10.0.0.5\"],\"port\":8765,\"userName\":\"examinee\",)"
        R"(\"examId\":\"41\",\"second\":1734300000}","iat":1734300000,"exp":1734300060})";
    return part(R"({"alg":"HS256","typ":"JWT"})") + u'.' + part(claims) + u'.' + part(QByteArray(32, '\x5a'));
}

// The code as the pairing page draws it: a card of the page's look.
inline QImage drawnByThePage(const QString &text, int side)
{
    QImage picture(side + 80, side + 80, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0xf3, 0xf4, 0xf9));
    QrCodeView view;
    view.setWidth(side);
    view.setHeight(side);
    view.setPadding(side / 10.0);
    view.setRadius(side / 10.0);
    view.setText(text);
    QPainter painter(&picture);
    painter.translate(40, 40);
    view.paint(&painter);
    return picture;
}

// The code as a phone's screen shows it, taken by a camera: square modules
// with a quiet zone, tilted, scaled smoothly, on a lit colour frame.
inline QImage seenThroughACamera(const QString &text)
{
    const QImage modules = QrCodeView::encode(text);
    const int scale = 5;
    QImage screen(modules.width() * scale + 8 * scale, modules.height() * scale + 8 * scale, QImage::Format_RGB32);
    screen.fill(QColor(0xee, 0xee, 0xea));
    {
        QPainter painter(&screen);
        painter.drawImage(QRect(4 * scale, 4 * scale, modules.width() * scale, modules.height() * scale),
                          modules.convertToFormat(QImage::Format_RGB32));
    }
    QImage frame(800, 600, QImage::Format_RGB32);
    QPainter painter(&frame);
    QLinearGradient light(0, 0, 800, 600);
    light.setColorAt(0, QColor(0x6a, 0x5d, 0x4f));
    light.setColorAt(1, QColor(0x2b, 0x30, 0x3a));
    painter.fillRect(frame.rect(), light);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(400, 300);
    painter.rotate(9);
    painter.scale(0.85, 0.85);
    painter.drawImage(QPointF(-screen.width() / 2.0, -screen.height() / 2.0), screen);
    painter.end();
    return frame;
}

inline QImage noise(int width, int height)
{
    QImage picture(width, height, QImage::Format_Grayscale8);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        uchar *line = picture.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = uchar(random.bounded(256));
    }
    return picture;
}

inline QImage blank(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

inline QList<QrReadCase> qrReadCases()
{
    const QString token = pairingLikeToken();
    const QString persian = QStringLiteral(u"آزمون آنلاین ۱۴۰۳");
    const QString address = QStringLiteral("ws://192.168.1.23:8765/?pair=7f3a");
    return {
        {"pairing page, wide window", drawnByThePage(token, 360), token},
        {"pairing page, narrow window", drawnByThePage(token, 240), token},
        {"phone screen through a camera", seenThroughACamera(address), address},
        {"token through a camera", seenThroughACamera(token), token},
        {"Persian text", drawnByThePage(persian, 240), persian},
        {"blank picture", blank(320, 240), std::nullopt},
        {"noise", noise(320, 240), std::nullopt},
    };
}

} // namespace exam::testing
