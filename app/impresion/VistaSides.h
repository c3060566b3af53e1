#pragma once

#include "impresion/Sides.h"

#include <QDialog>
#include <QPointer>
#include <QSet>

#include <QCoroTask>

#include <optional>

class VentanaEditor;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;
class SesionGuion;

// The sheet in which the user chooses the scenes of a set of sides, a watermark for them and a
// character to highlight, and makes the PDF: written to the user's private temporary folder and
// opened in the system's PDF viewer. Every choice is discarded when the sheet closes.
class VistaSides : public QDialog
{
    Q_OBJECT

public:
    VistaSides(SesionGuion &sesion, VentanaEditor &control, QWidget *padre = nullptr);

    // The folder the sides are written to: the app's sides folder under XDG_RUNTIME_DIR, else a
    // private temporary folder kept for the run.
    static QString carpetaPrivada();

    const QList<Sides::Escena> &escenas() const { return m_escenas; }
    const QSet<QString> &seleccion() const { return m_seleccion; }
    // The scenes of `ids` that exist and are not omitted join the selection.
    void agregar(const QStringList &ids);
    // Adds the scenes between the range fields, or shows why it cannot.
    void marcarRango();
    // Makes, writes and opens the PDF; the written file's path, empty on failure. A sides set
    // drawn here completes before returning; only the service's marked PDF waits.
    QCoro::Task<QString> generar();
    // Makes the same PDF and offers it to the save panel instead of opening it.
    QCoro::Task<> guardarPdf();

Q_SIGNALS:
    void generado(const QString &ruta);

private:
    void cargar();
    // The shooting days of a cloud script, from the service; the script's own on any failure.
    QCoro::Task<> pedirDias(QList<Sides::Dia> propios);
    void mostrarDias();
    QCoro::Task<std::optional<QByteArray>> pdfDelServicio();
    bool escribirYAbrir(const QByteArray &pdf, QString &ruta);
    void construir();
    void actualizar();
    void alertar(const QString &mensaje);
    QString pie() const;
    bool listas() const;
    QStringList personajes() const;

    QPointer<SesionGuion> m_sesion;
    QPointer<VentanaEditor> m_control;
    QList<Sides::Escena> m_escenas;
    QSet<QString> m_seleccion;
    // None while the days are being asked for.
    std::optional<QList<Sides::Dia>> m_dias;
    bool m_generando = false;
    bool m_llenando = false;

    QLabel *m_cuenta = nullptr;
    QLabel *m_vacio = nullptr;
    QListWidget *m_lista = nullptr;
    QToolButton *m_porPersonaje = nullptr;
    QToolButton *m_porDia = nullptr;
    QLabel *m_sinDias = nullptr;
    QLineEdit *m_de = nullptr;
    QLineEdit *m_a = nullptr;
    QLabel *m_error = nullptr;
    QCheckBox *m_conMarca = nullptr;
    QLineEdit *m_marca = nullptr;
    QComboBox *m_resaltar = nullptr;
    QLabel *m_pie = nullptr;
    QPushButton *m_generar = nullptr;
    QPushButton *m_guardar = nullptr;
    // Whether the PDF being made goes to the save panel rather than to a viewer.
    bool m_paraGuardar = false;
};
