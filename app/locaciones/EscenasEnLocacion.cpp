/*
 * Shows a location's scenes as a column of three total cards, a notice and a scrolling list of
 * entries. The constructor builds the fixed frame and fills two tables by scene id, one with
 * lengths and one with numbers; everything that varies is then drawn by `mostrar`. That method
 * runs once at construction and again whenever the session reports changed lines: it computes a
 * summary, stops if it equals the one already shown, and otherwise destroys and recreates the
 * cards and entries. Lengths and numbers therefore stay as they were at construction, while the
 * scenes and their dates follow the session.
 */
#include "locaciones/EscenasEnLocacion.h"

#include "almacen/Locaciones.h"
#include "locaciones/ClimaJornada.h"
#include "locaciones/ClimaLocacion.h"
#include "locaciones/EstiloLocacion.h"
#include "produccion/ReportesDatos.h"
#include "sesion/SesionGuion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace EstiloLocacion;

namespace {

// Multipliers applied to a base font by `escalada`, not point sizes: a 10 pt font at 0.85 becomes
// 8.5 pt.
constexpr double pie = 0.85;
constexpr double pieMenor = 0.8;
constexpr double titulo3 = 1.4;

} // namespace

EscenasEnLocacion::EscenasEnLocacion(std::optional<QString> catalogoId,
                                     std::optional<double> latitud,
                                     std::optional<double> longitud, SesionGuion *sesion,
                                     QList<FilaEscena> filas, QWidget *parent)
    : QWidget(parent)
    , m_catalogoId(std::move(catalogoId))
    , m_latitud(latitud)
    , m_longitud(longitud)
    , m_sesion(sesion)
    , m_filas(std::move(filas))
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(12, 12, 12, 12);
    columna->setSpacing(10);

    auto *titulo = new QLabel(tr("Escenas en esta locación"), this);
    titulo->setFont(escalada(titulo->font(), 1.0, QFont::DemiBold));
    columna->addWidget(titulo);

    m_tarjetas = new QWidget(this);
    auto *fila = new QHBoxLayout(m_tarjetas);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    columna->addWidget(m_tarjetas);

    m_aviso = rotulo(QString(), pie, this);
    m_aviso->setTextFormat(Qt::PlainText);
    m_aviso->setWordWrap(true);
    columna->addWidget(m_aviso);

    auto *desplazable = new QScrollArea(this);
    // The content takes the viewport's width, so long headings wrap instead of needing the
    // horizontal bar that is switched off below.
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *contenido = new QWidget(desplazable);
    m_lista = new QVBoxLayout(contenido);
    m_lista->setContentsMargins(0, 0, 0, 0);
    m_lista->setSpacing(6);
    // Keeps a short list at the top instead of spreading its entries over the free height.
    m_lista->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    desplazable->setWidget(contenido);
    columna->addWidget(desplazable, 1);

    // The rows are the window's snapshot, fixed while the column lives: the first row of an id
    // wins.
    for (const FilaEscena &fila : std::as_const(m_filas)) {
        if (!m_octavos.contains(fila.id)) {
            m_octavos.insert(fila.id, fila.octavos);
            m_numeros.insert(fila.id, fila.numero);
        }
    }

    // Without a session there is nothing to follow, and `mostrar` then works on an empty list of
    // lines.
    if (m_sesion)
        connect(m_sesion, &SesionGuion::renglonesCambiados, this, &EscenasEnLocacion::mostrar);
    // Has to come last: it reads both tables and fills the cards, notice and list created above.
    mostrar();
}

EscenasEnLocacion::EscenasEnLocacion(const QJsonObject &ficha, SesionGuion *sesion,
                                     QList<FilaEscena> filas, QWidget *parent)
    : EscenasEnLocacion(Locaciones::texto(ficha.value(u"catalogoId")),
                        Locaciones::numero(ficha.value(u"latitud")),
                        Locaciones::numero(ficha.value(u"longitud")), sesion, std::move(filas),
                        parent)
{
}

void EscenasEnLocacion::mostrar()
{
    const QList<Renglon> vacio;
    const Locaciones::Resumen resumen
        = Locaciones::resumen(m_catalogoId, m_sesion ? m_sesion->renglones() : vacio, m_octavos);
    // Typing elsewhere in the script changes the lines, not what is shot here: the entries (and
    // their weather badges) stay as they are.
    if (m_mostrado == resumen)
        return;
    // Empty until the first call, so the first comparison never matches and the cards are built
    // even when there are no scenes.
    m_mostrado = resumen;

    // The cast holds because the constructor gives `m_tarjetas` a QHBoxLayout; changing that
    // layout's type means changing this line too.
    auto *fila = static_cast<QHBoxLayout *>(m_tarjetas->layout());
    // Taking an item out of a layout does not destroy its widget, which would stay visible as a
    // child, so both are deleted, the widget first because it is reached through the item.
    while (QLayoutItem *item = fila->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    fila->addWidget(tarjeta(QString::number(resumen.escenas.size()), tr("Escenas")), 1);
    fila->addWidget(tarjeta(FilaEscena::octavosTexto(resumen.octavos), tr("Páginas")), 1);
    fila->addWidget(tarjeta(QString::number(resumen.jornadas), tr("Jornadas")), 1);

    // Having no scenes takes precedence over lacking coordinates. The coordinates are tested for
    // presence, not value, so a latitude of 0 counts as known.
    if (resumen.escenas.isEmpty()) {
        m_aviso->setText(tr("Todavía no hay escenas asignadas a esta locación."));
        m_aviso->setFont(escalada(font(), pie));
    } else if (!m_latitud || !m_longitud) {
        m_aviso->setText(ClimaLocacion::avisoSinCoordenadas());
        m_aviso->setFont(escalada(font(), pieMenor));
    } else {
        m_aviso->clear();
    }
    // A hidden label takes no room in the column, so an empty notice leaves no gap above the list.
    m_aviso->setVisible(!m_aviso->text().isEmpty());

    while (QLayoutItem *item = m_lista->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Renglon &renglon : resumen.escenas)
        m_lista->addWidget(entrada(renglon));
}

QWidget *EscenasEnLocacion::tarjeta(const QString &valor, const QString &etiqueta)
{
    auto *caja = new Fondo(6, 0.05, m_tarjetas);
    // The object name is the translated label, so looking a card up by name depends on the
    // interface language.
    caja->setObjectName(etiqueta);
    auto *columna = new QVBoxLayout(caja);
    columna->setContentsMargins(4, 6, 4, 6);
    columna->setSpacing(2);
    auto *numero = new QLabel(valor, caja);
    numero->setObjectName(QStringLiteral("valor"));
    numero->setFont(escalada(numero->font(), titulo3, QFont::DemiBold));
    numero->setAlignment(Qt::AlignCenter);
    columna->addWidget(numero);
    QLabel *nombre = rotulo(etiqueta, pieMenor, caja);
    nombre->setAlignment(Qt::AlignCenter);
    columna->addWidget(nombre);
    return caja;
}

QWidget *EscenasEnLocacion::entrada(const Renglon &renglon)
{
    // Created without a parent; the caller must add it to a layout, as `mostrar` does with
    // `m_lista`, which then gives it an owner.
    auto *caja = new QWidget;
    caja->setObjectName(renglon.id);
    auto *columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(1);

    // A scene that was not among the rows given at construction has no number: its heading goes
    // without the "12. " prefix, and its length below falls back to 0 eighths.
    const auto numero = m_numeros.constFind(renglon.id);
    auto *encabezado = new QLabel(
        (numero == m_numeros.cend() ? QString() : *numero + QStringLiteral(". ")) + renglon.texto(),
        caja);
    encabezado->setObjectName(QStringLiteral("encabezado"));
    // Script text is shown literally, even if it contains something that looks like markup.
    encabezado->setTextFormat(Qt::PlainText);
    encabezado->setWordWrap(true);
    encabezado->setFont(escalada(font(), pie, QFont::Medium));
    // Caps the heading at two lines: with a line spacing of 17 pixels, at most 34, and any further
    // lines are cut off.
    encabezado->setMaximumHeight(QFontMetrics(encabezado->font()).lineSpacing() * 2);
    columna->addWidget(encabezado);

    auto *fila = new QHBoxLayout;
    fila->setSpacing(4);
    const std::optional<QString> fecha = Locaciones::texto(renglon.resto.value(u"fechaRodaje"));
    // An empty date text counts as no date, the same as a missing one.
    const bool fechada = fecha && !fecha->isEmpty();
    QLabel *detalle = rotulo(
        (fechada ? ReportesDatos::fechaCorta(fecha) : tr("Sin agendar")) + QStringLiteral(" · ")
            + FilaEscena::octavosTexto(m_octavos.value(renglon.id, 0)),
        pieMenor, caja);
    detalle->setObjectName(QStringLiteral("detalle"));
    detalle->setTextFormat(Qt::PlainText);
    fila->addWidget(detalle);
    // The weather needs a day and both coordinates; otherwise neither the separator nor the badge
    // is created, so no dot is left dangling.
    if (fechada && m_latitud && m_longitud) {
        fila->addWidget(rotulo(QStringLiteral("·"), pieMenor, caja));
        auto *clima = new ClimaJornada(m_latitud, m_longitud, fecha, caja);
        clima->setFont(escalada(font(), pieMenor));
        clima->setForegroundRole(QPalette::PlaceholderText);
        fila->addWidget(clima);
    }
    fila->addStretch(1);
    columna->addLayout(fila);
    return caja;
}
