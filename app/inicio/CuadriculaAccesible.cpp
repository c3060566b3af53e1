/*
 * Presents the painted cards of a Cuadricula to Qt's accessibility layer as a list with items. Qt
 * hands an object to the installed factory; when it is a grid's viewport, the answer is a Lista,
 * which builds a TarjetaAccesible for an index when that index is first asked for. An item stores
 * no script data, only the grid and its index, so what it reports is whatever script stands at
 * that position at the time of the query.
 */
#include "CuadriculaAccesible.h"

#include "almacen/Biblioteca.h"
#include "almacen/TituloGuion.h"
#include "inicio/Cuadricula.h"
#include "inicio/EstadoCopia.h"
#include "inicio/TarjetaGuion.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QScrollBar>

namespace {

Cuadricula *cuadriculaDe(QObject *objeto)
{
    // The parent must be a Cuadricula and `objeto` its current viewport; the second test rejects
    // other direct children of the grid, which share that parent.
    auto *widget = qobject_cast<QWidget *>(objeto);
    if (!widget)
        return nullptr;
    auto *cuadricula = qobject_cast<Cuadricula *>(widget->parentWidget());
    return cuadricula && cuadricula->viewport() == widget ? cuadricula : nullptr;
}

// The item for one position of the grid. It has no QObject behind it, so Lista registers it by
// hand and tracks it by id.
class TarjetaAccesible : public QAccessibleInterface
{
public:
    TarjetaAccesible(Cuadricula *cuadricula, int indice)
        : m_cuadricula(cuadricula)
        , m_indice(indice)
    { }

    // Checked on each use because the item can outlive both things it depends on: the QPointer
    // turns null with the grid, and a shorter list of scripts can leave the index past its end.
    bool isValid() const override { return m_cuadricula && m_indice < m_cuadricula->cantidad(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_cuadricula ? m_cuadricula->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_cuadricula ? QAccessible::queryAccessibleInterface(m_cuadricula->viewport())
                            : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override { }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text tipo) const override
    {
        if (!isValid())
            return {};
        const GuionResumen &guion = m_cuadricula->guion(m_indice);
        if (tipo == QAccessible::Name)
            return TituloGuion::texto(guion.titulo);
        if (tipo != QAccessible::Description)
            return {};
        // Badge first, then the card's line, either of which may be missing: a badge "Sólo en este
        // equipo" and a line L read "Sólo en este equipo. L", and with neither the description is
        // empty.
        QStringList partes;
        const auto &copias = Sincronizacion::shared().copias();
        if (const auto insignia
            = EstadoCopia::insignia(guion, copias, m_cuadricula->conUbicacion()))
            partes.append(insignia->texto);
        // A line that only repeats the badge (unsent changes of the user's own script) is said
        // once.
        if (const QString meta = TarjetaGuion::meta(guion, copias);
            !meta.isEmpty() && !partes.contains(meta))
            partes.append(meta);
        return partes.join(QStringLiteral(". "));
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // `celda` answers in content coordinates, so the scroll offset comes off before mapping to
        // the screen: a card at y 400 with the bar at 300 lies at y 100 of the viewport. Rounding
        // goes outwards, so the integer rectangle covers the whole card.
        const QRect enVista = m_cuadricula->celda(m_indice)
                                  .translated(0, -m_cuadricula->verticalScrollBar()->value())
                                  .toAlignedRect();
        return QRect(m_cuadricula->viewport()->mapToGlobal(enVista.topLeft()), enVista.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State estado;
        estado.selectable = true;
        if (isValid()) {
            const QString &id = m_cuadricula->guion(m_indice).id;
            estado.selected = Biblioteca::shared().seleccion().contains(id);
            const QRect visible(m_cuadricula->viewport()->mapToGlobal(QPoint()),
                                m_cuadricula->viewport()->size());
            // A card scrolled fully out of the viewport still exists as an item and is only
            // flagged invisible; one that shows in part is not.
            estado.invisible = !visible.intersects(rect());
        }
        return estado;
    }

private:
    QPointer<Cuadricula> m_cuadricula;
    int m_indice;
};

class Lista : public QAccessibleWidget
{
public:
    explicit Lista(QWidget *viewport)
        : QAccessibleWidget(viewport, QAccessible::List)
    { }

    ~Lista() override
    {
        // Registering handed the items to QAccessible's cache, so they are released through their
        // ids and not with a plain delete.
        for (const QAccessible::Id id : std::as_const(m_hijas))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        const Cuadricula *cuadricula = cuadriculaDe(object());
        return cuadricula ? int(cuadricula->cantidad()) : 0;
    }

    QAccessibleInterface *child(int indice) const override
    {
        Cuadricula *cuadricula = cuadriculaDe(object());
        // The range is tested against the present count before the cache is consulted, so an item
        // kept from a longer list is not handed out.
        if (!cuadricula || indice < 0 || indice >= cuadricula->cantidad())
            return nullptr;
        if (const auto hallada = m_hijas.constFind(indice); hallada != m_hijas.cend())
            return QAccessible::accessibleInterface(*hallada);
        auto *tarjeta = new TarjetaAccesible(cuadricula, indice);
        // Keeping the id makes later calls for this index return the same object, which
        // `indexOfChild` relies on when it compares pointers.
        m_hijas.insert(indice, QAccessible::registerAccessibleInterface(tarjeta));
        return tarjeta;
    }

    int indexOfChild(const QAccessibleInterface *hija) const override
    {
        // Finds only items that `child` has already created; for anything else the answer is -1.
        for (auto it = m_hijas.cbegin(); it != m_hijas.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == hija)
                return it.key();
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        Cuadricula *cuadricula = cuadriculaDe(object());
        if (!cuadricula)
            return nullptr;
        const int indice
            = cuadricula->indiceEn(cuadricula->viewport()->mapFromGlobal(QPoint(x, y)));
        return indice < 0 ? nullptr : child(indice);
    }

private:
    mutable QHash<int, QAccessible::Id> m_hijas;
};

QAccessibleInterface *fabrica(const QString &, QObject *objeto)
{
    // The class name is ignored and the object itself decides. Null tells Qt to go on to its other
    // factories, so other widgets keep their usual interface.
    if (QWidget *viewport = qobject_cast<QWidget *>(objeto); viewport && cuadriculaDe(objeto))
        return new Lista(viewport);
    return nullptr;
}

} // namespace

namespace CuadriculaAccesible {

void instalar()
{
    // The initialiser runs on the first call only. That call has to come before anything queries a
    // grid's viewport, since Qt caches the interface it first obtains for an object.
    static const bool instalada = [] {
        QAccessible::installFactory(fabrica);
        return true;
    }();
    Q_UNUSED(instalada);
}

} // namespace CuadriculaAccesible
