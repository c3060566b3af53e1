/*
 * Decides what a script's thumbnail shows and paints it. `elegir` picks the content from the
 * script, its project, the local posters and the user; the constructor stores the result, and
 * library signals make `elegirDeNuevo` compare and replace it. Image loading waits for the first
 * `cargar`; from then on a new choice loads by itself. `cambiada` means repaint, both for a new
 * choice and for a change of image in `m_poster`.
 */
#include "PortadaGuion.h"

#include "almacen/Biblioteca.h"
#include "inicio/HojaPortada.h"

#include <QPainter>
#include <QPainterPath>

PortadaGuion::Contenido PortadaGuion::elegir(const GuionResumen &guion,
                                             const std::optional<Proyecto> &proyecto,
                                             const QMap<QString, QString> &postersLocales,
                                             const std::optional<Usuario> &usuario)
{
    const QString tituloProyecto = proyecto ? proyecto->titulo : QString();
    Contenido contenido;
    contenido.titulo = guion.titulo;
    contenido.proyecto = tituloProyecto;
    if (proyecto && proyecto->poster) {
        contenido.tipo = Contenido::Tipo::poster;
        contenido.fuente.url = proyecto->poster;
        return contenido;
    }
    if (const auto local = postersLocales.constFind(guion.id); local != postersLocales.cend()) {
        contenido.tipo = Contenido::Tipo::poster;
        contenido.fuente.local = *local;
        return contenido;
    }
    // An empty image path counts as no image.
    if (guion.imagen && !guion.imagen->isEmpty()) {
        contenido.tipo = Contenido::Tipo::poster;
        contenido.fuente.ruta = guion.imagen;
        return contenido;
    }
    // A poster with an empty `fuente`: nothing is fetched, and `Poster::pintar` draws its backdrop
    // without a picture.
    if (proyecto) {
        contenido.tipo = Contenido::Tipo::poster;
        return contenido;
    }
    contenido.tipo = Contenido::Tipo::hoja;
    contenido.proyecto.clear();
    if (usuario && guion.rol == u"propietario" && !guion.id.startsWith(u"archivo:"))
        contenido.autor = usuario->nombre;
    return contenido;
}

QRectF PortadaGuion::marcoEn(const QRectF &espacio)
{
    // A 300 by 300 space gives a 200 by 300 frame starting 50 from the left.
    QSizeF tamano = QSizeF(2, 3).scaled(espacio.size(), Qt::KeepAspectRatio);
    QRectF marco(QPointF(), tamano);
    marco.moveCenter(espacio.center());
    return marco;
}

PortadaGuion::PortadaGuion(const GuionResumen &guion, const std::optional<Proyecto> &proyecto,
                           QObject *parent)
    : QObject(parent)
    , m_guion(guion)
    , m_proyecto(proyecto)
{
    Biblioteca &biblioteca = Biblioteca::shared();
    connect(&biblioteca, &Biblioteca::postersLocalesCambiados, this, &PortadaGuion::elegirDeNuevo);
    connect(&biblioteca, &Biblioteca::usuarioCambiado, this, &PortadaGuion::elegirDeNuevo);
    connect(&m_poster, &Poster::cambiada, this, &PortadaGuion::cambiada);
    m_contenido = elegir(guion, proyecto, biblioteca.postersLocales(), biblioteca.usuario());
}

void PortadaGuion::elegirDeNuevo()
{
    const Biblioteca &biblioteca = Biblioteca::shared();
    Contenido nuevo
        = elegir(m_guion, m_proyecto, biblioteca.postersLocales(), biblioteca.usuario());
    // The signals may also come for another script's poster; an equal choice causes no reload and
    // no repaint.
    if (nuevo == m_contenido)
        return;
    m_contenido = std::move(nuevo);
    // For a sheet the source is empty, which makes `Poster` drop the image it held.
    if (m_cargando)
        m_poster.cargar(m_contenido.fuente);
    Q_EMIT cambiada();
}

void PortadaGuion::cargar()
{
    // Set for a sheet too, so that a poster chosen later loads without another call.
    m_cargando = true;
    if (m_contenido.tipo == Contenido::Tipo::poster)
        m_poster.cargar(m_contenido.fuente);
}

void PortadaGuion::pintar(QPainter &pintor, const QRectF &marco, bool encima, bool miniatura,
                          bool conTitulo) const
{
    // Hiding the title changes only the content; the corner radius still follows `miniatura`.
    const bool comoMiniatura = miniatura || !conTitulo;
    const qreal radio = miniatura ? 3 : 10;
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    QPainterPath borde;
    borde.addRoundedRect(marco, radio, radio);
    pintor.setClipPath(borde, Qt::IntersectClip);
    if (m_contenido.tipo == Contenido::Tipo::poster) {
        Poster::pintar(pintor, marco, m_poster.imagen(), m_contenido.titulo, m_contenido.proyecto,
                       comoMiniatura, encima);
    } else {
        HojaPortada::pintar(pintor, marco, m_contenido.titulo, m_contenido.autor, comoMiniatura);
    }
    pintor.setClipping(false);
    pintor.setPen(QPen(QColor(0, 0, 0, 20), 0.5));
    pintor.setBrush(Qt::NoBrush);
    // Inset by half the 0.5 pen, so the line's outer edge falls on `marco`.
    pintor.drawRoundedRect(marco.adjusted(0.25, 0.25, -0.25, -0.25), radio, radio);
    pintor.restore();
}
