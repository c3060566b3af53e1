#pragma once

#include "servicio/ClienteAPI.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SesionGuion;

// The sharing sheet of a cloud script: who has access to it and, for its owner, the invitation
// by e-mail, each collaborator's role, removal, resending an invitation and handing over the
// ownership. Everyone else sees the same list read-only.
//
// The list loads once when the sheet first shows. A change runs to its end even when the sheet
// has closed meanwhile: the reply's list replaces the one shown (the reply that arrives last
// wins), and for the owner the session's `compartido` follows every list, shown or not.
class VistaCompartir : public QWidget
{
    Q_OBJECT

public:
    explicit VistaCompartir(SesionGuion &sesion, QWidget *padre = nullptr);

    // The role keys and their labels, in the pickers' order.
    struct Rol
    {
        QString clave;
        QString nombre;
    };
    static QList<Rol> roles();

    // The avatar's colour of an entry: the palette's entry at |userId| mod 10 (0 without an id),
    // grey when that colour text does not parse.
    static QColor colorAvatar(const ClienteAPI::Colaborador &colaborador);

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    friend class tst_VistaCompartir;

    // One service operation of a change, which answers the access list afterwards.
    using Operacion
        = std::function<QCoro::Task<ClienteAPI::RespuestaCompartir>(const ClienteAPI &)>;

    bool esDueno() const;
    QCoro::Task<> cargar();
    void hacer(Operacion operacion, bool invitacion = false);
    static QCoro::Task<> correr(QPointer<VistaCompartir> vista, QPointer<SesionGuion> sesion,
                                Operacion operacion, bool dueno, bool invitacion);
    static QCoro::Task<> transferir(QPointer<VistaCompartir> vista, QPointer<SesionGuion> sesion,
                                    qint64 usuario);
    void confirmarDueno(const ClienteAPI::Colaborador &colaborador);
    void invitar();
    void elegirRol(const ClienteAPI::Colaborador &colaborador, const QString &clave);
    void ponerColaboradores(QList<ClienteAPI::Colaborador> lista);
    void ponerTrabajando(bool trabajando);
    void ponerAviso(const std::optional<QString> &aviso);
    void ponerError(const std::optional<QString> &error);
    void mostrarLista();
    QWidget *fila(const ClienteAPI::Colaborador &colaborador);
    void actualizarInvitar();

    QPointer<SesionGuion> m_sesion;
    std::optional<QList<ClienteAPI::Colaborador>> m_colaboradores;
    bool m_trabajando = false;
    bool m_cargada = false;

    QLineEdit *m_correo = nullptr;
    QComboBox *m_rol = nullptr;
    QPushButton *m_invitar = nullptr;
    QLabel *m_aviso = nullptr;
    QLabel *m_error = nullptr;
    QStackedWidget *m_estadoLista = nullptr;
    QWidget *m_filas = nullptr;
    QScrollArea *m_desplazable = nullptr;
    QVBoxLayout *m_columnaFilas = nullptr;
};
