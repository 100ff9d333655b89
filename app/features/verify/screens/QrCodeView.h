#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

namespace exam {

// Draws the QR code of a text: the finder patterns as circles, the modules
// as squares, on a rounded card with room around the code.
class QrCodeView : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor foreground READ foreground WRITE setForeground NOTIFY looksChanged)
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY looksChanged)
    Q_PROPERTY(qreal padding READ padding WRITE setPadding NOTIFY looksChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY looksChanged)
    // False when the text cannot be encoded (nothing is drawn but the card).
    Q_PROPERTY(bool encoded READ encoded NOTIFY textChanged)
public:
    explicit QrCodeView(QQuickItem *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    QColor foreground() const { return _foreground; }
    void setForeground(const QColor &color);
    QColor background() const { return _background; }
    void setBackground(const QColor &color);
    qreal padding() const { return _padding; }
    void setPadding(qreal padding);
    qreal radius() const { return _radius; }
    void setRadius(qreal radius);
    bool encoded() const { return !_modules.isNull(); }

    void paint(QPainter *painter) override;

    // The code's modules, one pixel each (black on white); null when the
    // text cannot be encoded.
    static QImage encode(const QString &text);

signals:
    void textChanged();
    void looksChanged();

private:
    QString _text;
    QImage _modules;
    QColor _foreground = Qt::black;
    QColor _background = Qt::white;
    qreal _padding = 40;
    qreal _radius = 40;
};

} // namespace exam
