#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class BotonAmbar;
class Corvalis;
class QButtonGroup;
class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;

// The consultant's memories sheet: one tab per scope, the memories of the tab shown with a
// delete button each, and a field that adds a memory to that scope. The panel presents it over
// the editor window while the window's action `ControlCorvalis::memorias` is checked; "Cerrar" or
// Escape closes it, which unchecks the action. Each presentation is a new sheet, on the "general"
// tab with an empty field.
//
// It keeps nothing of the memories: the list follows the record, and each change goes through
// `Corvalis`.
class MemoriasCV : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ancho = 480;
    static constexpr int altoLista = 240;

    explicit MemoriasCV(Corvalis &cv, QWidget *padre = nullptr);

    // The scope of the tab shown.
    const QString &pestana() const { return m_pestana; }
    void ponerPestana(const QString &alcance);

    // A scope's tab label; an unknown scope is its own label.
    static QString etiqueta(const QString &alcance);

private:
    // The tabs of the scopes the record offers, the one shown checked.
    void mostrarPestanas();
    // The rows of the tab's memories, in the record's order.
    void mostrarMemorias();
    void guardar();

    QPointer<Corvalis> m_cv;
    QString m_pestana;
    // What the tabs and the rows shown were made from: every load of the record comes by, and
    // only a change makes them again.
    QStringList m_pestanasHechas;
    QString m_pestanaHecha;
    QList<QJsonObject> m_filasHechas;
    QHBoxLayout *m_pestanas;
    QButtonGroup *m_grupo;
    QVBoxLayout *m_filas;
    QLineEdit *m_campo;
    BotonAmbar *m_guardar;
};
