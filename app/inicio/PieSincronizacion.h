#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class Cuenta;
class QLabel;
class QPushButton;
class QToolButton;
class QVariantAnimation;
class Sincronizacion;

// The footer of the home window's library: a "Sincronizar" button whose amber icon turns while
// the engine syncs, and one line saying how the sync of offline copies stands, or, signed out, a
// link to sign in. It keeps nothing of its own: it follows the engine and the account.
class PieSincronizacion : public QWidget
{
    Q_OBJECT

public:
    // What the status line reads.
    struct Datos
    {
        bool conSesion = false;
        bool sincronizando = false;
        bool sinConexion = false;
        int sinEnviar = 0;
        std::optional<QDateTime> ultima;
    };

    // One turn of the icon while syncing.
    static constexpr int vueltaMs = 1200;
    // The line is recomputed this often, so relative times stay current.
    static constexpr int refrescoMs = 30000;

    explicit PieSincronizacion(Sincronizacion &motor, Cuenta &cuenta, QWidget *parent = nullptr);

    // The status line: the first rule that applies.
    static QString estado(const Datos &datos, const QDateTime &ahora);
    // `fecha` relative to `ahora` in the interface language, long style ("hace 5 minutos",
    // "ayer").
    static QString relativa(const QDateTime &fecha, const QDateTime &ahora);
    QString estado() const;

private:
    void actualizar();
    QCoro::Task<> sincronizar();
    void girar(qreal angulo);

    QPointer<Sincronizacion> m_motor;
    QPointer<Cuenta> m_cuenta;
    QToolButton *m_boton = nullptr;
    QLabel *m_estado = nullptr;
    QPushButton *m_iniciar = nullptr;
    QVariantAnimation *m_giro = nullptr;
};
