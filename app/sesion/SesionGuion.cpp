#include "SesionGuion.h"

#include "produccion/ProduccionGuion.h"
#include "sesion/Corvalis.h"
#include "sesion/Nexvia.h"

#include "almacen/CopiaLocal.h"
#include "almacen/EnVivoGuion.h"
#include "almacen/EscrituraEnOrden.h"
#include "sesion/BibliotecaEstructuras.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/CierreRed.h"
#include "comun/TemporizadorContinuo.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

Q_LOGGING_CATEGORY(registro, "dravelin.sesion")

const QString prefijoLocal = QStringLiteral("archivo:");

QList<SesionGuion *> &listaAbiertas()
{
    static QList<SesionGuion *> lista;
    return lista;
}

} // namespace

SesionGuion::SesionGuion(QString codigo, QObject *parent)
    : QObject(parent)
    , m_codigo(std::move(codigo))
    , m_enVivo(new EnVivoGuion([] { return cliente(); }, nullptr, this))
    , m_estructuras(new BibliotecaEstructuras(this))
    , m_nexvia(new Nexvia(this))
    , m_corvalis(new Corvalis(this))
    , m_produccion(new ProduccionGuion(this))
    , m_reintentoEdicion(new QTimer(this))
{
    m_corvalis->sesion = this;
    usarEsperaSondeo(new TemporizadorContinuo(this));
    usarEsperaCopia(new TemporizadorContinuo(this));
    // Requests of a session still in flight when the program ends finish as cancelled then.
    CierreRed::terminarAlSalir(ClienteAPI::sesionCompartida());
    m_reintentoEdicion->setSingleShot(true);
    m_reintentoEdicion->setInterval(1s);
    connect(m_reintentoEdicion, &QTimer::timeout, this, [this] { entregarAlNucleo(); });
    listaAbiertas().append(this);
}

SesionGuion::~SesionGuion()
{
    listaAbiertas().removeAll(this);
    cancelarSondeo();
    // A write still on the writer's thread ends before the sync engine may take the copy back.
    esperarCopia();
    esperarArchivo();
}

QList<SesionGuion *> SesionGuion::abiertas()
{
    return listaAbiertas();
}

NucleoColaboracion *SesionGuion::nucleo()
{
    return NucleoColaboracion::compartido();
}

bool SesionGuion::esLocal() const
{
    return m_codigo.startsWith(prefijoLocal);
}

QString SesionGuion::rutaLocal() const
{
    return esLocal() ? m_codigo.mid(prefijoLocal.size()) : QString();
}

ClienteAPI SesionGuion::cliente()
{
    return Cuenta::shared().cliente();
}

void SesionGuion::sesionPerdida()
{
    Cuenta &cuenta = Cuenta::shared();
    Llavero::borrar(cuenta.servidor());
    cuenta.setToken(std::nullopt);
}

QList<QJsonObject> SesionGuion::foto(const QList<Renglon> &renglones)
{
    QList<QJsonObject> lista;
    lista.reserve(renglones.size());
    for (const Renglon &renglon : renglones) {
        lista.append({{QStringLiteral("id"), renglon.id},
                      {QStringLiteral("tipo"), renglon.tipo},
                      {QStringLiteral("texto"), renglon.texto()}});
    }
    return lista;
}

void SesionGuion::vaciarEditorSiHay()
{
    if (m_vaciarEditor)
        m_vaciarEditor();
}

void SesionGuion::cerrar()
{
    if (m_cerrada)
        return;
    m_cerrada = true;
    cancelarSondeo();
    cancelarGuardado();
    m_reintentoEdicion->stop();
    vaciarEditorSiHay();

    Q_EMIT cerrando();

    m_enVivo->cerrar();
    m_copiaLocal->detener();
    if (!esLocal() && m_documento)
        escribirCopiaYa();
    escribirArchivo();
    soltarRegistros();

    m_documento.reset();
}

void SesionGuion::guardarLocal(bool ya)
{
    if (esLocal() || !m_documento) {
        m_copiaLocal->detener();
        return;
    }
    if (ya) {
        m_copiaLocal->detener();
        escribirCopiaYa();
        return;
    }
    // A wait already running keeps its deadline. Restarting it on every change would hold the
    // copy back for as long as changes keep coming less than a wait apart (another writer typing
    // steadily), and a crash then would lose all of them from this machine; this way the copy is
    // never more than one wait behind what the window shows, and still written once per wait.
    if (!m_copiaLocal->activo())
        m_copiaLocal->iniciar(m_esperasGuardado.copia);
}

void SesionGuion::usarEsperaCopia(Temporizador *espera)
{
    delete m_copiaLocal;
    m_copiaLocal = espera;
    m_copiaLocal->setParent(this);
    connect(m_copiaLocal, &Temporizador::vencido, this, &SesionGuion::escribirCopia);
}

namespace {

QString rutaCopia(const QString &codigo)
{
    return CopiaLocal::carpeta() + u'/' + CopiaLocal::nombreArchivo(codigo);
}

} // namespace

std::optional<EscrituraEnOrden::Escritura> SesionGuion::escrituraCopia() const
{
    NucleoColaboracion *n = nucleo();
    if (esLocal() || !m_documento || !n)
        return std::nullopt;
    QByteArray estado;
    try {
        estado = n->estadoBinario(*m_documento);
    } catch (const Error &error) {
        // Without the core's state there is nothing sound to write; the previous copy stays.
        qCWarning(registro) << "copia sin conexión:" << error.descripcion();
        return std::nullopt;
    }
    // Everything else the copy holds is implicitly shared: the state's Base64 text, the record's
    // JSON, reading the copy it replaces, the write, its sync and its rename are the writer's.
    CopiaLocal copia {m_codigo,           m_cola.generacion(), m_cola.base(),      QString(),
                      m_cola.porEnviar(), m_respuestaGuion,    m_sinAccesoServidor};
    return [codigo = m_codigo, copia = std::move(copia), estado = std::move(estado),
            carpeta = CopiaLocal::carpeta()]() mutable {
        copia.estado = QString::fromLatin1(estado.toBase64());
        // A copy that once said the service withdrew access keeps saying it: the flag of the copy
        // on disk is read just before it is replaced, on this file's turn, so no write queued
        // earlier can still change it.
        if (!copia.sinAcceso) {
            const std::optional<CopiaLocal> anterior = CopiaLocal::leer(codigo, carpeta);
            copia.sinAcceso = anterior && anterior->sinAcceso;
        }
        return copia.guardar(codigo, carpeta);
    };
}

void SesionGuion::escribirCopia()
{
    std::optional<EscrituraEnOrden::Escritura> escritura = escrituraCopia();
    if (!escritura)
        return;
    const quint64 numero = ++m_copiasPedidas;
    // The watcher goes with the session: an outcome that comes after it is told to no one.
    auto *vigia = new QFutureWatcher<std::optional<QString>>(this);
    connect(vigia, &QFutureWatcherBase::finished, this, [this, vigia, numero] {
        anotarCopia(numero, vigia->result());
        vigia->deleteLater();
    });
    vigia->setFuture(EscrituraEnOrden::encolar(rutaCopia(m_codigo), std::move(*escritura)));
}

void SesionGuion::escribirCopiaYa()
{
    const std::optional<EscrituraEnOrden::Escritura> escritura = escrituraCopia();
    if (!escritura)
        return;
    const quint64 numero = ++m_copiasPedidas;
    anotarCopia(numero, EscrituraEnOrden::escribirYa(rutaCopia(m_codigo), *escritura));
}

void SesionGuion::esperarCopia() const
{
    if (!esLocal())
        EscrituraEnOrden::esperar(rutaCopia(m_codigo));
}

void SesionGuion::anotarCopia(quint64 numero, const std::optional<QString> &fallo)
{
    // A write's outcome may come back after that of a later one (written at once meanwhile):
    // only the newest says what the disk holds.
    if (numero <= m_copiaAnotada)
        return;
    m_copiaAnotada = numero;
    if (fallo) {
        // Told like a failed automatic save of a local file, in the saved state: this write runs
        // on its own timer while the user may be typing, and an alert would take their keys.
        // Quitting and leaving the script look at it, since the edits may exist nowhere else.
        const QString texto
            = QCoreApplication::translate("SesionGuion", "No se pudo guardar la copia sin conexión")
            + QStringLiteral(": ") + *fallo;
        asignar(m_falloArchivo, std::optional(texto), &SesionGuion::falloArchivoCambiado);
        return;
    }
    asignar(m_falloArchivo, std::optional<QString>(), &SesionGuion::falloArchivoCambiado);
}

// ---- Writers of the observed state

void SesionGuion::setEstado(Estado estado)
{
    asignar(m_estado, std::move(estado), &SesionGuion::estadoCambiado);
}

void SesionGuion::setTitulo(QString titulo)
{
    asignar(m_titulo, std::move(titulo), &SesionGuion::tituloCambiado);
}

void SesionGuion::setSoloLectura(bool solo)
{
    asignar(m_soloLectura, solo, &SesionGuion::soloLecturaCambiado);
}

void SesionGuion::setPuedeComentar(bool puede)
{
    asignar(m_puedeComentar, puede, &SesionGuion::puedeComentarCambiado);
}

void SesionGuion::setSinConexion(bool sin)
{
    asignar(m_sinConexion, sin, &SesionGuion::sinConexionCambiado);
}

void SesionGuion::setRenglones(QList<Renglon> renglones)
{
    if (renglones == m_renglones)
        return;
    ponerRenglones(std::move(renglones));
}

void SesionGuion::ponerRenglones(QList<Renglon> renglones)
{
    m_renglones = std::move(renglones);
    // The model first, so every listener of the signal reads the new lines through it.
    m_produccion->setRenglones(m_renglones);
    Q_EMIT renglonesCambiados();
}

void SesionGuion::subirVersionRemota()
{
    ++m_versionRemota;
    // The view shows the new lines before anyone can type on the old ones; listeners of the
    // signal (the update pass) only repaint and repaginate.
    mostrarEnEditor();
    Q_EMIT versionRemotaCambiada();
}

void SesionGuion::mostrarEnEditor()
{
    if (m_mostrarEnEditor)
        m_mostrarEnEditor();
}

void SesionGuion::setSinEnviar(bool sin)
{
    asignar(m_sinEnviar, sin, &SesionGuion::sinEnviarCambiado);
}

void SesionGuion::setConfiguracion(QJsonObject datos)
{
    // Keys without a typed setting (the calendar's arrays among them) change nothing in
    // `configuracion`, yet their readers still need to hear of it.
    if (datos == m_datosConfiguracion)
        return;
    m_datosConfiguracion = std::move(datos);
    m_configuracion = ConfiguracionGuion(m_datosConfiguracion);
    m_produccion->setConfiguracion(m_datosConfiguracion);
    Q_EMIT configuracionCambiada();
}

void SesionGuion::setAviso(std::optional<QString> aviso)
{
    asignar(m_aviso, std::move(aviso), &SesionGuion::avisoCambiado);
}

void SesionGuion::setAvisoCambio(std::optional<QString> aviso)
{
    asignar(m_avisoCambio, std::move(aviso), &SesionGuion::avisoCambioCambiado);
}

void SesionGuion::setCompartido(bool compartido)
{
    asignar(m_compartido, compartido, &SesionGuion::compartidoCambiado);
}
