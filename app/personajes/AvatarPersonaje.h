#pragma once

#include "servicio/ClienteAPI.h"

#include <QCoroTask>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

// The round picture of a character: its initials on a grey circle, under the photo when there
// is one. With a cast entry the photo is the entry's ("fotoLocal" from the local photo store,
// else "fotoRuta" through the service), loaded again whenever those two keys change; without
// one it is the web address the core gave, fetched as an outsider's address (no token, http or
// https only, at most 5 MB). It has no action of its own.
class AvatarPersonaje : public QWidget
{
    Q_OBJECT

public:
    AvatarPersonaje(const QString &nombre, std::optional<QString> foto, double tamano,
                    std::optional<QJsonObject> entrada, std::optional<ClienteAPI> api,
                    QWidget *padre = nullptr);

    QString iniciales() const { return m_iniciales; }
    bool conFoto() const { return !m_imagen.isNull(); }
    const QImage &imagen() const { return m_imagen; }
    // The cast entry changed: a new load starts when its photo keys did.
    void setEntrada(std::optional<QJsonObject> entrada);
    // Starts a load now when the photo keys changed since the last one, shown or not: for an
    // owner that draws the picture itself.
    void preparar();

    // The grey circle with the initials, and the photo over it cropped to the circle.
    static void dibujar(QPainter &pintor, const QRectF &circulo, const QString &iniciales,
                        const QImage &imagen, QFont letra, QColor texto);

    static constexpr qint64 maximoWeb = 5 * 1024 * 1024;

Q_SIGNALS:
    // A load ended, with or without a photo.
    void cargada();

protected:
    void paintEvent(QPaintEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    QString clave() const;
    QCoro::Task<> cargar();

    QString m_iniciales;
    std::optional<QString> m_foto;
    double m_tamano = 0;
    std::optional<QJsonObject> m_entrada;
    std::optional<ClienteAPI> m_api;
    QImage m_imagen;
    std::optional<QString> m_claveCargada;
    // Each load takes a number; a load whose number is no longer the last one drops its result.
    quint64 m_generacion = 0;
};
