/*
 * Turns the session's scene lines into a scrolling column of strips and keeps the two in step. The
 * constructor takes the scene rows; strips() then derives the list anew from them and the
 * session's current values, for the screen and the PDF export alike. mostrar() stores that list
 * with the units and hands the column only ids and heights. The column asks for widgets later, by
 * index into the stored list, so that list and the column's rows have to match.
 */
#include "VistaStripboard.h"

#include "ColumnaTiras.h"
#include "ExportarStripboard.h"
#include "TiraStrip.h"
#include "produccion/Desglose.h"
#include "sesion/SesionGuion.h"
#include "ventana/TamanoHoja.h"
#include "ventana/VentanaEditor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int altoFila = 66;

} // namespace

VistaStripboard::VistaStripboard(SesionGuion &sesion, VentanaEditor &control, QWidget *padre)
    : TableroProduccion(tr("Stripboard General"), sesion, control, padre)
{
    resize(TamanoHoja::tamano(940, 680, &control));
    // The rows are taken once: scenes added later show when the board opens again.
    m_filas = control.filasActuales();
    construir();
    reconstruir();
}

void VistaStripboard::construir()
{
    auto *v = new QVBoxLayout(this);
    v->setSpacing(0);
    QHBoxLayout *fila = cabecera(1.3);
    fila->addWidget(selectorUnidades());
    m_exportar = boton(tr("Exportar PDF"));
    connect(m_exportar, &QPushButton::clicked, this,
            [this] { ExportarStripboard::general(m_sesion, strips()); });
    fila->addWidget(m_exportar);
    fila->addWidget(botonCerrar());
    v->addLayout(fila);

    m_columna = new ColumnaTiras(
        [this](qsizetype indice, QWidget *padre) -> QWidget * {
            if (!m_control)
                return nullptr;
            // The id is copied out because it is used later, when m_mostradas may have been
            // replaced and the index may name another strip.
            const QString id = m_mostradas.at(indice).fila.id;
            return new TiraStrip(
                m_mostradas.at(indice), *m_control, m_unidadesMostradas,
                [this, id] { abrirHoja(id); }, padre);
        },
        [this](QWidget *fila, qsizetype indice) {
            static_cast<TiraStrip *>(fila)->ponerStrip(m_mostradas.at(indice), m_unidadesMostradas);
        },
        this);
    m_columna->setMargen(14);
    m_columna->setSeparacion(6);
    v->addWidget(m_columna, 1);
    m_vacio = aviso(tr("Sin escenas todavía."));
    v->addWidget(m_vacio, 1);
}

TiraStrip *VistaStripboard::tira(const QString &escenaId) const
{
    // The cast holds because the column's factory makes nothing but TiraStrip; a null row stays
    // null.
    return static_cast<TiraStrip *>(m_columna->fila(escenaId));
}

QList<Strip> VistaStripboard::strips() const
{
    if (!m_sesion)
        return {};
    QHash<QString, QString> colores;
    const auto mapa = m_sesion->configuracion().coloresTipoEscena;
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it)
        colores.insert(it.key(), it.value());
    const QList<Renglon> &renglones = m_sesion->renglones();
    const QList<Strip> todas
        = Strip::agrupar(Strip::de(m_filas, renglones, m_sesion->catalogoDesglose(), colores),
                         renglones, m_sesion->datosConfiguracion());
    if (m_unidad.isEmpty())
        return todas;
    const QList<QJsonObject> unidades = Desglose::unidades(m_sesion->datosConfiguracion());
    QList<Strip> filtradas;
    // Grouping has already happened, so a group is kept or dropped whole, by the unit of the scene
    // its strip carries.
    for (const Strip &strip : todas) {
        const QJsonObject unidad = Desglose::unidad(strip.escena.resto.value(u"unidad"), unidades);
        if (unidad.value(u"id").toString() == m_unidad)
            filtradas.append(strip);
    }
    return filtradas;
}

void VistaStripboard::mostrar()
{
    if (!m_sesion || !m_control)
        return;
    const QList<QJsonObject> unidades = Desglose::unidades(m_sesion->datosConfiguracion());
    llenarUnidades(unidades);

    const QList<Strip> lista = strips();
    m_vacio->setVisible(lista.isEmpty());
    m_columna->setVisible(!lista.isEmpty());
    m_exportar->setVisible(!lista.isEmpty());

    // Both members are replaced before ponerFilas(), since the column's callbacks read them by
    // index. One row per strip, in the same order, keeps index 3 meaning the same strip on both
    // sides.
    m_mostradas = lista;
    m_unidadesMostradas = unidades;
    QList<ColumnaTiras::Fila> filas;
    filas.reserve(lista.size());
    for (const Strip &strip : lista)
        filas.append({strip.fila.id, altoFila});
    m_columna->ponerFilas(std::move(filas));
}
