#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

// The small round photo in front of an element's name: the local photo store's file when there is
// one, else the service's private file, else a faint disc. It loads again whenever the paths
// change; a load that a newer one superseded is dropped.
class MiniaturaFoto : public QWidget
{
    Q_OBJECT

public:
    static constexpr int lado = 20;

    MiniaturaFoto(std::optional<QString> ruta, std::optional<QString> local,
                  QWidget *padre = nullptr);

    void ponerFoto(std::optional<QString> ruta, std::optional<QString> local);
    const std::optional<QImage> &imagen() const { return m_imagen; }

    QSize sizeHint() const override { return {lado, lado}; }

Q_SIGNALS:
    // A load ended, with or without an image.
    void cargada();

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    void cargar();

    std::optional<QString> m_ruta;
    std::optional<QString> m_local;
    std::optional<QImage> m_imagen;
    quint64 m_generacion = 0;
};
