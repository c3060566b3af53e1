/*
 * Shows one scene's breakdown as a three-column grid of category boxes, each with its items and a
 * field for adding more. `construir` creates the boxes once; `refrescar` refills them from the
 * session's current heading and catalogue. `agregar` and `quitar` pass their edits to
 * `cambiarEscena` by scene id and leave the rows alone, so the result shows at the next
 * `refrescar`. Cast rows may also carry a conflict mark, worked out by `conflictoReparto` from the
 * shooting dates and the person's availability.
 */
#include "ElementosHoja.h"
#include "produccion/ProduccionGuion.h"
#include "ventana/MotivosControles.h"

#include "CajaCategoria.h"
#include "CampoConSugerencias.h"
#include "calendario/MarcaConflicto.h"
#include "plataforma/Iconos.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QFont escalada(const QWidget &w, qreal escala, QFont::Weight peso = QFont::Normal)
{
    QFont letra = w.font();
    letra.setPointSizeF(letra.pointSizeF() * escala);
    letra.setWeight(peso);
    return letra;
}

} // namespace

ElementosHoja::ElementosHoja(QString escenaId, SesionGuion &sesion, VentanaEditor &control,
                             QWidget *padre)
    : QWidget(padre)
    , m_escenaId(std::move(escenaId))
    , m_sesion(&sesion)
    , m_control(&control)
{
    setObjectName(QStringLiteral("elementosHoja"));
    // Must come before `refrescar`, which fills only the boxes it finds in `m_cajas`.
    construir();
    refrescar();
}

void ElementosHoja::construir()
{
    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(8);
    auto *titulo = new QLabel(tr("Elementos de desglose"));
    titulo->setFont(escalada(*this, 1.0, QFont::Bold));
    pila->addWidget(titulo);
    m_rejilla = new QGridLayout;
    m_rejilla->setHorizontalSpacing(10);
    m_rejilla->setVerticalSpacing(10);
    pila->addLayout(m_rejilla);
    int indice = 0;
    for (const QString &categoria : Desglose::categoriasTodas()) {
        // Skipped before `indice` advances, so the grid has no gap. With no box in `m_cajas`,
        // `refrescar` passes over this category too.
        if (categoria == u"Locaciones")
            continue;
        // Suggestions start empty because `refrescar` supplies them. The `true` selects adding
        // mode, in which the field commits only non-blank text and then empties itself.
        auto *campo = new CampoConSugerencias(
            tr("+ añadir…"), QString(), {}, true,
            [this, categoria](const QString &texto) { agregar(categoria, texto); });
        // The colour is read here, when the box is made; `refrescar` does not set it again.
        auto *caja = new CajaCategoria(categoria, color(categoria), 84, campo);
        // Fills row by row: the fifth box has `indice` 4 and goes to row 1, column 1.
        m_rejilla->addWidget(caja, indice / 3, indice % 3, Qt::AlignTop);
        m_cajas.insert(categoria, caja);
        ++indice;
    }
    for (int c = 0; c < 3; ++c)
        m_rejilla->setColumnStretch(c, 1);
}

QColor ElementosHoja::color(const QString &categoria) const
{
    const QColor gris(142, 142, 147);
    if (!m_sesion)
        return gris;
    return EstiloGuion::color(m_sesion->configuracion().coloresDesglose.value(categoria))
        .value_or(gris);
}

void ElementosHoja::refrescar()
{
    if (!m_sesion || !m_control)
        return;
    const QList<Renglon> &renglones = m_sesion->renglones();
    const auto linea = std::find_if(renglones.cbegin(), renglones.cend(),
                                    [this](const Renglon &r) { return r.id == m_escenaId; });
    // When the scene is no longer among the lines, the boxes keep what they last showed.
    if (linea == renglones.cend())
        return;
    const QList<QJsonObject> catalogo = m_sesion->catalogoDesglose();
    const bool soloLectura = m_sesion->soloLectura();
    // One calendar for every cast row of this refresh.
    const QList<CalendarioRodaje::Item> todos = m_sesion->produccion().calendario().todos();
    const Disponibilidad &disponibilidad = m_sesion->disponibilidad();

    for (const Desglose::ItemsCategoria &categoria : Desglose::porCategoria(*linea, catalogo)) {
        const auto encontrada = m_cajas.constFind(categoria.categoria);
        if (encontrada == m_cajas.cend())
            continue;
        CajaCategoria *caja = *encontrada;
        caja->vaciar();
        for (const Desglose::ItemEscena &item : categoria.items) {
            auto *fila = new QHBoxLayout;
            fila->setSpacing(4);
            auto *nombre = new QPushButton(item.nombre);
            nombre->setObjectName(QStringLiteral("nombreElemento"));
            nombre->setFlat(true);
            nombre->setCursor(Qt::PointingHandCursor);
            nombre->setStyleSheet(
                QStringLiteral("QPushButton { color: palette(link); border: none; padding: 0; "
                               "text-align: left; }"));
            nombre->setToolTip(item.nombre);
            // Inside the sheet a reader cannot use, its own tooltip would hide why.
            if (soloLectura)
                MotivosControles::habilitar(*nombre, MotivosControles::soloLectura());
            const QString nombreCategoria = categoria.categoria;
            // The copies of the item and category outlive this loop, which the click needs.
            // `m_control` is tested at the click, not only at the refresh.
            connect(nombre, &QPushButton::clicked, this, [this, item, nombreCategoria] {
                if (m_control)
                    m_control->elementoEditando = ElementoEditando {
                        QUuid::createUuid(), item.catalogoId, nombreCategoria, item.nombre};
            });
            fila->addWidget(nombre);
            if (categoria.categoria == u"Reparto") {
                if (const auto conflicto
                    = conflictoReparto(item, m_escenaId, todos, disponibilidad)) {
                    fila->addWidget(new MarcaConflicto(conflicto->first, conflicto->second));
                }
            }
            fila->addStretch();
            if (!soloLectura) {
                auto *quitar = new QToolButton;
                quitar->setObjectName(QStringLiteral("quitar"));
                quitar->setAutoRaise(true);
                quitar->setIcon(Iconos::icono(QStringLiteral("xmark"), quitar));
                quitar->setIconSize(QSize(10, 10));
                quitar->setToolTip(tr("Quitar de esta hoja"));
                // `this->` is required: the local button `quitar` hides the method of the same
                // name.
                connect(quitar, &QToolButton::clicked, this, [this, item] { this->quitar(item); });
                fila->addWidget(quitar);
            }
            caja->agregarFila(fila);
        }
        // The field is hidden for a reader rather than removed, so a later refresh can show it
        // again once the script is writable.
        caja->agregar()->setVisible(!soloLectura);
        caja->agregar()->ponerSugerencias(Desglose::nombres(categoria.categoria, catalogo));
    }
}

void ElementosHoja::agregar(const QString &categoria, const QString &nombre)
{
    if (!m_control)
        return;
    // `indice` is the scene's position at the time of the change. Unlike the edit in `quitar`,
    // this one also works with the catalogue, where the name is looked up.
    m_control->cambiarEscena(m_escenaId,
                             [categoria, nombre](qsizetype indice, QList<Renglon> &renglones,
                                                 QList<QJsonObject> &catalogo) {
                                 return Desglose::agregarPorNombre(categoria, nombre, indice,
                                                                   renglones, catalogo);
                             });
}

void ElementosHoja::quitar(const Desglose::ItemEscena &item)
{
    if (!m_control)
        return;
    m_control->cambiarEscena(
        m_escenaId, [item](qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &) {
            return Desglose::quitar(item, indice, renglones);
        });
}

// Finds the earliest shooting date on which the person is not marked "si". With "si" on the first
// date and no mark on the second, it returns the second as `sinMarcar`. Nothing is returned when
// the scene has no dates, the person has no marks, or each date is marked "si".
std::optional<ElementosHoja::Conflicto>
ElementosHoja::conflictoReparto(const Desglose::ItemEscena &item, const QString &escenaId,
                                const QList<CalendarioRodaje::Item> &todos,
                                const Disponibilidad &disponibilidad)
{
    // The scene's shooting dates, in order; a date carried by two strips counts twice.
    QStringList fechas;
    for (const CalendarioRodaje::Item &tira : todos) {
        // Archived strips and strips without a date do not count as shooting days.
        if (tira.escenaId == escenaId && !tira.archivado && tira.fecha)
            fechas.append(*tira.fecha);
    }
    // The dates are texts, so this order is chronological only if they are written from year down
    // to day.
    std::sort(fechas.begin(), fechas.end());
    const QString nombre = item.nombre.toUpper();

    // Marks by catalogue id are the person's whole record when the service keeps any.
    std::optional<Disponibilidad::Dias> marcas;
    if (item.catalogoId && !disponibilidad.porId.isEmpty()) {
        const auto porId = disponibilidad.porId.constFind(*item.catalogoId);
        if (porId != disponibilidad.porId.cend())
            marcas = *porId;
    }
    // An entry found by id settles the matter even if it holds no days. The name is tried only for
    // an item without an id or without an entry under it.
    if (!marcas) {
        const auto porNombre
            = disponibilidad.porNombre.constFind(Disponibilidad::normalizar(nombre));
        if (porNombre != disponibilidad.porNombre.cend())
            marcas = *porNombre;
    }
    // Someone with no marks at all raises no conflict, whereas someone with marks on other days
    // does when a shooting date lacks one.
    if (!marcas || marcas->isEmpty())
        return std::nullopt;
    for (const QString &fecha : std::as_const(fechas)) {
        // A date missing from the marks gives an empty text, which the choice below reports as
        // `sinMarcar`, like any text other than "si" or "no".
        const QString marca = marcas->value(fecha);
        if (marca == u"si")
            continue;
        Disponibilidad::Conflictos conflictos;
        conflictos.reparto.append(
            Disponibilidad::Persona {nombre,
                                     marca == u"no" ? Disponibilidad::Estado::noDisponible
                                                    : Disponibilidad::Estado::sinMarcar});
        // Returning inside the loop reports one date only, the first in order, even if later ones
        // conflict as well.
        return Conflicto {fecha, conflictos};
    }
    return std::nullopt;
}
