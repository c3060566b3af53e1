#pragma once

#include <QCoroTask>
#include <QObject>
#include <QUrl>

class InstanciaUnica;
class SesionesAbiertas;

// The start-up and quit work of the application. Before the first window it takes the
// "tavorline://" addresses that later launches hand over (the browser login's callback goes to
// the account); once launching has finished it applies the appearance and starts the
// self-update hook and the daily usage report. Quitting goes through `salir`, which asks every
// open script first.
class Delegado : public QObject
{
    Q_OBJECT

public:
    explicit Delegado(SesionesAbiertas &sesiones, QObject *parent = nullptr);
    ~Delegado() override;

    // Addresses handed over by later launches reach `abrirURL`; the instance waits for the
    // answer to the account's browser sign-in for as long as the attempt is open.
    void alPorTerminarDeLanzar(InstanciaUnica &instancia);
    void alTerminarDeLanzar();

    // An address the application was asked to open. A "file:" address is a script file the
    // desktop wants opened (`archivoPedido`); any other goes to the account, which checks that it
    // answers a login of its own.
    void abrirURL(const QString &direccion);

    // The quit negotiation. With no open script the answer comes at once; otherwise the open
    // scripts are asked one at a time, and the first refusal cancels the quit. A request while
    // one is under way joins it.
    void salir();
    bool negociando() const { return m_negociando; }

    // Quits as `salir` does, and asks `main` to launch the application again once this instance
    // has let go of its socket; a cancelled quit cancels the restart too.
    void reiniciar();
    bool reiniciarAlTerminar() const { return m_reiniciar; }

    // The end the desktop asks for with a signal (`SenalesTerminacion`): a logout or a shutdown
    // sends SIGTERM and waits a short while, with nobody at the window to answer. Every open
    // script keeps its work without asking, as quitting keeps it (what was typed handed back,
    // a local file written, a cloud script's sends given their short time and its offline copy
    // written), then `terminada` tells the application to end, with status 0, or 1 when a script
    // could not keep its work: each of those is said on the standard error. Nothing is thrown
    // away. A request while one is under way joins it.
    void terminar(int senal);

Q_SIGNALS:
    // The application should come to the front (after the browser, say).
    void activacionPedida();
    // A local file to open as a script, by its path.
    void archivoPedido(const QString &ruta);
    // Every open script agreed: the application may end.
    void salidaAceptada();
    // An open script refused; nothing was closed.
    void salidaCancelada();
    // The end without asking has kept what it could: the application should end with `estado`.
    void terminada(int estado);

private:
    QCoro::Task<> negociar();
    void responder(bool salir);
    QCoro::Task<> terminarSinPreguntar();

    SesionesAbiertas &m_sesiones;
    bool m_negociando = false;
    bool m_reiniciar = false;
    bool m_terminando = false;
};
