#pragma once

#include "comun/Error.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <chrono>
#include <optional>

class TemporizadorContinuo;

// The self-update hook. It reads the update feed that the service publishes
// ("mac/actualizaciones.xml" under the service's base URL, read afresh at every check) and, when
// the feed names a newer version than this one, offers its link. It never downloads or installs
// anything itself: the user follows the link.
//
// Once started it checks on its own (shortly after launch, then once a day) and shows an offer
// only when there is one. An interactive check (the menu command, or the first notice in a run
// that the service demands a newer application) also says when this version is the latest and
// when the check failed.
class Actualizaciones : public QObject
{
    Q_OBJECT

public:
    // A version the feed offers.
    struct Novedad
    {
        QString version;
        QString titulo;
        QUrl enlace;
        bool operator==(const Novedad &) const = default;
    };

    // A feed that cannot be read.
    class ErrorFeed : public Error
    {
    public:
        using Error::Error;
    };

    inline static constexpr std::chrono::milliseconds primeraEspera = std::chrono::minutes(1);
    inline static constexpr std::chrono::milliseconds intervalo = std::chrono::hours(24);

    explicit Actualizaciones(QObject *parent = nullptr);
    ~Actualizaciones() override;

    static Actualizaciones &shared();

    // Starts the automatic checks and listens for the service's must-update notice. A second call
    // does nothing.
    void iniciar(std::chrono::milliseconds espera = primeraEspera);
    bool iniciado() const { return m_reloj != nullptr; }

    // The interactive check. While one runs, another request joins it.
    void buscarAhora();

    // The feed's address: the service's base URL with "mac/actualizaciones.xml".
    static QUrl direccionFeed();

    // The newest version the feed offers when it is newer than `actual`; nothing otherwise.
    // Only "http" and "https" links are offered. Throws `ErrorFeed` when the feed is not XML.
    static std::optional<Novedad> leerFeed(const QByteArray &feed, const QVersionNumber &actual);

    // This application's version.
    static QVersionNumber versionActual();

    // One check against the feed. Throws `ErrorFeed`, `ErrorRed` or `ErrorAPI` (an HTTP status).
    static QCoro::Task<std::optional<Novedad>> buscar(QUrl feed, QVersionNumber actual);

    // The texts shown to the user.
    static QString textoOferta(const Novedad &novedad);
    static QString textoAlDia();
    static QString textoFallo(const QString &descripcion);

Q_SIGNALS:
    void busquedaIniciada(bool interactiva);
    // A newer version; the offer is shown.
    void novedadOfrecida(const Actualizaciones::Novedad &novedad, bool interactiva);
    // After an interactive check only: this version is the latest, or the check failed.
    void alDia();
    void busquedaFallida(const QString &descripcion);

private:
    void alDebeActualizarse();
    void comprobar(bool interactiva);
    QCoro::Task<> ejecutar(bool interactiva);
    void mostrar(const QString &texto, const std::optional<QUrl> &enlace);

    TemporizadorContinuo *m_reloj = nullptr;
    bool m_avisado = false;
    bool m_buscando = false;
    bool m_interactivaPendiente = false;
    // The version last offered by an automatic check: it is not offered again in this run.
    QString m_ofrecida;
};
