#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class SesionGuion;

// The project details kept on the script record: treatment number, format, project type and the
// approximate running time in minutes. The sheet loads them from the session when it is shown
// and hands the edited values to the session on "Guardar"; it closes when the change took. A
// read-only script leaves only "Cancelar" usable.
class VistaDetallesProyecto : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ancho = 440;

    explicit VistaDetallesProyecto(SesionGuion &sesion, QWidget *padre = nullptr);

    // Code and label of each choice, in picker order.
    static const QList<std::pair<QString, QString>> &formatos();
    static const QList<std::pair<QString, QString>> &tipos();
    // The running time typed, as a whole number: blanks (spaces and tabs) trimmed at both ends,
    // an optional sign and decimal digits only, within 64 bits; nothing otherwise.
    static std::optional<std::int64_t> minutos(const QString &duracion);
    // Empty (once trimmed), or 1 to 600 minutes.
    static bool duracionValida(const QString &duracion);

    const QString &formato() const { return m_formato; }
    const QString &tipo() const { return m_tipo; }
    bool guardando() const { return m_guardando; }

    void guardar();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void cargar();
    void refrescar();
    QComboBox *selector(const char *nombre, const QList<std::pair<QString, QString>> &opciones,
                        QString VistaDetallesProyecto::*campo);
    void mostrarEleccion(QComboBox *lista, const QString &codigo);

    QPointer<SesionGuion> m_sesion;
    QString m_formato;
    QString m_tipo;
    bool m_guardando = false;
    bool m_cargada = false;

    QWidget *m_formulario;
    QLineEdit *m_numero;
    QComboBox *m_formatos;
    QComboBox *m_tipos;
    QLineEdit *m_duracion;
    QLabel *m_mensaje;
    QPushButton *m_guardar;
};
