/*
 * Turns the grouping choices of a strip into menu entries and carries them out as calendar changes
 * through `m_control`. `entradas` chooses the entries from the strip's group and the number of
 * ids, and each button calls `separar`, `desagrupar` or `agrupar` on a copy of the section.
 * `agrupar` also brings a refusal back from the change and shows it, or calls `m_listo` when there
 * is none.
 */
#include "OpcionesGrupo.h"

#include "plataforma/Escritorio.h"
#include "ventana/VentanaEditor.h"

#include <QApplication>
#include <QMenu>

OpcionesGrupo::OpcionesGrupo(CalendarioRodaje::Item item, QStringList ids,
                             QHash<QString, QString> numeros, QHash<QString, qint64> octavos,
                             VentanaEditor *control, Listo listo, QWidget *ventana)
    : m_item(std::move(item))
    , m_ids(std::move(ids))
    , m_numeros(std::move(numeros))
    , m_octavos(std::move(octavos))
    , m_control(control)
    , m_listo(std::move(listo))
    , m_ventana(ventana)
{ }

QList<EntradaMenu> OpcionesGrupo::entradas() const
{
    QList<EntradaMenu> lista;
    // Each button keeps its own copy of the section: the menu may outlive the value it came from.
    const OpcionesGrupo copia = *this;
    if (m_item.grupo) {
        lista.append(EntradaMenu::divisor());
        for (const QString &escena : m_item.miembros)
            lista.append(EntradaMenu::boton(tr("Separar escena ") + m_numeros.value(escena),
                                            [copia, escena] { copia.separar(escena); }));
        lista.append(EntradaMenu::boton(tr("Desagrupar"), [copia] { copia.desagrupar(); }));
    }
    // Both parts can appear under one divider: a group of three scenes with two ids gives the
    // divider, three separations, the ungrouping and the grouping, six entries in all.
    if (m_ids.size() >= 2) {
        if (!m_item.grupo)
            lista.append(EntradaMenu::divisor());
        lista.append(EntradaMenu::boton(tr("Agrupar escenas"), [copia] { copia.agrupar(); }));
    }
    return lista;
}

void OpcionesGrupo::agregarA(QMenu &menu) const
{
    EntradaMenu::llenar(menu, entradas());
}

void OpcionesGrupo::separar(const QString &escenaId) const
{
    if (m_control)
        m_control->cambiarCalendario(m_octavos,
                                     [escenaId](CalendarioRodaje &c) { c.separar(escenaId); });
}

void OpcionesGrupo::desagrupar() const
{
    if (!m_control || !m_item.grupo)
        return;
    // The change carries just the group's id and applies it to the calendar it is handed, not to
    // the strip copied into the menu.
    const QString grupo = m_item.grupo->id;
    m_control->cambiarCalendario(m_octavos, [grupo](CalendarioRodaje &c) { c.desagrupar(grupo); });
}

void OpcionesGrupo::agrupar() const
{
    std::optional<QString> motivo;
    if (m_control) {
        const QStringList ids = m_ids;
        const QHash<QString, QString> numeros = m_numeros;
        // `motivo` is captured by reference and read right after the call, so this relies on
        // `cambiarCalendario` running the function before it returns.
        m_control->cambiarCalendario(m_octavos, [&motivo, ids, numeros](CalendarioRodaje &c) {
            motivo = c.agrupar(ids, numeros);
        });
    }
    // A change that never ran (no session, or a reader's) refuses nothing: the menu is simply
    // done.
    if (!motivo) {
        if (m_listo)
            m_listo();
        return;
    }
    // The window may have closed since the menu was built, which leaves the QPointer null. The
    // active window can be null too, and then the alert blocks the whole application instead of
    // one window.
    QWidget *ventana = m_ventana ? m_ventana.data() : QApplication::activeWindow();
    Escritorio::Aviso alerta;
    alerta.icono = Escritorio::Aviso::Icono::advertencia;
    alerta.texto = *motivo;
    alerta.padre = ventana;
    alerta.suelto = true;
    alerta.modalidad = ventana ? Qt::WindowModal : Qt::ApplicationModal;
    Escritorio::actual().avisar(alerta);
}
