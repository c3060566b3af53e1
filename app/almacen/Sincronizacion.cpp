#include "Sincronizacion.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/GuionesAbiertos.h"
#include "colaboracion/ColaColaboracion.h"
#include "colaboracion/DocumentoNucleo.h"
#include "colaboracion/ErrorJS.h"
#include "colaboracion/NucleoColaboracion.h"
#include "comun/TemporizadorContinuo.h"
#include "servicio/Cuenta.h"
#include "servicio/ErrorAPI.h"
#include "servicio/ErrorRed.h"
#include "servicio/Llavero.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkInformation>
#include <QSettings>
#include <QTimer>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(registro, "dravelin.sincronizacion")

const QString claveGuardarTodos = QStringLiteral("guardarTavorlineEnMac");
const QString prefijoArchivo = QStringLiteral("archivo:");

// Not a failure: the pass must stop at once (`todo`: the engine or the account is gone, or the
// account now holds another token), or leave this one script to the session that opened it.
struct Abandono
{
    bool todo;
};

QString descripcion(const std::exception &fallo)
{
    if (const auto *error = dynamic_cast<const Error *>(&fallo))
        return error->descripcion();
    return QString::fromUtf8(fallo.what());
}

QJsonObject objetoDe(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return {};
    return QJsonDocument::fromJson(*bytes).object();
}

// The script record says the script has no shared document yet: "tieneDocumento" is false.
bool sinDocumento(const QByteArray &respuesta)
{
    const QJsonDocument documento = QJsonDocument::fromJson(respuesta);
    if (!documento.isObject())
        return false;
    const QJsonValue tiene = documento.object().value(QStringLiteral("tieneDocumento"));
    return tiene.isBool() && !tiene.toBool();
}

QString tituloSinAcceso(const std::optional<QByteArray> &guion)
{
    return objetoDe(guion).value(QStringLiteral("titulo")).toString();
}

// Keeps the copy's content, unsent updates included, as a new local script titled "<title> (sin
// enviar)" at the top of the local scripts folder, and answers its file's path. None when the
// script may not be exported; throws when the core or the disk fails (nothing is left behind).
std::optional<QString> rescatar(const CopiaLocal &copia, NucleoColaboracion &nucleo)
{
    const QJsonObject registro = objetoDe(copia.guion);
    const QJsonObject configuracion = registro.value(QStringLiteral("configuracion")).toObject();
    if (ColaColaboracion::soloPdfPorMarca(configuracion,
                                          registro.value(QStringLiteral("rol")).toString()))
        return std::nullopt;
    QString titulo = registro.value(QStringLiteral("titulo")).toString();
    if (titulo.isEmpty())
        titulo = QCoreApplication::translate("Sincronizacion", "Sin título");

    QJsonObject datos {{QStringLiteral("titulo"), titulo}};
    if (const QJsonValue autor = registro.value(QStringLiteral("autor")); !autor.isUndefined())
        datos.insert(QStringLiteral("autor"), autor);
    if (const QJsonValue config = registro.value(QStringLiteral("configuracion"));
        config.isObject())
        datos.insert(QStringLiteral("config"), config);
    return GuardadoLocal::rescatar(nucleo, copia.estado, copia.pendientes, datos);
}

// Merging another writer's formatted text can make the document tidy its formatting in a change
// of its own (NucleoColaboracion::propiasPendientes). It joins the copy's pending updates, so it
// reaches the service like an offline edit; a reader, who cannot send, leaves it in the state.
void anotarPropias(NucleoColaboracion &nucleo, int documento, const CopiaLocal &copia,
                   ColaColaboracion &cola)
{
    const QString rol = objetoDe(copia.guion).value(QStringLiteral("rol")).toString();
    if (rol != u"propietario" && rol != u"editor" && rol != u"comentador")
        return;
    if (const std::optional<QString> propia = nucleo.propiasPendientes(documento))
        cola.encolar(*propia);
}

// The copy as its queue now stands.
void anotarCola(CopiaLocal &copia, const ColaColaboracion &cola)
{
    copia.pendientes = cola.porEnviar();
    copia.base = cola.base();
    copia.generacion = cola.generacion();
}

} // namespace

// What one pass (or one download asked for by the user) works with. The engine is reached only
// through it, so that work that outlives the engine, or the account it began with, stops.
struct Sincronizacion::Paso
{
    QPointer<Sincronizacion> motor;
    int era = 0;
    ClienteAPI api;
    NucleoColaboracion &nucleo;

    // The engine is still there and its account holds the token the work began with.
    bool vigente() const { return motor && motor->m_cuenta && motor->m_era == era; }

    // Throws `Abandono` when the pass must stop, or when a session has opened the script.
    void seguir(const QString &codigo) const
    {
        if (!vigente())
            throw Abandono {true};
        if (GuionesAbiertos::abierto(codigo))
            throw Abandono {false};
    }

    void escribir(const QString &codigo, const CopiaLocal &copia) const
    {
        seguir(codigo);
        // The copy on disk keeps what was last written: at worst the next pass sends an
        // accepted update again, which the document absorbs once.
        if (const std::optional<QString> fallo = copia.guardar(codigo, CopiaLocal::carpeta()))
            qCWarning(registro) << "copia" << codigo << *fallo;
    }
};

Sincronizacion::Sincronizacion(Cuenta &cuenta, QObject *parent)
    : QObject(parent)
    , m_cuenta(&cuenta)
{
    connect(&cuenta, &Cuenta::tokenCambiado, this, [this] { ++m_era; });
    m_subida = [this](GuionResumen local, ClienteAPI api, NucleoColaboracion &nucleo) {
        return subir(local.id, std::move(api), nucleo);
    };
}

Sincronizacion::~Sincronizacion() = default;

Sincronizacion &Sincronizacion::shared()
{
    // Owned by the application object, so it goes before the event loop does.
    static QPointer<Sincronizacion> motor;
    if (!motor)
        motor = new Sincronizacion(Cuenta::shared(), QCoreApplication::instance());
    return *motor;
}

void Sincronizacion::usarGuionesBiblioteca(std::function<QList<GuionResumen>()> guiones)
{
    m_guionesBiblioteca = std::move(guiones);
}

void Sincronizacion::usarSubida(Subida subida)
{
    m_subida = std::move(subida);
}

int Sincronizacion::sinEnviar() const
{
    int total = 0;
    for (const EstadoCopia &estado : m_copias) {
        if (estado.caso == EstadoCopia::Caso::porSubir)
            total += estado.pendientes;
    }
    return total;
}

void Sincronizacion::arrancar()
{
    // The state, every time; the monitor and the clock, once per run.
    refrescar();
    if (m_arrancado)
        return;
    m_arrancado = true;

    // The network monitor. Without a backend the machine counts as online, and transfer
    // failures tell.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        QNetworkInformation *informacion = QNetworkInformation::instance();
        const auto enLinea = [](QNetworkInformation::Reachability alcance) {
            return alcance != QNetworkInformation::Reachability::Disconnected;
        };
        connect(informacion, &QNetworkInformation::reachabilityChanged, this,
                [this, enLinea](QNetworkInformation::Reachability alcance) {
                    alCambiarConexion(enLinea(alcance));
                });
        // The monitor also reports the state it starts in.
        QTimer::singleShot(0, this, [this, informacion, enLinea] {
            alCambiarConexion(enLinea(informacion->reachability()));
        });
    }

    // The periodic pass.
    m_reloj = new TemporizadorContinuo(this);
    connect(m_reloj, &TemporizadorContinuo::vencido, this, &Sincronizacion::vueltaPeriodica);
    m_reloj->iniciar(m_intervalo);
}

void Sincronizacion::vueltaPeriodica()
{
    // The next wait starts only once this pass has returned.
    QCoro::connect(sincronizar(false), this, [this] { m_reloj->iniciar(m_intervalo); });
}

QCoro::Task<> Sincronizacion::alCambiarConexion(bool enLinea)
{
    const bool volvio = enLinea && m_sinConexion;
    setSinConexion(!enLinea);
    if (volvio)
        co_await sincronizar(false);
}

QCoro::Task<> Sincronizacion::sincronizar(bool subirLocales)
{
    // One pass at a time, signed in, with a core.
    if (m_sincronizando || !m_cuenta || !m_cuenta->token())
        co_return;
    NucleoColaboracion *nucleo = NucleoColaboracion::compartido();
    if (!nucleo)
        co_return;

    // One client for the whole pass.
    setSincronizando(true);
    Paso paso {this, m_era, m_cuenta->cliente(), *nucleo};

    // The local scripts go up first.
    if (subirLocales && m_subida) {
        const Subida subida = m_subida;
        for (const GuionResumen &local : GuardadoLocal::listar()) {
            if (!paso.vigente())
                break;
            try {
                co_await subida(local, paso.api, paso.nucleo);
            } catch (const std::exception &fallo) {
                qCWarning(registro) << "subida:" << descripcion(fallo);
            }
        }
        if (!paso.motor)
            co_return;
    }

    // Every copy, and every library script kept here, one after the other.
    const QStringList codigos = codigosAVisitar();
    for (const QString &codigo : codigos) {
        if (GuionesAbiertos::abierto(codigo))
            continue;
        const Final final = co_await visitar(codigo, paso);
        if (!paso.motor)
            co_return;
        if (final != Final::siguiente) {
            if (final == Final::noAutenticado && paso.era == m_era && m_cuenta) {
                Llavero::borrar(m_cuenta->servidor());
                m_cuenta->setToken(std::nullopt);
            }
            terminar(final);
            co_return;
        }
    }
    // The whole list went through.
    terminar(m_era == paso.era ? Final::siguiente : Final::detenido);
}

void Sincronizacion::terminar(Final final)
{
    if (final == Final::siguiente) {
        setSinConexion(false);
        m_ultima = QDateTime::currentDateTime();
        Q_EMIT ultimaCambiada();
    } else if (final == Final::sinRed) {
        setSinConexion(true);
    }
    setSincronizando(false);
    refrescar();
}

QStringList Sincronizacion::codigosAVisitar() const
{
    QStringList lista;
    for (const QString &codigo : CopiaLocal::codigos(CopiaLocal::carpeta())) {
        if (!GuionesAbiertos::abierto(codigo))
            lista.append(codigo);
    }
    if (!QSettings().value(claveGuardarTodos, false).toBool() || !m_guionesBiblioteca)
        return lista;
    for (const GuionResumen &guion : m_guionesBiblioteca()) {
        if (!GuionesAbiertos::abierto(guion.id) && !lista.contains(guion.id))
            lista.append(guion.id);
    }
    return lista;
}

QCoro::Task<Sincronizacion::Final> Sincronizacion::visitar(QString codigo, Paso &paso)
{
    std::exception_ptr fallo;
    try {
        if (std::optional<CopiaLocal> copia = CopiaLocal::leer(codigo, CopiaLocal::carpeta()))
            co_await sincronizar(codigo, *std::move(copia), paso);
        else
            co_await descargar(codigo, paso);
    } catch (...) {
        // Judged below, outside the handler, where the classification may touch the copy.
        fallo = std::current_exception();
    }
    co_return clasificar(codigo, fallo, paso);
}

Sincronizacion::Final Sincronizacion::clasificar(const QString &codigo, std::exception_ptr fallo,
                                                 Paso &paso)
{
    if (!fallo)
        return Final::siguiente;
    try {
        try {
            std::rethrow_exception(fallo);
        } catch (const ErrorAPI &error) {
            if (error.caso() == ErrorAPI::Caso::noAutenticado)
                return Final::noAutenticado;
            qCInfo(registro) << codigo << error.descripcion();
            if (ColaColaboracion::esSinAcceso(error.estado()))
                perdioAcceso(codigo, paso);
            return Final::siguiente;
        } catch (const ErrorRed &error) {
            qCInfo(registro) << error.descripcion();
            return Final::sinRed;
        } catch (const std::exception &error) {
            // The copy keeps what was last written; the next pass tries again.
            qCWarning(registro) << codigo << descripcion(error);
            return Final::siguiente;
        }
    } catch (const Abandono &abandono) {
        return abandono.todo ? Final::detenido : Final::siguiente;
    }
}

QCoro::Task<> Sincronizacion::sincronizar(QString codigo, CopiaLocal copia, Paso &paso)
{
    // A copy whose access was withdrawn is never sent nor pulled.
    if (copia.sinAcceso)
        co_return;
    // Open the copy's state, noting how much was unsent.
    NucleoColaboracion &nucleo = paso.nucleo;
    const DocumentoNucleo documento(nucleo, nucleo.abrir(copia.estado, QStringList()));
    ColaColaboracion cola(copia.pendientes, copia.base, copia.generacion);
    const qsizetype inicial = cola.porEnviar().size();
    const ColaColaboracion::Fusion fusionar = [&](const QList<ActualizacionRemota> &remotas) {
        for (const ActualizacionRemota &remota : remotas)
            nucleo.aplicar(documento, remota);
        anotarPropias(nucleo, documento, copia, cola);
    };

    // Push, writing the copy after every accepted update so an interrupted pass loses none.
    bool sembrado = false;
    while (!cola.vacia()) {
        paso.seguir(codigo);
        const ResultadoEnvio resultado = co_await cola.enviarPrimera(paso.api, codigo, {});
        paso.seguir(codigo);
        const ColaColaboracion::Entrega entrega = cola.recibir(resultado, fusionar);
        if (entrega == ColaColaboracion::Entrega::sinSembrar) {
            // The service holds no document: seed it once per pass, then send again.
            if (sembrado)
                co_return;
            sembrado = true;
            const bool nuestro = co_await sembrar(codigo, copia, cola, documento, paso);
            if (!nuestro)
                co_return;
            continue;
        }
        anotarCola(copia, cola);
        if (entrega == ColaColaboracion::Entrega::regenerado) {
            // Updates of the old generation would never merge into the new document.
            copia.estado = nucleo.estado(documento);
            co_await rescatarYReemplazar(codigo, std::move(copia), paso);
            co_return;
        }
        // Behind a compaction the base stayed where it was, so that the pull below finds the gap.
        copia.estado = nucleo.estado(documento);
        paso.escribir(codigo, copia);
    }

    // Pull.
    paso.seguir(codigo);
    const Pendientes pendientes = co_await paso.api.pendientes(codigo, cola.base());
    paso.seguir(codigo);
    // What is pulled now is sent with the next pass.
    if (!cola.absorber(pendientes, fusionar)) {
        co_await descargar(codigo, paso);
        co_return;
    }
    anotarCola(copia, cola);

    // Snapshot, only when something was pushed.
    if (inicial > 0) {
        try {
            paso.seguir(codigo);
            QByteArray cuerpo = nucleo.cuerpoGuardar(documento, cola.base());
            co_await paso.api.guardar(codigo, std::move(cuerpo));
        } catch (const std::exception &fallo) {
            // The updates are on the service already; the snapshot only spares others a replay.
            qCInfo(registro) << codigo << descripcion(fallo);
        }
    }

    // Write the copy back.
    copia.estado = nucleo.estado(documento);
    paso.escribir(codigo, copia);
}

QCoro::Task<bool> Sincronizacion::sembrar(QString codigo, CopiaLocal &copia, ColaColaboracion &cola,
                                          int documento, Paso &paso)
{
    // The copy's own state is the seed: a seed made from the script record would be another
    // history, into which the copy's updates could never merge.
    const QString estado = paso.nucleo.estado(documento);
    const EstadoColaboracion sembrado = co_await paso.api.inicializar(codigo, estado);
    paso.seguir(codigo);
    if (sembrado.estado != estado) {
        // Somebody seeded it first: the service keeps their document, not ours.
        copia.estado = estado;
        co_await rescatarYReemplazar(codigo, copia, paso);
        co_return false;
    }
    for (const ActualizacionRemota &remota : sembrado.actualizaciones)
        paso.nucleo.aplicar(documento, remota);
    anotarPropias(paso.nucleo, documento, copia, cola);
    cola.adoptar(sembrado);
    anotarCola(copia, cola);
    copia.estado = paso.nucleo.estado(documento);
    paso.escribir(codigo, copia);
    co_return true;
}

QCoro::Task<> Sincronizacion::rescatarYReemplazar(QString codigo, CopiaLocal copia, Paso &paso)
{
    paso.seguir(codigo);
    const std::optional<QString> archivo = rescatar(copia, paso.nucleo);
    // Without a rescue the copy stays as it is: its updates are all there is of that work.
    if (!archivo)
        co_return;
    if (paso.motor)
        Q_EMIT paso.motor->guionRescatado(codigo, *archivo);
    // The copy goes before the download, so that a failed download never rescues twice.
    paso.seguir(codigo);
    CopiaLocal::eliminar(codigo, CopiaLocal::carpeta());
    co_await descargar(codigo, paso);
}

QCoro::Task<CopiaLocal> Sincronizacion::descargar(QString codigo, Paso &paso)
{
    // The script record.
    paso.seguir(codigo);
    const QByteArray respuesta = co_await paso.api.guion(codigo);
    paso.seguir(codigo);

    // Its shared document, seeded when the service has none yet.
    std::optional<QString> semilla;
    if (sinDocumento(respuesta))
        semilla = paso.nucleo.semilla(respuesta);
    if (semilla && semilla->isEmpty())
        semilla.reset();
    EstadoColaboracion estado;
    if (semilla)
        estado = co_await paso.api.inicializar(codigo, *semilla);
    else
        estado = co_await paso.api.estadoColaboracion(codigo);
    paso.seguir(codigo);

    // A state without a document is no copy.
    if (!estado.estado)
        throw ErrorJS(QCoreApplication::translate(
            "Sincronizacion", "Este guion todavía no tiene documento compartido."));

    // The copy, written whole, with no pending updates.
    const DocumentoNucleo documento(paso.nucleo,
                                    paso.nucleo.abrir(*estado.estado, estado.actualizaciones));
    ColaColaboracion cola;
    cola.adoptar(estado);
    CopiaLocal copia;
    anotarCola(copia, cola);
    copia.estado = paso.nucleo.estado(documento);
    copia.guion = respuesta;
    paso.escribir(codigo, copia);
    co_return copia;
}

QCoro::Task<> Sincronizacion::descargarSubido(QString id, ClienteAPI api,
                                              NucleoColaboracion &nucleo)
{
    Paso paso {this, m_era, std::move(api), nucleo};
    co_await descargar(id, paso);
}

void Sincronizacion::perdioAcceso(const QString &codigo, Paso &paso)
{
    paso.seguir(codigo);
    const QString carpeta = CopiaLocal::carpeta();
    std::optional<CopiaLocal> copia = CopiaLocal::leer(codigo, carpeta);
    if (!copia)
        return;
    if (copia->pendientes.isEmpty()) {
        CopiaLocal::eliminar(codigo, carpeta);
        return;
    }
    copia->sinAcceso = true;
    if (const std::optional<QString> fallo = copia->guardar(codigo, carpeta))
        qCWarning(registro) << "copia" << codigo << *fallo;
}

void Sincronizacion::refrescar()
{
    QMap<QString, EstadoCopia> copias;
    QMap<QString, QString> titulos;
    const QString carpeta = CopiaLocal::carpeta();
    for (const QString &codigo : CopiaLocal::codigos(carpeta)) {
        const std::optional<CopiaLocal> copia = CopiaLocal::leer(codigo, carpeta);
        if (!copia)
            continue;
        if (copia->sinAcceso) {
            copias.insert(codigo, EstadoCopia::sinAcceso());
            titulos.insert(codigo, tituloSinAcceso(copia->guion));
        } else if (!copia->pendientes.isEmpty()) {
            copias.insert(codigo, EstadoCopia::porSubir(int(copia->pendientes.size())));
        } else {
            copias.insert(codigo, EstadoCopia::disponible());
        }
    }
    if (copias != m_copias) {
        m_copias = std::move(copias);
        Q_EMIT copiasCambiadas();
    }
    if (titulos != m_titulosSinAcceso) {
        m_titulosSinAcceso = std::move(titulos);
        Q_EMIT titulosSinAccesoCambiados();
    }
}

QCoro::Task<> Sincronizacion::guardarSinConexion(QString codigo)
{
    // Signed in or not, with a core.
    NucleoColaboracion *nucleo = NucleoColaboracion::compartido();
    if (!nucleo || !m_cuenta)
        co_return;
    Paso paso {this, m_era, m_cuenta->cliente(), *nucleo};

    // The download; its failure is the home window's error text.
    std::optional<QString> fallo;
    try {
        co_await descargar(codigo, paso);
    } catch (const Abandono &) {
        // The script was opened, or the account changed: neither is a failure to show.
    } catch (const std::exception &error) {
        fallo = descripcion(error);
    }
    if (!paso.motor)
        co_return;
    if (fallo)
        Q_EMIT error(*fallo);
    // Whatever happened, the state follows the files.
    refrescar();
}

void Sincronizacion::quitarCopia(const QString &codigo)
{
    const QString carpeta = CopiaLocal::carpeta();
    const std::optional<CopiaLocal> copia = CopiaLocal::leer(codigo, carpeta);
    if (copia && !copia->pendientes.isEmpty()) {
        Q_EMIT error(
            tr("Este guion tiene cambios sin enviar. Sincroniza antes de quitar su copia."));
        return;
    }
    CopiaLocal::eliminar(codigo, carpeta);
    refrescar();
}

void Sincronizacion::setSinConexion(bool sinConexion)
{
    if (m_sinConexion == sinConexion)
        return;
    m_sinConexion = sinConexion;
    Q_EMIT sinConexionCambiada();
}

void Sincronizacion::setSincronizando(bool sincronizando)
{
    if (m_sincronizando == sincronizando)
        return;
    m_sincronizando = sincronizando;
    Q_EMIT sincronizandoCambiado();
}
