/*
 * Turns change notices from the session and its production model into at most one queued rebuild
 * at a time, and makes the header pieces that derived boards lay out. A notice ends in programar,
 * which remembers it while the board is held and otherwise starts a zero-delay timer; the timer
 * calls reconstruir, which notes the model version and hands over to the derived class's mostrar.
 * The constructor only connects, because mostrar is still pure virtual at that point: a derived
 * board calls reconstruir itself once its widgets exist.
 */
#include "TableroProduccion.h"

#include "desglose/VistaHojaBreakdown.h"
#include "produccion/ProduccionGuion.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/VentanaEditor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

TableroProduccion::TableroProduccion(const QString &titulo, SesionGuion &sesion,
                                     VentanaEditor &control, QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
    , m_control(&control)
{
    setWindowTitle(titulo);
    setWindowModality(Qt::WindowModal);
    // The board is a sheet over the window: its menu bar's undo and redo reach it.
    control.acciones().prestarHistorial(*this);
    // Lines, configuration and scene rows come through the model, which tells of them once per
    // turn; the catalogue and the read-only state are the session's own.
    connect(&sesion.produccion(), &ProduccionGuion::cambiada, this,
            &TableroProduccion::alCambiarProduccion);
    for (auto senal : {&SesionGuion::versionDesgloseCambiada, &SesionGuion::soloLecturaCambiado})
        connect(&sesion, senal, this, &TableroProduccion::programar);
}

VistaHojaBreakdown *TableroProduccion::hoja() const
{
    return m_hoja;
}

void TableroProduccion::alCambiarProduccion()
{
    // A breakdown edit changes the lines and the catalogue together: the catalogue's notice
    // has often rebuilt the board from the new lines before the model tells of them.
    if (m_sesion && m_sesion->produccion().version() != m_versionMostrada)
        programar();
}

void TableroProduccion::reconstruir()
{
    if (!m_sesion)
        return;
    // Noted before mostrar runs, so a later model notice about this same version is dropped by
    // alCambiarProduccion.
    m_versionMostrada = m_sesion->produccion().version();
    ++m_reconstrucciones;
    mostrar();
}

void TableroProduccion::programar()
{
    if (m_retenido) {
        m_pendiente = true;
        return;
    }
    if (m_programado)
        return;
    m_programado = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a notice raised while mostrar runs queues another one
        // instead of being swallowed.
        m_programado = false;
        reconstruir();
    });
}

void TableroProduccion::retener(bool retenido)
{
    m_retenido = retenido;
    // Reading the mark also clears it, so ten notices held back still cost one rebuild and the
    // next hold starts afresh.
    if (!retenido && std::exchange(m_pendiente, false))
        programar();
}

QHBoxLayout *TableroProduccion::cabecera(qreal escala)
{
    auto *fila = new QHBoxLayout;
    auto *titulo = new QLabel(windowTitle(), this);
    QFont letra = titulo->font();
    letra.setBold(true);
    letra.setPointSizeF(letra.pointSizeF() * escala);
    titulo->setFont(letra);
    fila->addWidget(titulo);
    fila->addStretch();
    return fila;
}

QComboBox *TableroProduccion::selectorUnidades()
{
    if (m_unidades)
        return m_unidades;
    m_unidades = new QComboBox(this);
    m_unidades->setFixedWidth(180);
    // QComboBox emits activated only for a choice made by the user, so llenarUnidades can refill
    // the picker and set its index during a rebuild without starting another.
    connect(m_unidades, &QComboBox::activated, this, [this](int indice) {
        m_unidad = m_unidades->itemData(indice).toString();
        reconstruir();
    });
    return m_unidades;
}

void TableroProduccion::llenarUnidades(const QList<QJsonObject> &unidades)
{
    QComboBox &selector = *selectorUnidades();
    selector.clear();
    selector.addItem(tr("Todas las unidades"), QString());
    for (const QJsonObject &u : unidades)
        selector.addItem(u.value(u"nombre").toString(), u.value(u"id").toString());
    // A chosen unit that is no longer listed gives -1: the filter is cleared and max(-1, 0)
    // selects row 0, every unit.
    const int indice = selector.findData(m_unidad);
    if (indice < 0)
        m_unidad.clear();
    selector.setCurrentIndex(std::max(indice, 0));
    selector.setVisible(unidades.size() >= 2);
}

QPushButton *TableroProduccion::boton(const QString &texto)
{
    auto *boton = new QPushButton(texto, this);
    boton->setAutoDefault(false);
    return boton;
}

QPushButton *TableroProduccion::botonCerrar()
{
    QPushButton *cerrar = boton(tr("Cerrar"));
    cerrar->setObjectName(QStringLiteral("cerrar"));
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    return cerrar;
}

QLabel *TableroProduccion::aviso(const QString &texto)
{
    auto *etiqueta = new QLabel(texto, this);
    etiqueta->setAlignment(Qt::AlignCenter);
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    return etiqueta;
}

void TableroProduccion::abrirHoja(const QString &escenaId)
{
    // The sheet deletes itself on closing and the QPointer then turns null, which is what lets the
    // next one open.
    if (!m_sesion || !m_control || m_hoja)
        return;
    m_hoja = new VistaHojaBreakdown(escenaId, *m_sesion, *m_control, this);
    m_hoja->setAttribute(Qt::WA_DeleteOnClose);
    m_hoja->open();
}
