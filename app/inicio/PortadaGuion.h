#pragma once

#include "inicio/Poster.h"
#include "servicio/RegistrosServicio.h"

#include <QMap>
#include <QObject>
#include <QRectF>

#include <optional>

class QPainter;

// The portrait thumbnail of a script on the home's cards and rows: its project's poster, its own
// poster (local photo first, then the service's image), a placeholder poster for a script of a
// project without one, or otherwise a drawn title sheet. It follows the library's local posters
// and user, and loads its poster image when asked to.
class PortadaGuion : public QObject
{
    Q_OBJECT

public:
    // What the thumbnail shows, first match wins.
    struct Contenido
    {
        enum class Tipo { poster, hoja };

        Tipo tipo = Tipo::hoja;
        Poster::Fuente fuente;
        QString titulo;
        QString proyecto;
        // Only on the sheet of a cloud script the user owns.
        std::optional<QString> autor;

        bool operator==(const Contenido &) const = default;
    };

    static Contenido elegir(const GuionResumen &guion, const std::optional<Proyecto> &proyecto,
                            const QMap<QString, QString> &postersLocales,
                            const std::optional<Usuario> &usuario);

    // The 2:3 frame inside `espacio`, as wide as it allows, centred.
    static QRectF marcoEn(const QRectF &espacio);

    PortadaGuion(const GuionResumen &guion, const std::optional<Proyecto> &proyecto,
                 QObject *parent = nullptr);

    const Contenido &contenido() const { return m_contenido; }
    const std::optional<Proyecto> &proyecto() const { return m_proyecto; }
    const Poster &poster() const { return m_poster; }

    // Starts loading the poster image, when the thumbnail shows one.
    void cargar();

    // Draws in the 2:3 frame `marco`: clipped to corners of 3 points in a miniature and 10
    // otherwise, with a thin border. Without its title (`conTitulo` false) the content is drawn
    // as a miniature.
    void pintar(QPainter &pintor, const QRectF &marco, bool encima, bool miniatura,
                bool conTitulo) const;

Q_SIGNALS:
    void cambiada();

private:
    void elegirDeNuevo();

    GuionResumen m_guion;
    std::optional<Proyecto> m_proyecto;
    Contenido m_contenido;
    Poster m_poster;
    bool m_cargando = false;
};
