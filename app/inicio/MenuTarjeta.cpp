/*
 * Works out the entries of a script's context menu once, in the constructor, and turns them into a
 * `QMenu` in `crearMenu` as often as asked. Texts, enabled flags and the presence of each entry
 * are fixed by what the sources answer at construction, so a menu for a later state needs a new
 * object. Actions capture ids and lists by value, but the library and the engine by address: both
 * must outlive the entries and the menus made from them. Entries are appended in the order the
 * user sees.
 */
#include "MenuTarjeta.h"

#include "almacen/Biblioteca.h"
#include "almacen/Navegacion.h"
#include "almacen/Sincronizacion.h"
#include "servicio/Cuenta.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("MenuTarjeta", texto);
}

const QString prefijoLocalMenu = QStringLiteral("archivo:");
const QString propietarioMenu = QStringLiteral("propietario");

using Entrada = MenuTarjeta::Entrada;

Entrada accion(const QString &texto, std::function<void()> hacer, bool habilitada = true)
{
    return {Entrada::Tipo::accion, texto, habilitada, std::move(hacer), {}};
}

// A script of a project with a poster always shows the project's poster: it has none of its own
// to change.
bool conPosterDeProyecto(const QList<Proyecto> &proyectos, const QString &id)
{
    for (const Proyecto &proyecto : proyectos) {
        // A project without a poster does not settle it: the script may also be listed by a later
        // project that has one.
        if (!proyecto.poster)
            continue;
        for (const Proyecto::GuionDelProyecto &guion : proyecto.guiones) {
            if (guion.id == id)
                return true;
        }
    }
    return false;
}

void anadirMenu(QMenu *menu, const QList<Entrada> &entradas)
{
    for (const Entrada &entrada : entradas) {
        switch (entrada.tipo) {
        case Entrada::Tipo::divisor:
            menu->addSeparator();
            break;
        case Entrada::Tipo::submenu:
            // Submenus recurse, so `hijas` may themselves hold submenus; `addMenu` makes the
            // parent menu own the new one.
            anadirMenu(menu->addMenu(entrada.texto), entrada.hijas);
            break;
        case Entrada::Tipo::accion: {
            QAction *item = menu->addAction(entrada.texto);
            item->setEnabled(entrada.habilitada);
            // The connection holds its own copy of the action, so the menu works after the
            // `MenuTarjeta` is gone. With `menu` as context it ends with that menu.
            QObject::connect(item, &QAction::triggered, menu, entrada.accion);
            break;
        }
        }
    }
}

} // namespace

MenuTarjeta::MenuTarjeta(const GuionResumen &guion, std::function<void()> renombrar)
    : MenuTarjeta(guion, std::move(renombrar),
                  Fuentes {Biblioteca::shared(), Sincronizacion::shared(), Cuenta::shared(),
                           QSettings().value(QStringLiteral("guardarTavorlineEnMac")).toBool()})
{ }

MenuTarjeta::MenuTarjeta(const GuionResumen &guion, std::function<void()> renombrar,
                         const Fuentes &fuentes)
{
    Biblioteca *biblioteca = &fuentes.biblioteca;
    Sincronizacion *motor = &fuentes.sincronizacion;
    const QString id = guion.id;
    const bool local = id.startsWith(prefijoLocalMenu);
    const bool conCuenta = fuentes.cuenta.token().has_value();

    m_entradas.append(accion(tr("Abrir"), [id] { Navegacion::shared().setGuion(id); }));
    const bool fijado = biblioteca->fijados().contains(id);
    m_entradas.append(accion(fijado ? tr("Quitar de Fijados") : tr("Fijar"),
                             [biblioteca, id] { biblioteca->alternarFijado(id); }));
    if (renombrar && (local || guion.rol == propietarioMenu || guion.rol == u"editor"))
        m_entradas.append(accion(tr("Renombrar…"), renombrar));

    // Poster changes take the owner's role even for a local script; a cloud one also needs a
    // session token.
    if (!conPosterDeProyecto(biblioteca->proyectos(), id) && guion.rol == propietarioMenu
        && (local || conCuenta)) {
        auto cambiar = [biblioteca, id] {
            biblioteca->cambiarImagen(id);
        };
        if (guion.imagen || biblioteca->postersLocales().contains(id)) {
            m_entradas.append(accion(tr("Cambiar póster…"), cambiar));
            m_entradas.append(
                accion(tr("Quitar póster"), [biblioteca, id] { biblioteca->quitarImagen(id); }));
        } else {
            m_entradas.append(accion(tr("Agregar póster…"), cambiar));
        }
    }
    m_entradas.append(Entrada::divisor());

    // Taken now: the selection may change before the item is chosen.
    const QList<GuionResumen> aTirar = biblioteca->paraPapelera(id);
    // With nothing to move, the entry and its divider are both left out, so two dividers do not
    // meet here. Three scripts give "Mover 3 guiones a la papelera".
    if (!aTirar.isEmpty()) {
        const QString texto = aTirar.size() == 1
            ? tr("Mover a la papelera")
            : tr("Mover %1 guiones a la papelera").arg(aTirar.size());
        m_entradas.append(
            accion(texto, [biblioteca, aTirar] { biblioteca->mandarAPapelera(aTirar); }));
        m_entradas.append(Entrada::divisor());
    }

    if (local) {
        // Stays listed but disabled without an account or while this script is uploading, both as
        // known at construction.
        m_entradas.append(accion(
            tr("Subir a Tavorline"), [motor, id] { motor->subir(id); },
            conCuenta && !motor->subiendo().contains(id)));
    } else if (motor->copias().contains(id)) {
        if (!fuentes.todoEnEquipo) {
            m_entradas.append(
                accion(tr("Quitar copia sin conexión"), [motor, id] { motor->quitarCopia(id); }));
        }
    } else {
        m_entradas.append(
            accion(tr("Disponible sin conexión"), [motor, id] { motor->guardarSinConexion(id); }));
    }

    if (!local)
        return;
    // Drops the 8 characters of the prefix, then the file name: "archivo:/r/Serie/uno" becomes
    // "/r/Serie/uno" and then "/r/Serie". The result must have the form of the ids from `planas`,
    // since comparing the two disables the folder the script is already in.
    const QString actual
        = GuardadoLocal::relativa(QFileInfo(id.mid(prefijoLocalMenu.size())).path());
    Entrada moverA {Entrada::Tipo::submenu, tr("Mover a"), true, {}, {}};
    moverA.hijas.append(accion(
        tr("Guiones"), [biblioteca, id] { biblioteca->mover(id, QString()); }, !actual.isEmpty()));
    for (const QString &carpeta : planas(biblioteca->carpetasMac())) {
        moverA.hijas.append(accion(
            carpeta, [biblioteca, id, carpeta] { biblioteca->mover(id, carpeta); },
            carpeta != actual));
    }
    m_entradas.append(moverA);
}

QMenu *MenuTarjeta::crearMenu(QWidget *padre) const
{
    auto *menu = new QMenu(padre);
    anadirMenu(menu, m_entradas);
    return menu;
}

QStringList MenuTarjeta::planas(const QList<GuardadoLocal::Carpeta> &carpetas)
{
    QStringList lista;
    for (const GuardadoLocal::Carpeta &carpeta : carpetas) {
        lista.append(carpeta.id);
        if (carpeta.hijas)
            lista.append(planas(*carpeta.hijas));
    }
    return lista;
}
