/*
 * Chooses and draws the storage badge. `insignia` turns a script, the map of copies and the
 * location flag into a badge or nothing, and `pintar` draws a badge with any painter; both are
 * static, so they work without a widget. The widget joins them: a change in the copies runs
 * `actualizar`, which stores the new badge and asks for a repaint, and `paintEvent` draws the
 * stored one.
 */
#include "EstadoCopia.h"

#include "inicio/TiposInicio.h"
#include "plataforma/Iconos.h"

#include <QPainter>

std::optional<EstadoCopia::Insignia>
EstadoCopia::insignia(const GuionResumen &guion,
                      const QMap<QString, Sincronizacion::EstadoCopia> &copias, bool conUbicacion)
{
    using Caso = Sincronizacion::EstadoCopia::Caso;
    const QColor blanco(Qt::white);
    // An entry in `copias` outranks the script's location, so the tests on the id and on
    // `conUbicacion` matter only for a script without one.
    if (const auto copia = copias.constFind(guion.id); copia != copias.cend()) {
        switch (copia->caso) {
        case Caso::sinAcceso:
            return Insignia {tr("Sin acceso en Tavorline: tiene cambios sin enviar"),
                             QStringLiteral("exclamationmark.triangle"), QColor(Qt::red), false};
        case Caso::disponible:
            return Insignia {tr("Disponible sin conexión"), QStringLiteral("arrow.down"), blanco,
                             true};
        case Caso::porSubir:
            return Insignia {copia->pendientes == 1
                                 ? tr("1 cambio sin enviar")
                                 : tr("%1 cambios sin enviar").arg(copia->pendientes),
                             QStringLiteral("arrow.up"), Marca::ambar(), false};
        }
    }
    if (guion.id.startsWith(u"archivo:"))
        return Insignia {tr("Sólo en este equipo"), QStringLiteral("laptopcomputer"), blanco, true};
    if (conUbicacion)
        return Insignia {tr("En Tavorline"), QStringLiteral("cloud"), blanco, true};
    return std::nullopt;
}

void EstadoCopia::pintar(QPainter &pintor, const QRect &marco, const Insignia &insignia,
                         bool enLista, const QPalette &paleta)
{
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    if (enLista) {
        // The Active group is named explicitly so that the glyph keeps its colour when the window
        // loses focus.
        const QColor color = insignia.blanca
            ? paleta.color(QPalette::Active, QPalette::PlaceholderText)
            : insignia.color;
        const QRect glifo(QPoint(), QSize(13, 13));
        // Moving by the difference of the centres centres the glyph: in an 18 by 18 frame the
        // centres are 8 and 6, so it starts at 2.
        Iconos::icono(insignia.simbolo, color)
            .paint(&pintor, QRect(glifo.translated(marco.center() - glifo.center())));
    } else {
        const QRect disco(marco.center() - QPoint(ladoCuadricula / 2, ladoCuadricula / 2),
                          QSize(ladoCuadricula, ladoCuadricula));
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(QColor(0, 0, 0, 128));
        pintor.drawEllipse(disco);
        const QRect glifo(QPoint(), QSize(11, 11));
        Iconos::icono(insignia.simbolo, insignia.color)
            .paint(&pintor, glifo.translated(disco.center() - glifo.center()));
    }
    pintor.restore();
}

EstadoCopia::EstadoCopia(const GuionResumen &guion, bool conUbicacion, bool enLista,
                         QWidget *parent)
    : QWidget(parent)
    , m_guion(guion)
    , m_conUbicacion(conUbicacion)
    , m_enLista(enLista)
{
    if (enLista)
        setFixedSize(anchoLista, anchoLista);
    else
        setFixedSize(ladoCuadricula, ladoCuadricula);
    connect(&Sincronizacion::shared(), &Sincronizacion::copiasCambiadas, this,
            &EstadoCopia::actualizar);
    // The signal reports later changes only; this call sets the initial state.
    actualizar();
}

void EstadoCopia::actualizar()
{
    m_insignia = insignia(m_guion, Sincronizacion::shared().copias(), m_conUbicacion);
    const QString texto = m_insignia ? m_insignia->texto : QString();
    setToolTip(texto);
    setAccessibleName(texto);
    // In a list the widget stays visible even without a badge, so its column keeps its width and
    // the rows stay aligned.
    setVisible(m_insignia.has_value() || m_enLista);
    update();
}

void EstadoCopia::paintEvent(QPaintEvent *)
{
    if (!m_insignia)
        return;
    QPainter pintor(this);
    pintar(pintor, rect(), *m_insignia, m_enLista, palette());
}
