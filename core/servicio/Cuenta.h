#pragma once

#include "servicio/InicioSesion.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ClienteAPI;
class HojaInicioSesion;

// The account of the person using the application: whether somebody is signed in to the
// service, with which token, against which base URL, and whether a browser login is under way.
// One shared instance lives on the main thread for the whole run; views watch its properties.
//
// Signing in: `iniciarEnNavegador` makes a new attempt and opens its authorization page; the
// browser comes back to "tavorline://auth", and whoever receives that address (the login
// window, or the scheme handler through the single-instance forwarder) hands it to `recibir`,
// which exchanges the code for the token, stores it in the keychain and raises `version`.
class Cuenta : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool esperandoNavegador READ esperandoNavegador NOTIFY esperandoNavegadorCambiado)
    Q_PROPERTY(int version READ version NOTIFY versionCambiada)
    Q_PROPERTY(QString error READ textoError NOTIFY errorCambiado)
    Q_PROPERTY(bool conSesion READ conSesion NOTIFY tokenCambiado)

public:
    // How a browser login's window is made (`AnfitrionCuenta::hojas`).
    using FabricaHojas = std::function<std::unique_ptr<HojaInicioSesion>()>;

    // What signing out needs of the application (`AnfitrionCuenta::pasos`). A missing step is
    // skipped.
    struct PasosCierre
    {
        // No script stays open. False when the script open could not be left, as its unsaved
        // changes would be lost (the user has been told why): the sign-out stops there.
        std::function<bool()> cerrarGuion;
        // Asks what to do with the local scripts, runs one pass and warns about unsent offline
        // work; false when the user stopped the sign-out.
        std::function<QCoro::Task<bool>()> confirmar;
        // Runs one pass and warns about unsent offline work only; false stops the sign-out.
        std::function<QCoro::Task<bool>()> confirmarPendientes;
        // Once the token is gone: erases what belongs to the account on this computer and
        // reloads the library.
        std::function<QCoro::Task<>()> olvidar;
    };

    // The token is read from the keychain for `servidor`: no request is made.
    explicit Cuenta(QUrl servidor, QObject *parent = nullptr);
    ~Cuenta() override;

    // The one account of the application, created on first use from `Web::servidor()`.
    static Cuenta &shared();

    const QUrl &servidor() const { return m_servidor; }
    bool esperandoNavegador() const { return m_esperandoNavegador; }
    // The sign-in page of the attempt still open, for the user to copy into a browser by hand
    // (the desktop's browser may never show); none once its answer came back or none was made.
    std::optional<QUrl> direccionInicio() const;
    // The state of that attempt, which its callback carries: the name it is waited for by
    // (`inicioCambiado` tells when it changes).
    std::optional<QString> estadoInicio() const;
    int version() const { return m_version; }
    const std::optional<QString> &error() const { return m_error; }
    QString textoError() const { return m_error.value_or(QString()); }
    const std::optional<QString> &token() const { return m_token; }
    bool conSesion() const { return m_token.has_value(); }
    // A client of the service for this account as it stands now.
    ClienteAPI cliente() const;

    // Callers that meet a not-authenticated reply delete the keychain entry and then clear the
    // token here, which sends the user to the login screen.
    void setToken(std::optional<QString> token);
    // The web host writes here why signing its view in failed; the login screen shows it.
    void setError(std::optional<QString> error);

    void iniciarEnNavegador();
    // A callback address from the browser, as it was written. The exchange continues
    // asynchronously.
    void recibir(const QString &direccion);

    // An address that opens the web app already signed in at `destino`; nothing without a
    // token, or when the service no longer accepts it (the account is then signed out). Other
    // failures are thrown.
    QCoro::Task<std::optional<QUrl>> urlSesionWeb(std::optional<QString> destino = std::nullopt);

    // Signs out after the user chose what becomes of the local scripts and accepted losing
    // unsent offline work; the open script is closed first, even when the user then cancels. A
    // script that cannot be left stops it before anything is asked.
    QCoro::Task<> cerrarConfirmando();
    // Ends the session on the service (its failure ignored), forgets the token here and erases
    // the account's data on this computer. Local scripts stay. A script open that cannot be left
    // stops it before the account's data is touched: before anything, or, for one opened while
    // the service answered, with the token already gone.
    QCoro::Task<> cerrar();
    // The web app signed out: one pass and the unsent-work warning first, so offline work is not
    // lost without a word; then `cerrar`.
    QCoro::Task<> cerrarTrasWeb();

    // The text for a callback that answers no login of ours.
    static QString textoNoPedido();
    // The text when no login window could be opened.
    static QString textoSinNavegador();

Q_SIGNALS:
    void esperandoNavegadorCambiado();
    // A browser login attempt was made, or its answer came back.
    void inicioCambiado();
    void versionCambiada();
    void errorCambiado();
    void tokenCambiado();

private:
    void setEsperandoNavegador(bool esperando);
    void alTerminarHoja(HojaInicioSesion *hoja, std::optional<QUrl> url,
                        std::optional<QString> fallo);
    static QCoro::Task<> canjear(QPointer<Cuenta> cuenta, QString codigo, InicioSesion inicio);

    bool m_esperandoNavegador = false;
    int m_version = 0;
    std::optional<QString> m_error;
    std::optional<QString> m_token;
    const QUrl m_servidor;
    std::optional<InicioSesion> m_inicio;
    std::unique_ptr<HojaInicioSesion> m_hoja;
};
