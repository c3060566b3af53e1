#pragma once

#include "plataforma/Escritorio.h"

#include "comun/GuardadoSeguro.h"
#include "comun/Temporizador.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The desktop of a test: in place of `Escritorio::actual()` from its construction to the end of
// its scope, then the one it covered is back. It answers file panels as the test says, writes
// files for real through the guarded writer (`GuardadoSeguro`), answers prompts and questions as
// the test says, and records what the application asked: panels, written paths, opened URLs,
// alerts, prompts, questions and chimes. Nothing modal ever shows. Its waits run on a clock of
// the test's own, which stands still until `avanzar` moves it on.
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
    void responder(std::optional<QString> ruta) { m_cola.append(std::move(ruta)); }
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
    // a question is closed, which chooses its last button.
    void elegir(int indice) { m_elecciones.append(indice); }
    void elegirSiempre(Eleccion eleccion) { m_eleccion = std::move(eleccion); }
    // The prompts and the questions put so far, in order.
    const QList<Pregunta> &pedidosDeTexto() const { return m_pedidosDeTexto; }
    const QList<Pregunta> &preguntas() const { return m_preguntas; }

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
        m_alertas.clear();
        m_textos.clear();
        m_escritura = nullptr;
        m_elecciones.clear();
        m_eleccion = nullptr;
        m_pedidosDeTexto.clear();
        m_preguntas.clear();
        m_sonidos = 0;
        m_ahora = QDateTime();
    }

    std::optional<QString> elegirArchivo(const Pedido &pedido) override
    {
        m_aperturas.append(pedido);
        return respuesta(pedido);
    }
    QStringList elegirArchivos(const Pedido &pedido) override
    {
        m_aperturas.append(pedido);
        return m_colaVarios.isEmpty() ? QStringList() : m_colaVarios.takeFirst();
    }
    std::optional<QString> elegirDestino(const Pedido &pedido) override
    {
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
        co_return m_abre;
    }
    void alertar(const QString &mensaje) override { m_alertas.append(mensaje); }
    std::optional<QString> pedirTexto(const QString &titulo, const QString &valor) override
    {
        const Pregunta pedido {titulo, valor, {}};
        m_pedidosDeTexto.append(pedido);
        if (!m_textos.isEmpty())
            return m_textos.takeFirst();
        return m_escritura ? m_escritura(pedido) : std::nullopt;
    }
    int preguntar(const QString &mensaje, const QString &detalle,
                  const QStringList &botones) override
    {
        const Pregunta pregunta {mensaje, detalle, botones};
        m_preguntas.append(pregunta);
        if (!m_elecciones.isEmpty())
            return m_elecciones.takeFirst();
        return m_eleccion ? m_eleccion(pregunta) : int(botones.size()) - 1;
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
    std::optional<QString> respuesta(const Pedido &pedido)
    {
        if (!m_cola.isEmpty())
            return m_cola.takeFirst();
        return m_siempre ? m_siempre(pedido) : std::nullopt;
    }

    QList<std::optional<QString>> m_cola;
    QList<QStringList> m_colaVarios;
    Respuesta m_siempre;
    QList<Pedido> m_destinos;
    QList<Pedido> m_aperturas;
    QStringList m_guardados;
    QList<QUrl> m_abiertas;
    bool m_abre = true;
    QStringList m_alertas;
    QList<std::optional<QString>> m_textos;
    Escritura m_escritura;
    QList<int> m_elecciones;
    Eleccion m_eleccion;
    QList<Pregunta> m_pedidosDeTexto;
    QList<Pregunta> m_preguntas;
    int m_sonidos = 0;
    QDateTime m_ahora;
    std::chrono::milliseconds m_reloj {0};
    QList<QPointer<Espera>> m_esperas;
    // Last: in place once everything above is ready, and out before any of it goes.
    Escritorio::Reemplazo m_puesto {*this};
};
