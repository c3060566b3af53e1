#pragma once

#include "sesion/PuntoEstructura.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

// A custom structure as the structures window edits it: its id (none before the first save), its
// name and its lanes.
struct BorradorEstructura
{
    std::optional<QString> id;
    QString nombre;
    QList<CarrilEstructura> carriles;

    bool operator==(const BorradorEstructura &) const = default;

    // A name and at least one labelled point, each not blank once trimmed.
    bool guardable() const;
    // Spaces, tabs and the other Unicode blanks trimmed from both ends; line breaks stay.
    static QString recortar(const QString &texto);
    // One lane with an empty name and one empty point.
    static CarrilEstructura carrilNuevo();
};

// The inline editor of one custom structure: its name, one or two lanes (named while there are
// two or more) and each lane's points with a label and a start and end in percent. It edits the
// window's draft in place and leaves saving and cancelling to the window. Rows are built again
// only when lanes or points come or go, so typing keeps its field.
class EditorEstructura : public QWidget
{
    Q_OBJECT

public:
    static constexpr int largoNombreCarril = 60;

    EditorEstructura(BorradorEstructura &borrador, std::function<void()> guardar,
                     std::function<void()> cancelar, QWidget *padre = nullptr);

    // "Guardar" waits while a save runs, so a second press sends nothing.
    void ponerGuardando(bool guardando);
    // A position as typed, in the current locale: 0 for a negative value or one that is not a
    // number, 100 above 100; none when the text does not read as a number.
    static std::optional<double> leerPosicion(const QString &texto);

Q_SIGNALS:
    void cambiado();

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    friend class tst_VistaEstructuras;

    void construir();
    QWidget *bloque(qsizetype carril);
    QWidget *fila(qsizetype carril, qsizetype punto);
    QLineEdit *campoPosicion(qsizetype carril, qsizetype punto, bool hasta);
    PuntoEstructura *punto(qsizetype carril, qsizetype indice);
    void actualizarGuardar();

    BorradorEstructura &m_borrador;
    std::function<void()> m_guardar;
    std::function<void()> m_cancelar;
    bool m_guardando = false;
    QLineEdit *m_nombre = nullptr;
    QVBoxLayout *m_carriles = nullptr;
    QPushButton *m_agregarCarril = nullptr;
    QPushButton *m_botonGuardar = nullptr;
};
