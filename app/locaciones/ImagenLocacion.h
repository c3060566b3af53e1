#pragma once

#include "servicio/ClienteAPI.h"

#include <QCoroTask>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

// One image stored on the service, given by its private path: a neutral 4:3 placeholder until it
// arrives, then the image scaled to fit, with a play mark over it for a video. Images come
// through the shared private-image cache, so a path any view has shown is not fetched again. The
// view sets no size of its own; its users frame it.
class ImagenLocacion : public QWidget
{
    Q_OBJECT

public:
    ImagenLocacion(const std::optional<QString> &ruta, ClienteAPI api, bool video = false,
                   QWidget *parent = nullptr);

    // A new path starts its load; the image shown stays until the new one arrives. None keeps
    // what is shown.
    void setRuta(const std::optional<QString> &ruta);
    std::optional<QString> ruta() const { return m_ruta; }
    void setVideo(bool video);

    const std::optional<QImage> &imagen() const { return m_imagen; }

Q_SIGNALS:
    // A load ended (with an image or without one).
    void cargada();

protected:
    void showEvent(QShowEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    QCoro::Task<> cargar();

    std::optional<QString> m_ruta;
    ClienteAPI m_api;
    bool m_video = false;
    std::optional<QImage> m_imagen;
    // Each load takes the next number; one that is no longer the last when it ends (the path
    // changed meanwhile) changes nothing.
    quint64 m_generacion = 0;
};
