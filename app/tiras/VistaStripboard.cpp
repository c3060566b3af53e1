#include "VistaStripboard.h"

#include "ColumnaTiras.h"
#include "ExportarStripboard.h"
#include "TiraStrip.h"
#include "UnidadesTablero.h"
#include "desglose/VistaHojaBreakdown.h"
#include "editor/AccionesEditor.h"
#include "editor/ControlEditor.h"
#include "editor/TamanoHoja.h"
#include "produccion/Desglose.h"
#include "sesion/SesionGuion.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int altoFila = 66;

} // namespace

VistaStripboard::VistaStripboard(SesionGuion &sesion, ControlEditor &control, QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
    , m_control(&control)
{
    setWindowTitle(tr("Stripboard General"));
    setWindowModality(Qt::WindowModal);
    control.acciones().prestarHistorial(*this);
    resize(TamanoHoja::tamano(940, 680, &control));
    // The rows are taken once: scenes added later show when the board opens again.
    m_filas = control.filasActuales();
    construir();
    for (auto senal : {&SesionGuion::renglonesCambiados, &SesionGuion::configuracionCambiada,
                       &SesionGuion::versionDesgloseCambiada, &SesionGuion::soloLecturaCambiado})
        connect(&sesion, senal, this, &VistaStripboard::programar);
    connect(&sesion, &SesionGuion::versionConfiguracionCambiada, this, &VistaStripboard::programar);
    reconstruir();
}

void VistaStripboard::construir()
{
    auto *v = new QVBoxLayout(this);
    v->setSpacing(0);
    auto *cabecera = new QHBoxLayout;
    auto *titulo = new QLabel(tr("Stripboard General"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);
    cabecera->addWidget(titulo);
    cabecera->addStretch();
    m_unidades = new QComboBox(this);
    m_unidades->setFixedWidth(180);
    connect(m_unidades, &QComboBox::activated, this, [this](int indice) {
        m_unidad = m_unidades->itemData(indice).toString();
        reconstruir();
    });
    cabecera->addWidget(m_unidades);
    m_exportar = new QPushButton(tr("Exportar PDF"), this);
    m_exportar->setAutoDefault(false);
    connect(m_exportar, &QPushButton::clicked, this,
            [this] { ExportarStripboard::general(m_sesion, strips()); });
    cabecera->addWidget(m_exportar);
    auto *cerrar = new QPushButton(tr("Cerrar"), this);
    cerrar->setAutoDefault(false);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar);
    v->addLayout(cabecera);

    m_columna = new ColumnaTiras(
        [this](qsizetype indice, QWidget *padre) -> QWidget * {
            if (!m_control)
                return nullptr;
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
    m_vacio = new QLabel(tr("Sin escenas todavía."), this);
    m_vacio->setAlignment(Qt::AlignCenter);
    m_vacio->setForegroundRole(QPalette::PlaceholderText);
    v->addWidget(m_vacio, 1);
}

VistaHojaBreakdown *VistaStripboard::hoja() const
{
    return m_hoja;
}

TiraStrip *VistaStripboard::tira(const QString &escenaId) const
{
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
    for (const Strip &strip : todas) {
        const QJsonObject unidad = Desglose::unidad(strip.escena.resto.value(u"unidad"), unidades);
        if (unidad.value(u"id").toString() == m_unidad)
            filtradas.append(strip);
    }
    return filtradas;
}

void VistaStripboard::programar()
{
    if (m_programado)
        return;
    m_programado = true;
    QTimer::singleShot(0, this, [this] {
        m_programado = false;
        reconstruir();
    });
}

void VistaStripboard::reconstruir()
{
    if (!m_sesion || !m_control)
        return;
    ++m_reconstrucciones;
    const QList<QJsonObject> unidades = Desglose::unidades(m_sesion->datosConfiguracion());
    UnidadesTablero::llenar(*m_unidades, unidades, m_unidad);

    const QList<Strip> lista = strips();
    m_vacio->setVisible(lista.isEmpty());
    m_columna->setVisible(!lista.isEmpty());
    m_exportar->setVisible(!lista.isEmpty());

    m_mostradas = lista;
    m_unidadesMostradas = unidades;
    QList<ColumnaTiras::Fila> filas;
    filas.reserve(lista.size());
    for (const Strip &strip : lista)
        filas.append({strip.fila.id, altoFila});
    m_columna->ponerFilas(std::move(filas));
}

void VistaStripboard::abrirHoja(const QString &escenaId)
{
    if (!m_sesion || !m_control || m_hoja)
        return;
    m_hoja = new VistaHojaBreakdown(escenaId, *m_sesion, *m_control, this);
    m_hoja->setAttribute(Qt::WA_DeleteOnClose);
    m_hoja->open();
}

void VistaStripboard::keyPressEvent(QKeyEvent *evento)
{
    // The window's undo and redo actions answer on the board; a key that reaches the board
    // unclaimed while a strip has the focus goes the same way.
    if (evento->matches(QKeySequence::Undo) || evento->matches(QKeySequence::Redo)) {
        if (m_control && m_control->alDeshacer)
            m_control->alDeshacer(evento->matches(QKeySequence::Redo));
        return;
    }
    QDialog::keyPressEvent(evento);
}
