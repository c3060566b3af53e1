// The calendar window's side of automatic scheduling: the options sheet, the proposal it
// previews with its bar and outline, applying it, and closing over an unapplied one.

#include "VistaCalendario.h"

#include "plataforma/Escritorio.h"
#include "produccion/ProduccionGuion.h"

#include "ContornoPropuesta.h"
#include "agenda/BarraPropuestaAgenda.h"
#include "agenda/GeneradorAgenda.h"
#include "agenda/PropuestaMostrada.h"
#include "agenda/VistaOpcionesAgenda.h"
#include "plataforma/Avisos.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/VentanaEditor.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QVBoxLayout>

void VistaCalendario::crearGenerador()
{
    if (m_generador)
        return;
    const QList<FilaEscena> filas
        = m_control ? m_control->filasActuales() : m_sesion.produccion().filas();
    m_generador = new GeneradorAgenda(&m_sesion, filas, &m_sesion.nexvia(), this);
    m_barra = new BarraPropuestaAgenda(
        m_generador, m_propuesta,
        [this](const PropuestaAgenda &propuesta) { aplicarAgenda(propuesta); }, this);
    // Below the header and its divider.
    m_columna->insertWidget(2, m_barra);
    // Return applies the previewed proposal wherever the focus stands in the window.
    for (const QKeySequence &tecla : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *atajo = new QShortcut(tecla, this);
        // Only while there is something to apply: otherwise Return stays the window's own.
        atajo->setEnabled(m_propuesta->valor().has_value());
        connect(m_propuesta, &PropuestaMostrada::cambiada, atajo,
                [this, atajo] { atajo->setEnabled(m_propuesta->valor().has_value()); });
        connect(atajo, &QShortcut::activated, this, [this] {
            if (!m_barra || !m_barra->isVisible())
                return;
            QKeyEvent pulsada(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(m_barra, &pulsada);
        });
    }
}

void VistaCalendario::abrirAgenda()
{
    m_propuesta->setValor(std::nullopt);
    crearGenerador();
    if (m_control)
        m_generador->setFilas(m_control->filasActuales());
    if (m_opcionesAgenda)
        return;
    QPointer<PropuestaMostrada> propuesta(m_propuesta);
    auto *hoja = new VistaOpcionesAgenda(
        m_generador,
        [propuesta](const PropuestaAgenda &nueva) {
            if (propuesta)
                propuesta->setValor(nueva);
        },
        this);
    hoja->setObjectName(QStringLiteral("opcionesAgenda"));
    m_opcionesAgenda = hoja;
    mostrarHoja(hoja);
}

void VistaCalendario::aplicarAgenda(const PropuestaAgenda &propuesta)
{
    if (m_sesion.soloLectura() || !m_control)
        return;
    if (PropuestaAgenda::firmaDe(calGuardado()) != propuesta.firma) {
        if (m_generador)
            m_generador->rechazar(
                tr("El calendario cambió mientras veías la propuesta (por ejemplo, alguien más "
                   "lo editó). Pide otra propuesta o descártala."));
        return;
    }
    m_propuesta->setValor(std::nullopt);
    const VentanaEditor::ResultadoCalendario resultado = m_control->cambiarCalendario(
        octavos(), [propuesta](CalendarioRodaje &c) { propuesta.aplicar(c); });
    if (!resultado.ejecutado)
        return;
    QString informe = tr("Listo: se agendaron %1 strips.").arg(propuesta.movidos);
    // Undo takes back the lines only: banners, day headers and moved duplicates live in the
    // configuration and stay, so the promise is made only when nothing went there.
    if (!resultado.conConfiguracion)
        informe += u' ' + tr("Puedes deshacerlo con Edición › Deshacer.");
    Escritorio::Aviso alerta;
    alerta.icono = Escritorio::Aviso::Icono::informacion;
    alerta.titulo = tr("Agendar con Nexvia");
    alerta.texto = tr("Agendar con Nexvia");
    alerta.detalle = informe;
    alerta.padre = this;
    alerta.modalidad = Qt::WindowModal;
    // A short report makes a narrow alert, whose title bar would cut the title.
    alerta.ancho = Escritorio::Aviso::Ancho::dobleTitulo;
    Escritorio::actual().avisar(alerta);
}

void VistaCalendario::cerrarCalendario()
{
    if (m_propuesta->valor()
        && !Escritorio::actual().confirmar(tr("¿Descartar la propuesta de Nexvia?"),
                                           tr("Todavía no se aplica."), tr("Descartar")))
        return;
    if (m_generador)
        m_generador->cancelar();
    if (m_control)
        m_control->acciones().cerrar(QStringLiteral("calendario"));
    reject();
}

void VistaCalendario::marcarPropuesta()
{
    // Everything the window shows reads `cal` and `editable`, which follow the proposal.
    m_contorno->setMostrado(m_propuesta->valor().has_value());
    programarReconstruccion();
}
