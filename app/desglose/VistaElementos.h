#pragma once

#include "desglose/ModeloElementos.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class VentanaEditor;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStackedWidget;
class QTableView;
class QTreeWidget;
class QVBoxLayout;
class SesionGuion;

// The project elements window: the breakdown catalogue category by category, with its element
// table (add, delete, edit, automatic IDs, talent) and, under "Sets", the sets of the scene
// headings with their renaming. It keeps no copy of the script: it redraws from the session
// whenever the lines or the catalogue change, keeping the category, the selection, the sort and
// a rename in progress (VistaElementosSets.cpp holds the sets pane).
class VistaElementos : public QDialog
{
    Q_OBJECT

public:
    // A modal question; true when the first (acting) button was chosen.
    using Confirmar = std::function<bool(const QString &mensaje, const QString &detalle,
                                         const QString &boton, bool destructivo)>;

    // The sidebar's groups: the breakdown groups and "Locaciones y Sets".
    struct Grupo
    {
        QString nombre;
        QStringList categorias;
    };
    static QList<Grupo> grupos();

    VistaElementos(SesionGuion &sesion, VentanaEditor *control, QWidget *padre = nullptr);

    const QString &categoria() const { return m_categoria; }
    void elegirCategoria(const QString &categoria);

    // Replaced where no user can answer.
    Confirmar confirmar;
    std::function<void(const QString &mensaje)> alertar;

    void agregar();
    void borrar(const QStringList &ids);
    void asignarIds();
    void editar(const QString &id);
    void renombrar(const QString &nombre);
    // The table's context menu for these rows.
    std::unique_ptr<QMenu> menuElementos(const QStringList &ids);

private:
    void construirTabla(QWidget *panel);
    void construirSets(QWidget *panel);
    void refrescar();
    void refrescarBarra();
    void refrescarTabla();
    void refrescarSets();
    QStringList seleccionados() const;
    void menuDeTabla(const QPoint &lugar);
    bool soloLectura() const;
    void abrirTalento();

    QPointer<SesionGuion> m_sesion;
    QPointer<VentanaEditor> m_control;
    QString m_categoria = QStringLiteral("Reparto");
    std::optional<QString> m_setEditando;
    QString m_setNombre;

    QTreeWidget *m_barra = nullptr;
    QStackedWidget *m_paneles = nullptr;
    ModeloElementos *m_modelo = nullptr;
    QSortFilterProxyModel *m_orden = nullptr;
    QTableView *m_tabla = nullptr;
    QPushButton *m_talento = nullptr;
    QPushButton *m_asignar = nullptr;
    QPushButton *m_borrar = nullptr;
    QLabel *m_vacio = nullptr;
    QWidget *m_filaAgregar = nullptr;
    QLineEdit *m_nuevo = nullptr;
    QPushButton *m_agregar = nullptr;
    QLabel *m_sinSets = nullptr;
    QWidget *m_listaSets = nullptr;
    QVBoxLayout *m_filasSets = nullptr;

    friend class tst_VistaElementos;
};
