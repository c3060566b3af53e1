#pragma once

#include "produccion/PropuestaAgenda.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include <functional>

class GeneradorAgenda;
class QVBoxLayout;

// The sheet that sets up an automatic schedule: what to schedule, the unit, the priority, the
// banners and what the assistant may add, with the counts those choices act on. Every control
// writes into the generator, so the options outlive the sheet; the finished proposal goes to
// `listo`, even when the sheet was closed while it was being made.
class VistaOpcionesAgenda : public QDialog
{
    Q_OBJECT

public:
    using Listo = std::function<void(const PropuestaAgenda &)>;

    VistaOpcionesAgenda(GeneradorAgenda *generador, Listo listo, QWidget *padre = nullptr);

    bool acepto() const { return m_acepto; }
    // Starts a run unless one is going; the sheet closes once it hands over a proposal.
    QCoro::Task<> agendar();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    // Builds the content again from what the generator, the assistant and the script say now.
    void refrescar();
    QWidget *contenidoCerrar(const QString &texto);
    QWidget *formulario();

    QPointer<GeneradorAgenda> m_generador;
    Listo m_listo;
    bool m_acepto = false;
    QVBoxLayout *m_columna = nullptr;
    QPointer<QWidget> m_contenido;
};
