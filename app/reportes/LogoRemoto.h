#pragma once

#include <QCoroTask>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <optional>

// One logo of the user's library, 64 by 30, drawn from its address: the image scaled to fit, or
// while there is none the symbol "photo" (loading, or nothing usable came back) or "nosign" (no
// address at all). The address comes from the service and may point anywhere, so the image is
// fetched as the report logo is: http or https only, exactly 200, at most 5,000,000 bytes,
// without the account's token.
class LogoRemoto : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 maximoBytes = 5'000'000;

    explicit LogoRemoto(std::optional<QUrl> url = std::nullopt, QWidget *padre = nullptr);

    const std::optional<QUrl> &url() const { return m_url; }
    // A new address forgets the image and, once the view is shown, loads the new one.
    void setUrl(std::optional<QUrl> url);
    const std::optional<QImage> &imagen() const { return m_imagen; }
    // What stands in for a missing image: "photo", "nosign", or empty while an image is shown.
    QString simbolo() const;
    // The load of the current address has ended, with or without an image.
    bool terminado() const { return m_terminado; }

    QSize sizeHint() const override { return {64, 30}; }

Q_SIGNALS:
    // A load has ended, with or without an image.
    void cargado();

protected:
    void showEvent(QShowEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    QCoro::Task<> cargar();

    std::optional<QUrl> m_url;
    std::optional<QImage> m_imagen;
    // Bumped by each new address, so a late reply for an older one is dropped.
    int m_generacion = 0;
    bool m_pedido = false;
    bool m_terminado = false;
};
