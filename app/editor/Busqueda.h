#pragma once

#include "texto/VistaGuion.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

// The find-and-replace state of one editor window, shown by `CuadroBusqueda`: the query, the
// replacement, the matches in the text view's text and the current one. Every change of a field
// but `vista` emits `cambiada`. Finding paints highlights and scrolls; it never moves the caret
// or the selection while the bar is open. Main thread only.
class Busqueda : public QObject
{
    Q_OBJECT

public:
    using Rango = VistaGuion::Rango;

    explicit Busqueda(QObject *padre = nullptr);

    bool abierta() const { return abierta_; }
    const QString &texto() const { return texto_; }
    const QString &reemplazo() const { return reemplazo_; }
    bool mostrarReemplazo() const { return mostrarReemplazo_; }
    const QList<Rango> &coincidencias() const { return coincidencias_; }
    // Position of the current match in `coincidencias`; -1 exactly when there are none.
    int indice() const { return indice_; }
    // Grows every time the query field is asked to take the focus.
    int pedidos() const { return pedidos_; }

    // A new query searches from the first match.
    void ponerTexto(const QString &texto);
    void ponerReemplazo(const QString &reemplazo);
    void ponerMostrarReemplazo(bool mostrar);

    QPointer<VistaGuion> vista;

    void abrir();
    // Hides the bar and its highlights, and gives the keyboard back to the script: the caret
    // stands at the end of the current match, or where it was when nothing matched or the match
    // lies in an omitted scene.
    void cerrar();
    // Recomputes the matches; `conservando` keeps the current position (clamped to the new
    // count), otherwise the first match becomes current.
    void buscar(bool conservando);
    // One step back (-1) or forward (+1), wrapping around.
    void mover(int paso);
    // Hands the highlights to the view and scrolls the current match into sight.
    void pintar();
    void reemplazarActual();
    void reemplazarTodo();

    // The bridge's call after every change of the text, and after the text is shown again:
    // while the bar is open the matches follow the text, keeping the current position.
    void textoCambiado();

    // The matching rule: case-insensitive letter by letter, accents kept, never overlapping.
    static QList<Rango> coincidencias(const QString &consulta, const QString &texto);

    static QColor colorCoincidencia();
    static QColor colorActual();

Q_SIGNALS:
    void cambiada();

private:
    QString textoVista() const;

    bool abierta_ = false;
    QString texto_;
    QString reemplazo_;
    bool mostrarReemplazo_ = false;
    QList<Rango> coincidencias_;
    int indice_ = -1;
    int pedidos_ = 0;
};
