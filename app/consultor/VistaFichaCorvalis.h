#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QString>

class Corvalis;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The project sheet over the editor window while the window's action `ControlCorvalis::ficha`
// is checked: one field per key of the sheet's "campos", in ascending key order, each with its
// label and where its value came from ("Del guion", "De Quorix"). What the writer types in this
// showing is kept in `valores`; the fields not typed into follow the sheet as the record changes.
// Return in a field saves that field; "Guardar" saves every typed field that differs from the
// sheet, stays disabled while the saves run, and closes once they all succeeded: after a failure
// the sheet stays open with what was typed, beside the save's alert. "Cerrar" and Escape save
// nothing.
class VistaFichaCorvalis : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ancho = 500;
    static constexpr int altoLista = 380;

    explicit VistaFichaCorvalis(Corvalis &cv, QWidget *padre = nullptr);
    ~VistaFichaCorvalis() override;

    // Saves one field, when it was typed into and differs from the sheet's value.
    void guardar(const QString &campo);

    const QMap<QString, QString> &valores() const { return m_valores; }
    // The keys listed, top to bottom.
    QStringList claves() const;
    QPlainTextEdit *campo(const QString &clave) const;
    QLabel *origen(const QString &clave) const;
    QPushButton *botonGuardar() const { return m_guardar; }
    QPushButton *botonCerrar() const { return m_cerrar; }

private:
    // The entries for the sheet's keys, labels and origins; rebuilt when those change.
    void construir();
    // The untyped fields show the sheet's values.
    void seguirFicha();
    void ajustarAlto(QPlainTextEdit *campo);
    QCoro::Task<> guardarTodo();

    QPointer<Corvalis> m_cv;
    QMap<QString, QString> m_valores;
    QMap<QString, QPlainTextEdit *> m_campos;
    QMap<QString, QLabel *> m_origenes;
    QJsonObject m_construidaCon;
    QWidget *m_lista;
    QVBoxLayout *m_columna;
    QPushButton *m_guardar;
    QPushButton *m_cerrar;
    // A field is being set from the sheet: its change is not the writer's.
    bool m_siguiendo = false;
};
