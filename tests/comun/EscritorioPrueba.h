#pragma once

#include "plataforma/Escritorio.h"

#include "comun/GuardadoSeguro.h"
#include "comun/Temporizador.h"
#include "servicio/RegistrosGuion.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The desktop of a test: in place of `Escritorio::actual()` from its construction to the end of
// its scope, then the one it covered is back. It answers file panels as the test says, writes
// files for real through the guarded writer (`GuardadoSeguro`), answers prompts, questions and
// alerts as the test says, and records what the application asked: panels, written paths, opened
// URLs, alerts, prompts, questions and chimes. Nothing modal ever shows. Its waits run on a clock
// of the test's own, which stands still until `avanzar` moves it on.
class EscritorioPrueba : public Escritorio
{
public:
    // A timer on the test's clock.
    class Espera : public Temporizador
    {
    public:
        explicit Espera(const std::chrono::milliseconds &reloj)
            : m_reloj(reloj)
        { }
        void iniciar(std::chrono::milliseconds espera) override
        {
            m_vence = m_reloj + espera;
            m_activo = true;
        }
        void detener() override { m_activo = false; }
        bool activo() const override { return m_activo; }
        std::chrono::milliseconds vence() const { return m_vence; }
        // Fires when the clock has reached its time.
        void revisar()
        {
            if (!m_activo || m_reloj < m_vence)
                return;
            m_activo = false;
            Q_EMIT vencido();
        }

    private:
        const std::chrono::milliseconds &m_reloj;
        std::chrono::milliseconds m_vence {0};
        bool m_activo = false;
    };

    // How a panel is answered once the queued answers have run out.
    using Respuesta = std::function<std::optional<QString>(const Pedido &)>;

    // A prompt or a question as the application put it. For a prompt, `mensaje` is its title,
    // `detalle` the value its field starts with, and `botones` is empty.
    struct Pregunta
    {
        QString mensaje;
        QString detalle;
        QStringList botones;
    };
    // How a prompt (the text typed, nothing to cancel) and a question (the index of the button)
    // are answered once the queued answers have run out.
    using Escritura = std::function<std::optional<QString>(const Pregunta &)>;
    using Eleccion = std::function<int(const Pregunta &)>;

    EscritorioPrueba() = default;
    EscritorioPrueba(const EscritorioPrueba &) = delete;
    EscritorioPrueba &operator=(const EscritorioPrueba &) = delete;

    // The next panel, open or save, answers `ruta`; answers queue up in order.
    void responder(std::optional<QString> ruta)
    {
        m_cola.append([ruta](const Pedido &) { return ruta; });
    }
    // The next panel, open or save, is answered by `respuesta`; in the same queue as `responder`.
    void responderCon(Respuesta respuesta) { m_cola.append(std::move(respuesta)); }
    // The next panel of several files answers `rutas` (empty: cancelled); answers queue up in
    // order. Without one, such a panel is cancelled.
    void responderVarios(QStringList rutas) { m_colaVarios.append(std::move(rutas)); }
    // Every panel after the queued answers; without it such a panel is cancelled.
    void responderSiempre(Respuesta respuesta) { m_siempre = std::move(respuesta); }
    // Each save panel answers with the name it proposes, inside `carpeta`.
    static Respuesta en(const QString &carpeta)
    {
        return [carpeta](const Pedido &pedido) -> std::optional<QString> {
            return carpeta + u'/' + pedido.nombre;
        };
    }

    // The next prompt answers `texto` (nothing: cancelled); answers queue up in order. Without
    // one, a prompt is cancelled.
    void escribir(std::optional<QString> texto) { m_textos.append(std::move(texto)); }
    void escribirSiempre(Escritura escritura) { m_escritura = std::move(escritura); }
    // The next question answers the button at `indice`; answers queue up in order. Without one,
    // a question is answered as an alert would be (`contestar`, `contestarSiempre`), else closed,
    // which chooses its last button.
    void elegir(int indice) { m_elecciones.append(indice); }
    void elegirSiempre(Eleccion eleccion) { m_eleccion = std::move(eleccion); }
    // The prompts and the questions put so far, in order.
    const QList<Pregunta> &pedidosDeTexto() const { return m_pedidosDeTexto; }
    const QList<Pregunta> &preguntas() const { return m_preguntas; }

    // How an alert is answered once the queued answers have run out: the title of the button
    // pressed, empty to close it another way.
    using Contestacion = std::function<QString(const Aviso &)>;
    // The next alert (a confirmation included) is ended with the button titled `boton`; empty
    // closes it another way (Escape). Answers queue up in order. Without one, an alert that
    // waits is closed; one that does not wait stays up until `cerrarAbierto`.
    void contestar(QString boton)
    {
        m_contestaciones.append([boton](const Aviso &) { return boton; });
    }
    // The next alert is answered by `contestacion`; in the same queue as `contestar`.
    void contestarCon(Contestacion contestacion)
    {
        m_contestaciones.append(std::move(contestacion));
    }
    void contestarSiempre(Contestacion contestacion) { m_contestacion = std::move(contestacion); }
    // Every alert shown, in order. A confirmation is one with its title as `texto`, its message
    // as `detalle`, and its button and "Cancelar".
    const QList<Aviso> &avisos() const { return m_avisos; }
    // The texts of the alerts shown, in order.
    QStringList textosDeAvisos() const
    {
        QStringList textos;
        for (const Aviso &aviso : m_avisos)
            textos.append(aviso.texto);
        return textos;
    }
    // Every alert, question, prompt and file panel put up, in order: "alerta: <text>",
    // "pedir: <title>" or "panel: <name filters>" (the filters joined by ';').
    const QStringList &vistos() const { return m_vistos; }

    // How many alerts that do not wait are still up.
    int abiertos() const { return int(m_abiertos.size()); }
    // The oldest alert still up with the object name `objeto`; none when no such one is up.
    const Aviso *abierto(const QString &objeto) const
    {
        for (const auto &[aviso, alCerrar] : m_abiertos)
            if (aviso.objeto == objeto)
                return &aviso;
        return nullptr;
    }
    // Ends the oldest alert still up with the button titled `boton` (empty: another way).
    void cerrarAbierto(const QString &boton = {})
    {
        if (m_abiertos.isEmpty())
            return;
        const auto [aviso, alCerrar] = m_abiertos.takeFirst();
        if (alCerrar)
            alCerrar(indiceDe(aviso, boton));
    }

    // The save panels shown, in order, and the names they proposed.
    const QList<Pedido> &destinos() const { return m_destinos; }
    QStringList nombres() const
    {
        QStringList nombres;
        for (const Pedido &pedido : m_destinos)
            nombres.append(pedido.nombre);
        return nombres;
    }
    // The open panels shown, in order.
    const QList<Pedido> &aperturas() const { return m_aperturas; }
    // Every path written through `guardar`, in order, whether or not it could be.
    const QStringList &guardados() const { return m_guardados; }

    // The URLs handed to the desktop, to open or to show in the browser; `abre` says whether a
    // program took them.
    const QList<QUrl> &abiertas() const { return m_abiertas; }
    void setAbre(bool abre) { m_abre = abre; }
    // How a file handed to the desktop is answered, when the test needs the answer to wait;
    // without one, at once with `abre`.
    using Apertura = std::function<QCoro::Task<bool>(QString ruta)>;
    void abrirArchivosCon(Apertura apertura) { m_apertura = std::move(apertura); }

    // How the print dialog is answered: the test's choices put in the printer, true to print.
    // Without one, the dialog is cancelled. `impresiones` counts the dialogs shown.
    using Impresion = std::function<bool(QPrinter &impresora, QWidget *ventana)>;
    void imprimirCon(Impresion impresion) { m_impresion = std::move(impresion); }
    int impresiones() const { return m_impresiones; }

    // How the machine's position is looked up; without one there is none, at once.
    using Busqueda
        = std::function<QCoro::Task<std::optional<Ubicacion>>(std::chrono::milliseconds tope)>;
    void buscarUbicacionCon(Busqueda busqueda) { m_busqueda = std::move(busqueda); }

    const QStringList &alertas() const { return m_alertas; }
    void olvidarAlertas() { m_alertas.clear(); }
    int sonidos() const { return m_sonidos; }

    // The clock stands at `momento`; an invalid one gives the real time again.
    void setAhora(const QDateTime &momento) { m_ahora = momento; }

    // The timers of waits that are armed now.
    int esperasActivas() const
    {
        int activas = 0;
        for (const QPointer<Espera> &espera : m_esperas)
            activas += espera && espera->activo() ? 1 : 0;
        return activas;
    }
    // Moves the waits' clock on by `tiempo`: every armed timer whose time has come fires.
    void avanzar(std::chrono::milliseconds tiempo)
    {
        m_reloj += tiempo;
        const QList<QPointer<Espera>> esperas = m_esperas;
        for (const QPointer<Espera> &espera : esperas)
            if (espera)
                espera->revisar();
        m_esperas.removeAll(nullptr);
    }

    // Forgets what was recorded and every answer put in; the desktop stays installed.
    void reiniciar()
    {
        m_cola.clear();
        m_colaVarios.clear();
        m_siempre = nullptr;
        m_destinos.clear();
        m_aperturas.clear();
        m_guardados.clear();
        m_abiertas.clear();
        m_abre = true;
        m_apertura = nullptr;
        m_alertas.clear();
        m_textos.clear();
        m_escritura = nullptr;
        m_elecciones.clear();
        m_eleccion = nullptr;
        m_pedidosDeTexto.clear();
        m_preguntas.clear();
        m_contestaciones.clear();
        m_contestacion = nullptr;
        m_avisos.clear();
        m_vistos.clear();
        m_abiertos.clear();
        m_impresion = nullptr;
        m_impresiones = 0;
        m_busqueda = nullptr;
        m_sonidos = 0;
        m_ahora = QDateTime();
    }

    std::optional<QString> elegirArchivo(const Pedido &pedido) override
    {
        verPanel(pedido);
        m_aperturas.append(pedido);
        return respuesta(pedido);
    }
    std::optional<QString> elegirCarpeta(const Pedido &pedido) override
    {
        verPanel(pedido);
        m_aperturas.append(pedido);
        return respuesta(pedido);
    }
    QStringList elegirArchivos(const Pedido &pedido) override
    {
        verPanel(pedido);
        m_aperturas.append(pedido);
        return m_colaVarios.isEmpty() ? QStringList() : m_colaVarios.takeFirst();
    }
    std::optional<QString> elegirDestino(const Pedido &pedido) override
    {
        verPanel(pedido);
        m_destinos.append(pedido);
        return respuesta(pedido);
    }
    std::optional<QString> guardar(const QString &ruta, const QByteArray &bytes) override
    {
        m_guardados.append(ruta);
        return GuardadoSeguro::guardar(ruta, bytes);
    }
    bool abrir(const QUrl &url) override
    {
        m_abiertas.append(url);
        return m_abre;
    }
    QCoro::Task<bool> abrirNavegador(QUrl url) override
    {
        m_abiertas.append(url);
        co_return m_abre;
    }
    QCoro::Task<bool> abrirArchivo(QString ruta) override
    {
        m_abiertas.append(QUrl::fromLocalFile(ruta));
        if (m_apertura)
            return m_apertura(ruta);
        return respuesta(m_abre);
    }
    void alertar(const QString &mensaje) override
    {
        m_alertas.append(mensaje);
        m_vistos.append(QStringLiteral("alerta: ") + mensaje);
        // An answer put in for alerts is taken by this one too, which has one button.
        Aviso aviso;
        aviso.icono = Aviso::Icono::advertencia;
        aviso.texto = mensaje;
        contestacion(aviso);
    }
    int avisar(const Aviso &aviso) override
    {
        verAviso(aviso);
        return indiceDe(aviso, contestacion(aviso).value_or(QString()));
    }
    QWidget *abrirAviso(const Aviso &aviso, AlCerrar alCerrar) override
    {
        verAviso(aviso);
        const std::optional<QString> boton = contestacion(aviso);
        if (!boton) {
            m_abiertos.append({aviso, std::move(alCerrar)});
            return nullptr;
        }
        // On a later turn, as a user's click would come: the caller goes on first.
        if (alCerrar)
            QTimer::singleShot(0, QCoreApplication::instance(),
                               [alCerrar, indice = indiceDe(aviso, *boton)] { alCerrar(indice); });
        return nullptr;
    }
    void reescribirAviso(QWidget *, const QString &) override { }
    bool confirmar(const QString &titulo, const QString &mensaje, const QString &boton) override
    {
        Aviso aviso;
        aviso.texto = titulo;
        aviso.detalle = mensaje;
        aviso.botones = {{boton, Aviso::Papel::aceptar},
                         {QStringLiteral("Cancelar"), Aviso::Papel::rechazar}};
        aviso.predeterminado = 0;
        return avisar(aviso) == 0;
    }
    std::optional<QString> pedirTexto(const QString &titulo, const QString &valor) override
    {
        const Pregunta pedido {titulo, valor, {}};
        m_pedidosDeTexto.append(pedido);
        m_vistos.append(QStringLiteral("pedir: ") + titulo);
        if (!m_textos.isEmpty())
            return m_textos.takeFirst();
        return m_escritura ? m_escritura(pedido) : std::nullopt;
    }
    int preguntar(const QString &mensaje, const QString &detalle,
                  const QStringList &botones) override
    {
        const Pregunta pregunta {mensaje, detalle, botones};
        m_preguntas.append(pregunta);
        m_vistos.append(QStringLiteral("alerta: ") + mensaje);
        if (!m_elecciones.isEmpty())
            return m_elecciones.takeFirst();
        if (m_eleccion)
            return m_eleccion(pregunta);
        // An answer put in for alerts answers a question too, by its button's title.
        Aviso aviso;
        aviso.texto = mensaje;
        aviso.detalle = detalle;
        for (const QString &boton : botones)
            aviso.botones.append({boton, Aviso::Papel::aceptar});
        if (const std::optional<QString> boton = contestacion(aviso)) {
            const int indice = int(botones.indexOf(*boton));
            if (indice >= 0)
                return indice;
        }
        return int(botones.size()) - 1;
    }
    bool elegirImpresora(QPrinter &impresora, QWidget *ventana) override
    {
        ++m_impresiones;
        return m_impresion && m_impresion(impresora, ventana);
    }
    QCoro::Task<std::optional<Ubicacion>> ubicacion(std::chrono::milliseconds tope) override
    {
        if (!m_busqueda)
            return ningunaUbicacion();
        return m_busqueda(tope);
    }
    void sonar() override { ++m_sonidos; }
    QDateTime ahora() const override
    {
        return m_ahora.isValid() ? m_ahora : QDateTime::currentDateTime();
    }
    std::unique_ptr<Temporizador> temporizador() override
    {
        auto espera = std::make_unique<Espera>(m_reloj);
        m_esperas.append(espera.get());
        return espera;
    }

private:
    void verAviso(const Aviso &aviso)
    {
        m_avisos.append(aviso);
        m_vistos.append(QStringLiteral("alerta: ") + aviso.texto);
    }
    void verPanel(const Pedido &pedido)
    {
        m_vistos.append(QStringLiteral("panel: ")
                        + pedido.filtro.split(QStringLiteral(";;"), Qt::SkipEmptyParts).join(u';'));
    }

    static QCoro::Task<std::optional<Ubicacion>> ningunaUbicacion() { co_return std::nullopt; }
    static QCoro::Task<bool> respuesta(bool abre) { co_return abre; }

    // The answer put in for the next alert; nothing when there is none.
    std::optional<QString> contestacion(const Aviso &aviso)
    {
        if (!m_contestaciones.isEmpty())
            return m_contestaciones.takeFirst()(aviso);
        if (m_contestacion)
            return m_contestacion(aviso);
        return std::nullopt;
    }
    // The index of the button titled `boton`; for none, the one Escape presses (the escape
    // button, else the single rejecting one), -1 when there is none.
    static int indiceDe(const Aviso &aviso, const QString &boton)
    {
        for (int i = 0; i < aviso.botones.size(); ++i)
            if (!boton.isEmpty() && aviso.botones.at(i).titulo == boton)
                return i;
        if (aviso.escape >= 0)
            return aviso.escape;
        int rechazo = -1;
        for (int i = 0; i < aviso.botones.size(); ++i) {
            if (aviso.botones.at(i).papel != Aviso::Papel::rechazar)
                continue;
            if (rechazo >= 0)
                return -1;
            rechazo = i;
        }
        return rechazo;
    }

    std::optional<QString> respuesta(const Pedido &pedido)
    {
        if (!m_cola.isEmpty())
            return m_cola.takeFirst()(pedido);
        return m_siempre ? m_siempre(pedido) : std::nullopt;
    }

    QList<Respuesta> m_cola;
    QList<QStringList> m_colaVarios;
    Respuesta m_siempre;
    QList<Pedido> m_destinos;
    QList<Pedido> m_aperturas;
    QStringList m_guardados;
    QList<QUrl> m_abiertas;
    bool m_abre = true;
    Apertura m_apertura;
    QStringList m_alertas;
    QList<std::optional<QString>> m_textos;
    Escritura m_escritura;
    QList<int> m_elecciones;
    Eleccion m_eleccion;
    QList<Pregunta> m_pedidosDeTexto;
    QList<Pregunta> m_preguntas;
    QList<Contestacion> m_contestaciones;
    Contestacion m_contestacion;
    QList<Aviso> m_avisos;
    QStringList m_vistos;
    QList<std::pair<Aviso, AlCerrar>> m_abiertos;
    Impresion m_impresion;
    int m_impresiones = 0;
    Busqueda m_busqueda;
    int m_sonidos = 0;
    QDateTime m_ahora;
    std::chrono::milliseconds m_reloj {0};
    QList<QPointer<Espera>> m_esperas;
    // Last: in place once everything above is ready, and out before any of it goes.
    Escritorio::Reemplazo m_puesto {*this};
};
