#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "ventana/VentanaEditor.h"

#include <optional>

class QLabel;

class QPushButton;
class QVBoxLayout;
class SesionGuion;

// The side panel of the script's earlier revisions: the current version, then one card per
// revision as the service lists them. A card shows its revision read-only in the editor; under
// the revision shown, the owner may restore it and anyone may start a new script from it.
class PanelRevisiones : public QWidget
{
    Q_OBJECT

public:
    PanelRevisiones(SesionGuion &sesion, VentanaEditor &control, QWidget *padre = nullptr);

    // The list as loaded; none while it loads.
    const std::optional<QList<RevisionAnterior>> &revisiones() const { return m_revisiones; }
    // The restore confirmation while it is up.
    QWidget *confirmacion() const { return m_confirmacion; }

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QCoro::Task<> cargar();
    void reconstruir();
    QWidget *tarjeta(const RevisionAnterior &revision, bool mostrada);
    void pedirRestaurar(const RevisionAnterior &revision);

    QPointer<SesionGuion> m_sesion;
    QPointer<VentanaEditor> m_control;
    std::optional<QList<RevisionAnterior>> m_revisiones;
    quint64 m_carga = 0;
    QVBoxLayout *m_lista;
    QPushButton *m_actual;
    QLabel *m_subtitulo;
    QPointer<QWidget> m_confirmacion;
};
