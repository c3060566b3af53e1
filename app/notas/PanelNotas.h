#pragma once

#include "sesion/ItemPropuesta.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

class VentanaEditor;
class QLabel;
class QScrollArea;
class QTabBar;
class QVBoxLayout;
class SesionGuion;

// The notes panel beside the pages: the script's open notes, its resolved notes and, while there
// are any, its pending suggestions, each in a tab. Everything it shows is read from the session's
// lines again after every change of them, so it follows typing, polls and undo at once.
//
// From a note card the user expands the replies, answers in the note sheet, resolves or reopens
// the note; from a suggestion row, accepts, rejects or withdraws the proposal, or all of them. A
// click anywhere else on a card or row takes the text view to its line.
class PanelNotas : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ancho = 320;

    // One note of the script and the line that holds it.
    struct Item
    {
        QJsonObject nota;
        QString renglonId;
    };

    PanelNotas(SesionGuion &sesion, VentanaEditor &control, QWidget *padre = nullptr);

    // "abiertas", "resueltas" or "sugerencias".
    const QString &filtro() const { return m_filtro; }
    void ponerFiltro(const QString &filtro);
    // Ids of the note cards whose replies are shown.
    const QSet<QString> &desplegadas() const { return m_desplegadas; }

    // The notes whose resolved state is `resueltas`, in script order.
    QList<Item> notas(bool resueltas) const;
    // Resolves (true) or reopens (false) the note through the controller's line change; nothing
    // without a signed-in user.
    void resolver(const Item &item, bool resolver);
    // Every item, last to first, each resolved on the lines as the one before left them and
    // applied as its own edit. Items nothing can name are stepped over.
    void resolverTodas(const QList<ItemPropuesta> &items, bool aceptar);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void reconstruir();
    void ponerPestanas(qsizetype abiertas, qsizetype resueltas, qsizetype sugerencias);
    void vaciarLista();
    void mostrarVacio(const QString &texto);
    QWidget *tarjeta(const Item &item);
    QWidget *respuestas(const QJsonObject &nota, QWidget *padre);
    void sugerencias(const QList<ItemPropuesta> &items);
    QWidget *fila(const ItemPropuesta &item);
    bool propia(const ItemPropuesta &item) const;
    void pintarFondo();

    QPointer<SesionGuion> m_sesion;
    QPointer<VentanaEditor> m_control;
    QString m_filtro;
    QSet<QString> m_desplegadas;
    QTabBar *m_pestanas;
    QScrollArea *m_desplazable;
    QVBoxLayout *m_lista;
    // Clicks on a card or row outside its buttons take the view to this line.
    QHash<QObject *, QString> m_destinos;
    bool m_reconstruyendo = false;
    // Lines changed while the panel was hidden: it is built again when shown.
    bool m_pendiente = false;
};
