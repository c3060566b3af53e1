#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>

class QPdfDocument;
class QPdfView;
class QWidget;

// A PDF the application wrote, shown in a window of its own when the desktop has no program that
// opens it: the pages one under another, with "Guardar…" to keep a copy where the user chooses
// and "Imprimir…" through the system's print dialog.
class VentanaPdf : public QDialog
{
    Q_OBJECT

public:
    // `ruta` is the written file; `nombre` the name a save proposes.
    VentanaPdf(const QString &ruta, const QString &nombre, QWidget *padre = nullptr);

    QPdfDocument *documento() const { return m_documento; }
    const QString &ruta() const { return m_ruta; }

    // Hands the file at `ruta` to the desktop; when no program takes it, shows it in a
    // `VentanaPdf` over `padre` (named "vistaPdf"). Whatever became of the window it was asked
    // for, nothing is shown once `padre` is gone.
    static QCoro::Task<> abrir(QString ruta, QString nombre, QPointer<QWidget> padre);

public Q_SLOTS:
    void guardar();
    void imprimir();

private:
    QString m_ruta;
    QString m_nombre;
    QPdfDocument *m_documento;
    QPdfView *m_vista;
};
