#pragma once

#include "almacen/GuardadoLocal.h"
#include "servicio/RegistrosServicio.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Biblioteca;
class Cuenta;
class QMenu;
class QWidget;
class Sincronizacion;

// The context menu of one script of the home window, on its grid card and its list row. It is
// built as a plain list of entries from what it reads when built (the library, the sync engine,
// the account and the setting "guardarTavorlineEnMac"), so its rules can be read without a
// widget, and turned into a `QMenu` when the user asks for it. Every entry hands its work to the
// component that owns it; an entry that waits (posters, trash, upload, copies, moves) starts its
// task and returns at once.
class MenuTarjeta
{
public:
    struct Entrada
    {
        enum class Tipo { accion, divisor, submenu };

        Tipo tipo = Tipo::accion;
        QString texto;
        bool habilitada = true;
        std::function<void()> accion;
        QList<Entrada> hijas;

        static Entrada divisor() { return {Tipo::divisor, {}, true, {}, {}}; }
    };

    struct Fuentes
    {
        Biblioteca &biblioteca;
        Sincronizacion &sincronizacion;
        const Cuenta &cuenta;
        // The sync engine keeps a copy of every cloud script ("guardarTavorlineEnMac").
        bool todoEnEquipo = false;
    };

    // `renombrar` switches the card's title to its rename field; without it there is no
    // "Renombrar…".
    MenuTarjeta(const GuionResumen &guion, std::function<void()> renombrar, const Fuentes &fuentes);
    // From the shared library, sync engine and account and the user's setting.
    explicit MenuTarjeta(const GuionResumen &guion, std::function<void()> renombrar = {});

    const QList<Entrada> &entradas() const { return m_entradas; }

    // The menu of these entries, owned by `padre`; choosing an item runs its action.
    QMenu *crearMenu(QWidget *padre) const;

    // The folder tree as one list of paths, each folder before its subfolders.
    static QStringList planas(const QList<GuardadoLocal::Carpeta> &carpetas);

private:
    QList<Entrada> m_entradas;
};
