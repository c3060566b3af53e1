/*
 * Runs one web view through signing in, loading, failing and recovering, and publishes the state
 * that the surrounding window shows. An entry asks the account for a signed address, notes the
 * time and loads it under a time limit; a later login request is judged against that time.
 * Failures end up as the notice or as the need to sign in, and the setters signal only real
 * changes. The coroutines can outlive the host, so after each wait they check a guarded pointer
 * before touching any member.
 */
#include "Navegador.h"

#include "web/PaginaWeb.h"

#include "almacen/Navegacion.h"
#include "comun/Error.h"
#include "servicio/Cuenta.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHttpRequest>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <coroutine>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString nombreApp = u"Tavorline Dravelin"_s;

// Counts from its own first call, so only differences between two readings mean anything. Changes
// to the system's time do not affect it.
std::chrono::milliseconds relojMonotono()
{
    static QElapsedTimer reloj;
    if (!reloj.isValid())
        reloj.start();
    return std::chrono::milliseconds(reloj.elapsed());
}

// Waits for a script's value in `pagina`; nothing when the script failed or the page went
// away. The engine answers on the main thread; the waiting code resumes on a later turn of the
// event loop, never inside the engine's own call.
struct EvaluacionJS
{
    QPointer<QWebEnginePage> pagina;
    QString fuente;
    quint32 mundo;
    // Shared with the engine's callback, which writes through its own reference and not through a
    // pointer to this object.
    std::shared_ptr<QVariant> valor = std::make_shared<QVariant>();

    // With no page there is nothing to wait for: the coroutine goes on at once and reads an
    // invalid QVariant.
    bool await_ready() const noexcept { return !pagina; }
    void await_suspend(std::coroutine_handle<> espera)
    {
        pagina->runJavaScript(fuente, mundo, [valor = valor, espera](const QVariant &resultado) {
            *valor = resultado;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [espera] { espera.resume(); }, Qt::QueuedConnection);
        });
    }
    QVariant await_resume() const { return *valor; }
};

QString descripcion(const std::exception &fallo)
{
    if (const auto *error = dynamic_cast<const Error *>(&fallo))
        return error->descripcion();
    return QString::fromUtf8(fallo.what());
}

} // namespace

Navegador::Navegador(QObject *padre)
    : AnfitrionWeb(padre)
    , m_titulo(nombreApp)
    , m_reloj(&relojMonotono)
{
    m_vista = new QWebEngineView;
    m_pagina = new PaginaWeb(*this, m_vista);
    m_vista->setPage(m_pagina);

    // The title is compared with the address both whole and without its scheme. Removing the
    // scheme leaves two leading slashes, which mid(2) drops, so a title of the form host/path also
    // counts as none.
    connect(m_pagina, &QWebEnginePage::titleChanged, this, [this](const QString &pagina) {
        // Without a title of its own the engine names a page by its address.
        const bool sinTitulo = pagina.isEmpty() || pagina == m_pagina->url().toString()
            || pagina == m_pagina->url().toString(QUrl::RemoveScheme).mid(2);
        setTitulo(titulo(sinTitulo ? std::nullopt : std::optional<QString>(pagina)));
    });
    connect(m_pagina, &QWebEnginePage::fullScreenRequested, this,
            [this](QWebEngineFullScreenRequest peticion) {
                peticion.accept();
                if (!m_vista)
                    return;
                QWidget *ventana = m_vista->window();
                if (peticion.toggleOn())
                    ventana->showFullScreen();
                else
                    ventana->showNormal();
            });

    m_plazoCarga.setSingleShot(true);
    m_plazoCarga.setInterval(plazoCargaPredeterminado);
    connect(&m_plazoCarga, &QTimer::timeout, this, &Navegador::agotarPlazo);
    // This signal comes for failed and stopped loads too, so any ending disarms the limit.
    connect(m_pagina, &QWebEnginePage::loadFinished, &m_plazoCarga, &QTimer::stop);

    m_recarga.setSingleShot(true);
    connect(&m_recarga, &QTimer::timeout, this, [this] {
        if (m_pagina)
            m_pagina->triggerAction(QWebEnginePage::Reload);
    });
}

Navegador::~Navegador()
{
    // The view (and its page) may already have gone with a window that held it.
    delete m_vista.data();
}

QWebEngineView *Navegador::vista() const
{
    return m_vista.data();
}

PaginaWeb *Navegador::pagina() const
{
    return m_pagina.data();
}

void Navegador::setAviso(std::optional<QString> aviso)
{
    if (m_aviso == aviso)
        return;
    m_aviso = std::move(aviso);
    Q_EMIT avisoCambiado();
}

QString Navegador::titulo(const std::optional<QString> &tituloPagina)
{
    if (!tituloPagina || tituloPagina->isEmpty())
        return nombreApp;
    // The last part is taken as the site's name and replaced by the application's. A title without
    // the separator is returned whole: "Inicio" stays "Inicio", with nothing added.
    QStringList partes = tituloPagina->split(u" | "_s);
    if (partes.size() < 2)
        return *tituloPagina;
    partes.removeLast();
    return partes.join(u" | "_s) + u" | "_s + nombreApp;
}

void Navegador::cargar(const QWebEngineHttpRequest &peticion)
{
    if (!m_pagina)
        return;
    // Starting a running timer restarts it, so a new load gets the full limit whatever remained of
    // the previous one.
    m_plazoCarga.start();
    m_pagina->load(peticion);
}

void Navegador::setPlazoCarga(std::chrono::milliseconds plazo)
{
    m_plazoCarga.setInterval(plazo);
}

void Navegador::agotarPlazo()
{
    if (m_pagina)
        m_pagina->triggerAction(QWebEnginePage::Stop);
    setAviso(
        tr("No se pudo abrir la página: %1").arg(tr("el servidor tardó demasiado en responder.")));
}

QCoro::Task<> Navegador::entrar(std::optional<QString> destino)
{
    const QPointer<Navegador> yo(this);
    std::optional<QUrl> direccion;
    // The failure is only noted inside the catch; it is acted on below, once the host is known to
    // exist still.
    std::optional<QString> fallo;
    try {
        direccion = co_await Cuenta::shared().urlSesionWeb(std::move(destino));
    } catch (const std::exception &error) {
        fallo = descripcion(error);
    }
    if (!yo)
        co_return;
    if (fallo) {
        setNecesitaSesion(true);
        Cuenta::shared().setError(*fallo);
        co_return;
    }
    // No address and no failure also leads to the login screen, but without an error text.
    if (!direccion) {
        setNecesitaSesion(true);
        co_return;
    }
    setNecesitaSesion(false);
    // Noted before the load starts, so that a login request caused by this very load finds it in
    // pedirSesion().
    m_ultimoIntento = m_reloj();
    // The signed address opens a session: it is loaded, never written anywhere.
    QWebEngineHttpRequest peticion(*direccion);
    peticion.setHeader(QByteArrayLiteral("X-Tavorline-App"), QByteArrayLiteral("1"));
    cargar(peticion);
}

void Navegador::reintentarSesion()
{
    // The user asked for this, so the pause between entries is not checked. A QCoro task starts at
    // once and carries on after the returned object is dropped.
    reentrar(QPointer<Navegador>(this));
}

void Navegador::pedirSesion()
{
    // With an entry at 100 s, a login request at 110 s shows the login screen, while one at 130 s
    // or later enters again. Forgetting the attempt lets the next request try a new entry instead
    // of being refused too.
    if (m_ultimoIntento && m_reloj() - *m_ultimoIntento < pausaEntradas) {
        // The last signed address led straight back to the login: the login screen, not a loop.
        m_ultimoIntento.reset();
        setNecesitaSesion(true);
        return;
    }
    reentrar(QPointer<Navegador>(this));
}

// Static, with the pointer taken by value: the coroutine keeps its own copy and relies on no
// `this`. The last path is likewise copied into the argument, so a later change does not alter an
// entry under way.
QCoro::Task<> Navegador::reentrar(QPointer<Navegador> navegador)
{
    if (!navegador)
        co_return;
    co_await navegador->entrar(navegador->m_ultimaRuta);
}

// Evaluates the menus as JSON text, stores them, then performs the pending action if this is the
// main host. With an empty list it stops early, which leaves a pending action in place for a later
// reading.
QCoro::Task<> Navegador::leerMenus()
{
    const QPointer<Navegador> yo(this);
    // Bound to a local: g++ 12 mishandles temporaries built inside a co_await expression.
    EvaluacionJS evaluacion {
        QPointer<QWebEnginePage>(m_pagina.data()),
        u"JSON.stringify(window.TavorlineApp ? window.TavorlineApp.menus() : [])"_s,
        QWebEngineScript::MainWorld};
    const QVariant valor = co_await evaluacion;
    if (!yo)
        co_return;
    // A failed evaluation, or a value that is not text, counts as no menus.
    const bool esTexto = valor.typeId() == QMetaType::QString;
    const QByteArray texto = esTexto ? valor.toString().toUtf8() : QByteArray();
    setMenus(esTexto ? MenuWeb::lista(texto) : QList<MenuWeb>());
    if (m_menus.isEmpty())
        co_return;

    Navegacion &navegacion = Navegacion::shared();
    if (m_principal && navegacion.accionWebPendiente()) {
        // Copied and cleared before it runs: clearing would invalidate a reference to it, and a
        // later reading of the menus must not perform it twice.
        const QString accion = *navegacion.accionWebPendiente();
        navegacion.setAccionWebPendiente(std::nullopt);
        ejecutarMenu(accion);
    }

    const QByteArray volcado = qgetenv("TAVORLINE_VOLCAR_MENUS");
    if (!volcado.isEmpty()) {
        // Exactly what the page declared; a file that cannot be written is left alone.
        QFile archivo(QString::fromLocal8Bit(volcado));
        // Truncating means that each non-empty reading replaces the previous dump.
        if (archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            archivo.write(texto);
    }
}

void Navegador::ejecutarMenu(const QString &id)
{
    if (!m_pagina)
        return;
    // The id reaches the page as a JSON string literal, never as script text.
    const QString literal
        = QString::fromUtf8(QJsonDocument(QJsonArray {id}).toJson(QJsonDocument::Compact));
    // QJsonDocument holds only arrays or objects at its top level, so the id travels in an array
    // of one. For the id abrir the call ends in (["abrir"][0]); and quotes or backslashes inside
    // an id arrive escaped. A page that offers no such function does nothing.
    const QString fuente = u"(function (id) { var app = window.TavorlineApp; "
                           u"if (app && typeof app.ejecutar === 'function') app.ejecutar(id); })("_s
        + literal + u"[0]);"_s;
    m_pagina->runJavaScript(fuente, QWebEngineScript::MainWorld);
}

void Navegador::recargar()
{
    if (m_vista)
        m_vista->reload();
}

void Navegador::cambiarZoom(const std::function<double(double)> &paso)
{
    if (m_vista)
        m_vista->setZoomFactor(paso(m_vista->zoomFactor()));
}

void Navegador::setReloj(Reloj reloj)
{
    // An empty function brings back the monotonic clock; calling an empty std::function would
    // throw.
    m_reloj = reloj ? std::move(reloj) : Reloj(&relojMonotono);
}

void Navegador::setTitulo(const QString &titulo)
{
    if (m_titulo == titulo)
        return;
    m_titulo = titulo;
    Q_EMIT tituloCambiado();
}

void Navegador::setMenus(QList<MenuWeb> menus)
{
    if (m_menus == menus)
        return;
    m_menus = std::move(menus);
    Q_EMIT menusCambiados();
}

void Navegador::setNecesitaSesion(bool necesita)
{
    if (m_necesitaSesion == necesita)
        return;
    m_necesitaSesion = necesita;
    Q_EMIT necesitaSesionCambiado();
}

QString Navegador::textoFallo(const QString &motivo)
{
    return tr("No se pudo abrir la página: %1").arg(motivo);
}

QString Navegador::textoSinRespuesta()
{
    return tr("La página dejó de responder.");
}

void Navegador::documentoNuevo()
{
    setMenus({});
}

void Navegador::fallaCarga(int codigo, const QString &descripcion)
{
    // Ends the wait, so the time limit cannot later replace this reason with its own.
    m_plazoCarga.stop();
    // The engine's own texts are English; the usual causes are said in the interface's language.
    QString motivo;
    switch (codigo) {
    case -102:
        motivo = tr("el servidor rechazó la conexión.");
        break;
    case -105:
    case -137:
        motivo = tr("no se encontró el servidor.");
        break;
    case -106:
        motivo = tr("no hay conexión a internet.");
        break;
    case -7:
    case -118:
        motivo = tr("el servidor tardó demasiado en responder.");
        break;
    // Other codes keep the engine's text when there is one; with an empty description, code -200
    // reads "error -200."
    default:
        motivo = descripcion.isEmpty() ? tr("error %1.").arg(codigo) : descripcion;
        break;
    }
    setAviso(textoFallo(motivo));
}

void Navegador::procesoTerminado()
{
    const std::chrono::milliseconds ahora = m_reloj();
    // Forgets restarts that are a full window old. With restarts at 0, 2 and 5 s, an ending at 10
    // s finds three and gives up, while one at 60 s finds two and reloads after 4 s.
    m_recargas.removeIf(
        [&](std::chrono::milliseconds vez) { return ahora - vez >= ventanaRecargas; });
    if (m_recargas.size() >= maximoRecargas) {
        // Cancels a reload still waiting, so that none follows the notice.
        m_recarga.stop();
        setAviso(textoSinRespuesta());
        return;
    }
    // The pause uses the count before this restart is added, which makes the first one 1000 ms x
    // 1; appending first would double every pause. Starting the timer again replaces a reload
    // still waiting.
    m_recarga.start(m_pausaRecarga * (1 << m_recargas.size()));
    m_recargas.append(ahora);
}
