/*
 * Supplies the translated reasons for disabled entries and gets them in front of the user. The
 * reason functions only choose a text; `explicar` stores it in the action, and `mostrarMotivos`
 * prepares a menu to display it. For the status bar, an event filter on the menu remembers which
 * disabled entry is under the mouse and sends the main window a status tip event when that
 * changes.
 */
#include "MotivosMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusTipEvent>

namespace {

// Uses the same context as the `QT_TRANSLATE_NOOP` texts in `sinServicio`; a text without a
// translation comes back in Spanish.
QString tr(const char *texto)
{
    return QCoreApplication::translate("MotivosMenu", texto);
}

// The window whose status bar a menu's entries talk to: up the chain of submenus and menu bars.
QMainWindow *ventanaDe(QWidget *menu)
{
    // Without a main window above the menu the result is null, and `avisar` then sends nothing.
    for (QWidget *w = menu; w; w = w->parentWidget()) {
        if (auto *ventana = qobject_cast<QMainWindow *>(w))
            return ventana;
    }
    return nullptr;
}

// A menu tracks only its enabled entries: it shows the status tip of the one under the mouse, and
// clears the bar when the mouse leaves it. This does the same for a disabled entry's reason.
class SeguirDeshabilitadas : public QObject
{
public:
    // The menu is the parent, so the filter is deleted with it.
    explicit SeguirDeshabilitadas(QMenu &menu)
        : QObject(&menu)
    { }

protected:
    // Returns false on every path, so the menu still handles each event itself.
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *menu = qobject_cast<QMenu *>(objeto);
        if (!menu)
            return false;
        if (evento->type() == QEvent::MouseMove) {
            const auto *raton = static_cast<QMouseEvent *>(evento);
            QAction *accion = menu->actionAt(raton->position().toPoint());
            // A separator does not count as enabled: it has no tip to replace the old reason, so
            // moving onto one must clear the bar.
            const bool habilitada = accion && accion->isEnabled() && !accion->isSeparator();
            QAction *deshabilitada = accion && !accion->isEnabled() ? accion : nullptr;
            // Moves inside one entry end here, as do moves over enabled entries with no reason
            // showing, so a message goes out only on a change.
            if (deshabilitada == m_mostrada)
                return false;
            const bool habiaUna = m_mostrada;
            m_mostrada = deshabilitada;
            // After the menu's own handling of this move, which clears the bar when the mouse
            // comes off an enabled entry.
            if (deshabilitada)
                avisarLuego(*menu, deshabilitada->statusTip());
            // An enabled entry puts its own tip (or none) in the bar.
            else if (habiaUna && !habilitada)
                avisar(*menu, QString());
        } else if (evento->type() == QEvent::Hide && m_mostrada) {
            // Forgetting the entry makes the next hover over it count as a change when the menu
            // opens again.
            m_mostrada = nullptr;
            avisar(*menu, QString());
        }
        return false;
    }

private:
    static void avisar(QMenu &menu, const QString &texto)
    {
        if (QMainWindow *ventana = ventanaDe(&menu)) {
            // `sendEvent` delivers before it returns, so the event can live on the stack.
            QStatusTipEvent aviso(texto);
            QCoreApplication::sendEvent(ventana, &aviso);
        }
    }

    void avisarLuego(QMenu &menu, const QString &texto)
    {
        // The filter runs before the menu handles the move, so the text waits for the event loop.
        // With `this` as context, the call is dropped if the filter is gone by then.
        QMetaObject::invokeMethod(
            this,
            [menu = QPointer<QMenu>(&menu), texto, this] {
                // If the menu was hidden meanwhile, `m_mostrada` is null and the bar stays clear.
                // After quick moves over two disabled entries, the calls run in order and the
                // second text remains.
                if (menu && m_mostrada)
                    avisar(*menu, texto);
            },
            Qt::QueuedConnection);
    }

    // Becomes null by itself if the action is deleted while its reason is showing.
    QPointer<QAction> m_mostrada;
};

} // namespace

namespace MotivosMenu {

QString sinServicio(const QString &nombre)
{
    static const QHash<QString, const char *> motivos {
        {QStringLiteral("sprint"),
         QT_TRANSLATE_NOOP("MotivosMenu",
                           "Sube el guion a Tavorline para hacer sprints de escritura.")},
        {QStringLiteral("alternarRevision"),
         QT_TRANSLATE_NOOP("MotivosMenu", "Sube el guion a Tavorline para usar el modo revisión.")},
        {QStringLiteral("revisionesAnteriores"),
         QT_TRANSLATE_NOOP("MotivosMenu",
                           "Sube el guion a Tavorline para guardar y ver sus revisiones.")},
        {QStringLiteral("compartir"),
         QT_TRANSLATE_NOOP("MotivosMenu", "Sube el guion a Tavorline para compartirlo.")},
        {QStringLiteral("estructuras"),
         QT_TRANSLATE_NOOP("MotivosMenu",
                           "Sube el guion a Tavorline para usar las estructuras narrativas.")},
        {QStringLiteral("corvalis"),
         QT_TRANSLATE_NOOP("MotivosMenu", "Sube el guion a Tavorline para usar Nexvia.")},
        {QStringLiteral("locaciones"),
         QT_TRANSLATE_NOOP("MotivosMenu", "Sube el guion a Tavorline para usar las locaciones.")},
        {QStringLiteral("traducir"),
         QT_TRANSLATE_NOOP("MotivosMenu", "Sube el guion a Tavorline para usar Nexvia.")},
        {QStringLiteral("desglosarIa"),
         QT_TRANSLATE_NOOP("MotivosMenu", "Sube el guion a Tavorline para usar Nexvia.")},
        {QStringLiteral("revisarDesgloseIa"),
         QT_TRANSLATE_NOOP("MotivosMenu", "Sube el guion a Tavorline para usar Nexvia.")},
    };
    static const char *const general
        = QT_TRANSLATE_NOOP("MotivosMenu", "Sube el guion a Tavorline para usar esta función.");
    // The table keeps source texts and each call translates anew. "compartir" finds its own
    // reason; a name not listed, such as "calendario", gets the general one.
    return tr(motivos.value(nombre, general));
}

QString noEstaEnCompartidos()
{
    return tr("Un guion de este equipo no está en «Compartidos conmigo».");
}

QString noDisponible(const QString &nombre)
{
    if (nombre == u"traducir" || nombre == u"desglosarIa" || nombre == u"revisarDesgloseIa"
        || nombre == u"sugerenciasIa")
        return tr("Este asistente de Nexvia todavía no está en esta versión de la aplicación.");
    if (nombre.startsWith(u"exportar."))
        return tr("Este formato todavía no se puede exportar desde esta versión de la "
                  "aplicación.");
    return tr("Todavía no está en esta versión de la aplicación.");
}

QString soloWeb()
{
    return tr("Esta acción es del editor web de Tavorline.");
}

QString inactivoEnLaWeb()
{
    return tr("La aplicación web no ofrece esta acción en este momento.");
}

QString sinPaginaWeb()
{
    return tr(
        "Sólo se recarga una página de la aplicación web, y esta ventana no muestra ninguna.");
}

QString sinTextoEnFoco()
{
    return tr(
        "Haz clic en las páginas del guion o en un campo de texto para cortar, copiar, pegar o "
        "seleccionar en él.");
}

QString sinSeleccion()
{
    return tr("No hay texto seleccionado en el guion.");
}

QString portapapelesVacio()
{
    return tr("No hay texto en el portapapeles.");
}

QString sinSeleccionEnElCampo()
{
    return tr("No hay texto seleccionado en el campo.");
}

QString campoDeSoloLectura()
{
    return tr("Este campo sólo se puede leer.");
}

QString guionDeSoloLectura()
{
    return tr("Sólo quien puede editar el guion puede cambiar esto.");
}

void explicar(QAction &accion, const QString &motivo)
{
    // The tooltip is what the menu pops up; the status tip is what the event filter reads on
    // hover.
    accion.setToolTip(motivo);
    accion.setStatusTip(motivo);
}

void mostrarMotivos(QMenu &menu)
{
    menu.setToolTipsVisible(true);
    // Meant to run once per menu, since each call installs a further filter that would send its
    // own messages.
    menu.installEventFilter(new SeguirDeshabilitadas(menu));
}

} // namespace MotivosMenu
