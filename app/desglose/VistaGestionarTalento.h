#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QLabel;
class QTableWidget;
class SesionGuion;

// The cast's contact sheet: one row per cast item of the catalogue with its actor, character and
// five contact fields, edited in place and written into the item. The table follows every change
// of the catalogue, from here or from a collaborator.
class VistaGestionarTalento : public QDialog
{
    Q_OBJECT

public:
    struct Columna
    {
        QString clave;
        QString titulo;
    };
    // The editable contact fields, in their order.
    static QList<Columna> columnas();

    // The columns that sort; the table starts by actor, ascending.
    enum class Orden { actor, personaje, agente };

    explicit VistaGestionarTalento(SesionGuion &sesion, QWidget *padre = nullptr);

    // Sorts by that column; the same column again turns the direction.
    void ordenarPor(Orden orden);

private:
    struct Talento
    {
        QString id;
        QString actor;
        QString personaje;
        QString agente;
        QStringList campos;
    };

    QList<Talento> filas() const;
    void refrescar();
    void escribir(const QString &id, const QString &clave, const QString &texto);

    QPointer<SesionGuion> m_sesion;
    Orden m_orden = Orden::actor;
    bool m_ascendente = true;
    // The row ids as the table shows them; the same ids in the same order only update values.
    QStringList m_mostrados;

    QLabel *m_vacio = nullptr;
    QTableWidget *m_tabla = nullptr;

    friend class tst_VistaGestionarTalento;
};
