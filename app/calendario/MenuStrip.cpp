/*
 * Builds the context menu of a strip as a list of `EntradaMenu` values, which `menu` then pours
 * into a QMenu. A banner's entries act on that banner alone, while several of a scene's act on
 * `objetivos`, which may be the whole selection. The calendar changes made here pass through
 * `cambiar`, which hands a function to the window's control; the actions therefore name strips by
 * id and work on the calendar that function receives. When the window is not editable, both lists
 * end after their edit entry.
 */
#include "MenuStrip.h"

#include "OpcionesGrupo.h"
#include "plataforma/Escritorio.h"
#include "produccion/Desglose.h"
#include "ventana/VentanaEditor.h"

#include <QApplication>
#include <QMenu>

MenuStrip::MenuStrip(CalendarioRodaje::Item item, const CalendarioRodaje &cal, Ventana ventana)
    : m_item(std::move(item))
    , m_cal(cal)
    , m_ventana(std::move(ventana))
    , m_unidades(Desglose::unidades(cal.configuracion))
{ }

QStringList MenuStrip::objetivos() const
{
    // With a, b and c selected, a click on b targets all three; a click on d, or on b when it is
    // the only one selected, targets just the clicked strip.
    if (m_ventana.seleccion.size() > 1 && m_ventana.seleccion.contains(m_item.id))
        return QStringList(m_ventana.seleccion.cbegin(), m_ventana.seleccion.cend());
    return {m_item.id};
}

QList<EntradaMenu> MenuStrip::entradas() const
{
    return m_item.tipo == CalendarioRodaje::Tipo::banner ? deBanner() : deEscena();
}

QMenu *MenuStrip::menu(QWidget *padre) const
{
    auto *menu = new QMenu(padre);
    menu->setObjectName(QStringLiteral("menuStrip"));
    // The menu deletes itself when it closes, so callers should not hold on to the pointer
    // afterwards.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    EntradaMenu::llenar(*menu, entradas());
    return menu;
}

QList<EntradaMenu> MenuStrip::deBanner() const
{
    // Each action keeps its own copy of the menu: the value it came from is gone by then.
    const MenuStrip m = *this;
    const QString id = m_item.id;
    QList<EntradaMenu> lista;
    lista.append(EntradaMenu::boton(tr("Editar banner"), [m, id] {
        if (m.m_ventana.editarBanner)
            m.m_ventana.editarBanner(BannerEditando::existente(id, m.m_cal));
    }));
    // The edit entry is added before this check and stays available in a window that is not
    // editable.
    if (!m_ventana.editable)
        return lista;
    lista.append(EntradaMenu::boton(tr("Duplicar"), [m, id] {
        m.cambiar([id](CalendarioRodaje &c) { c.duplicarBanner(id); });
    }));
    // A banner without a date has no day to be taken off, so the entry is left out.
    if (m_item.fecha)
        lista.append(EntradaMenu::boton(tr("Mover a Por asignar"), [m, id] {
            m.cambiar([id](CalendarioRodaje &c) { c.mover({id}, std::nullopt); });
        }));
    lista.append(EntradaMenu::boton(tr("Mover a Archivo"), [m, id] {
        m.cambiar([id](CalendarioRodaje &c) { c.archivar({id}); });
    }));
    lista.append(EntradaMenu::divisor());
    EntradaMenu borrar = EntradaMenu::boton(
        tr("Borrar banner"), [m, id] { m.cambiar([id](CalendarioRodaje &c) { c.borrar({id}); }); });
    borrar.destructiva = true;
    lista.append(borrar);
    return lista;
}

QList<EntradaMenu> MenuStrip::deEscena() const
{
    const MenuStrip m = *this;
    const QString id = m_item.id;
    const QStringList ids = objetivos();
    QList<EntradaMenu> lista;
    if (m_ventana.editable && m_item.fecha)
        lista.append(EntradaMenu::boton(tr("Mover a Por asignar"), [m, ids] {
            m.cambiar([ids](CalendarioRodaje &c) { c.mover(ids, std::nullopt); });
        }));
    if (m_ventana.editable) {
        // Moving up or down uses `id`, not `ids`: only the clicked strip shifts by one place, even
        // with several selected.
        lista.append(EntradaMenu::boton(tr("Subir"), [m, id] {
            m.cambiar([id](CalendarioRodaje &c) { c.desplazar(id, -1); });
        }));
        lista.append(EntradaMenu::boton(tr("Bajar"), [m, id] {
            m.cambiar([id](CalendarioRodaje &c) { c.desplazar(id, 1); });
        }));
    }
    lista.append(EntradaMenu::boton(tr("Editar"), [m] {
        if (m.m_ventana.editar)
            m.m_ventana.editar(m.m_item);
    }));
    if (!m_ventana.editable)
        return lista;
    // A strip that belongs to a group gets no duplicate entry, and duplicating takes the clicked
    // strip only.
    if (!m_item.grupo)
        lista.append(EntradaMenu::boton(tr("Duplicar"), [m] { m.duplicar(); }));
    lista.append(OpcionesGrupo(
                     m_item, ids, m_ventana.numeros, m_ventana.octavos, m_ventana.control,
                     [m] { m.vaciarSeleccion(); }, m_ventana.padre)
                     .entradas());
    // Adds nothing, not even a divider, when the script has fewer than two units.
    lista.append(deUnidades());
    lista.append(EntradaMenu::divisor());

    // The pin entry reads as the clicked strip stands, and the operation takes its direction
    // from the first id: the clicked strip goes first.
    QStringList fijar {id};
    // With a, b and c selected and a click on b, the list becomes b, a, c.
    for (const QString &otro : ids)
        if (otro != id)
            fijar.append(otro);
    lista.append(EntradaMenu::boton(
        m_cal.fijado(m_item) ? tr("Soltar") : tr("Fijar (Nexvia no lo mueve)"),
        [m, fijar] { m.cambiar([fijar](CalendarioRodaje &c) { c.alternarFijado(fijar); }); }));
    lista.append(EntradaMenu::boton(tr("Mover al archivo"), [m, ids] {
        m.cambiar([ids](CalendarioRodaje &c) { c.archivar(ids); });
        m.vaciarSeleccion();
    }));
    // The clicked strip alone decides whether the entry appears, but the deletion receives every
    // target.
    if (m_item.tipo == CalendarioRodaje::Tipo::duplicado) {
        lista.append(EntradaMenu::divisor());
        // Only duplicates and banners are records of their own; scenes in the list stay.
        EntradaMenu borrar = EntradaMenu::boton(tr("Borrar"), [m, ids] {
            m.cambiar([ids](CalendarioRodaje &c) { c.borrar(ids); });
            m.vaciarSeleccion();
        });
        borrar.destructiva = true;
        lista.append(borrar);
    }
    return lista;
}

QList<EntradaMenu> MenuStrip::deUnidades() const
{
    if (m_unidades.size() < 2)
        return {};
    const MenuStrip m = *this;
    const QStringList ids = objetivos();
    // The tick follows the clicked strip's unit, even when other selected strips belong to
    // different ones.
    const QString actual = m_cal.unidadDe(m_item, m_unidades);
    const QList<QJsonObject> unidades = m_unidades;
    QList<EntradaMenu> lista {EntradaMenu::divisor()};
    for (const QJsonObject &unidad : m_unidades) {
        const QString id = unidad.value(u"id").toString();
        QString titulo = unidad.value(u"nombre").toString();
        if (id == actual)
            titulo += QStringLiteral(" ✓");
        lista.append(EntradaMenu::boton(titulo, [m, ids, id, unidades] {
            // The loop sits inside a single change, so all targets are assigned in one call to the
            // control rather than one call per strip.
            m.cambiar([ids, id, unidades](CalendarioRodaje &c) {
                for (const QString &strip : ids)
                    c.asignarUnidad(strip, id, unidades);
            });
        }));
    }
    return lista;
}

bool MenuStrip::cambiar(const std::function<void(CalendarioRodaje &)> &cambio) const
{
    // With no control the function never runs, and false tells the caller so.
    if (!m_ventana.control)
        return false;
    return m_ventana.control->cambiarCalendario(m_ventana.octavos, cambio).ejecutado;
}

void MenuStrip::duplicar() const
{
    const QString id = m_item.id;
    std::optional<QString> nuevo;
    // `nuevo` is a local captured by reference: the change has to run before `cambiar` returns and
    // must not be stored for later.
    const bool hecho = cambiar([id, &nuevo](CalendarioRodaje &c) { nuevo = c.duplicar(id); });
    // A change that never ran made no copy to miss: nothing is said.
    if (!hecho || nuevo)
        return;
    // Without a parent of its own the warning attaches to the active window, which may also be
    // null.
    QWidget *padre = m_ventana.padre ? m_ventana.padre.data() : QApplication::activeWindow();
    Escritorio::Aviso alerta;
    alerta.icono = Escritorio::Aviso::Icono::advertencia;
    alerta.texto = tr("Esta escena ya tiene todos los duplicados posibles (A–Z).");
    alerta.padre = padre;
    alerta.suelto = true;
    // Window modality needs a parent to block; with none, the warning blocks the whole application
    // instead.
    alerta.modalidad = padre ? Qt::WindowModal : Qt::ApplicationModal;
    Escritorio::actual().avisar(alerta);
}

void MenuStrip::vaciarSeleccion() const
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_ventana.vaciarSeleccion)
        m_ventana.vaciarSeleccion();
}
