// Prints the text of the QR code in a picture file, read with the Linux
// program's reader (zxing-cpp); exits with 1 when it holds none. The Windows
// tests read what the Windows program drew with it.
//   qr_read <picture>
#include "features/verify/data/QrFrameDecoder.h"

#include <QImage>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: qr_read <picture>\n", stderr);
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "qr_read: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::optional<QString> text = exam::QrFrameDecoder::decode(picture);
    if (!text)
        return 1;
    std::puts(text->toUtf8().constData());
    return 0;
}
