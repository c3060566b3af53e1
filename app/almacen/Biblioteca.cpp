#include "Biblioteca.h"

#include "almacen/Navegacion.h"
#include "almacen/Recientes.h"
#include "almacen/ResumenGuion.h"
#include "almacen/Sincronizacion.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSettings>
#include <QVariantMap>

#include <exception>
#include <utility>

namespace {

const QString claveFijados = QStringLiteral("fijados");
const QString clavePosters = QStringLiteral("postersLocales");
const QString prefijoLocal = QStringLiteral("archivo:");

QPointer<Biblioteca> &compartida()
{
    static QPointer<Biblioteca> biblioteca;
    return biblioteca;
}

// "fijados": a list of texts; anything else counts as empty.
QStringList leerFijados()
{
    const QVariant guardado = QSettings().value(claveFijados);
    if (guardado.typeId() == QMetaType::QStringList)
        return guardado.toStringList();
    if (guardado.typeId() != QMetaType::QVariantList)
        return {};
    QStringList fijados;
    for (const QVariant &id : guardado.toList()) {
        if (id.typeId() != QMetaType::QString)
            return {};
        fijados.append(id.toString());
    }
    return fijados;
}

void escribirFijados(const QStringList &fijados)
{
    // Always a list, also for one entry: the settings file would otherwise keep a single text.
    QVariantList lista;
    for (const QString &id : fijados)
        lista.append(id);
    QSettings().setValue(claveFijados, lista);
}

// "postersLocales": a dictionary from text to text; anything else counts as empty.
QMap<QString, QString> leerPosters()
{
    const QVariant guardado = QSettings().value(clavePosters);
    if (guardado.typeId() != QMetaType::QVariantMap)
        return {};
    QMap<QString, QString> posters;
    const QVariantMap mapa = guardado.toMap();
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            return {};
        posters.insert(it.key(), it.value().toString());
    }
    return posters;
}

void escribirPosters(const QMap<QString, QString> &posters)
{
    QVariantMap mapa;
    for (auto it = posters.cbegin(); it != posters.cend(); ++it)
        mapa.insert(it.key(), it.value());
    QSettings().setValue(clavePosters, mapa);
}

// Compared by hand: Qt's own list comparison cannot tell whether a folder, which holds a list of
// folders, can be compared.
bool mismoArbol(const QList<GuardadoLocal::Carpeta> &a, const QList<GuardadoLocal::Carpeta> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).id != b.at(i).id || a.at(i).hijas.has_value() != b.at(i).hijas.has_value())
            return false;
        if (a.at(i).hijas && !mismoArbol(*a.at(i).hijas, *b.at(i).hijas))
            return false;
    }
    return true;
}

void quitarBarraFinal(QString &valor)
{
    if (valor.endsWith(u'/'))
        valor.chop(1);
}

// The id that `id` becomes when what was at `anterior` is now at `nuevo`; none when it was not
// there. A name that merely begins like `anterior` ("a/bb" beside "a/b") stays where it is.
std::optional<QString> remapeado(const QString &id, const QString &anterior, const QString &nuevo)
{
    if (id == anterior)
        return nuevo;
    if (id.size() > anterior.size() && id.startsWith(anterior) && id.at(anterior.size()) == u'/')
        return nuevo + id.mid(anterior.size());
    return std::nullopt;
}

// Every key is taken out before any is put back, so an entry that moves onto the old id of
// another moving entry is not removed with it. True when anything moved.
template<typename Valor>
bool remapearClaves(QMap<QString, Valor> &mapa, const QString &anterior, const QString &nuevo)
{
    QList<std::pair<QString, Valor>> movidas;
    for (auto it = mapa.begin(); it != mapa.end();) {
        if (std::optional<QString> id = remapeado(it.key(), anterior, nuevo)) {
            movidas.append({std::move(*id), it.value()});
            it = mapa.erase(it);
        } else {
            ++it;
        }
    }
    for (auto &[id, valor] : movidas)
        mapa.insert(id, valor);
    return !movidas.isEmpty();
}

// A service without projects answers 404: that is no project at all, not a failure.
QCoro::Task<QList<Proyecto>> proyectosOVacio(ClienteAPI api)
{
    try {
        co_return co_await api.proyectos();
    } catch (const ErrorAPI &error) {
        if (error.caso() == ErrorAPI::Caso::http && error.estado() == 404)
            co_return QList<Proyecto>();
        throw;
    }
}

QString descripcionDe(std::exception_ptr fallo)
{
    try {
        std::rethrow_exception(fallo);
    } catch (const std::exception &error) {
        return Biblioteca::descripcion(error);
    }
}

bool noAutenticado(std::exception_ptr fallo)
{
    try {
        std::rethrow_exception(fallo);
    } catch (const ErrorAPI &error) {
        return error.caso() == ErrorAPI::Caso::noAutenticado;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

Biblioteca::Biblioteca(QObject *parent)
    : QObject(parent)
{
    m_postersLocales.setValueBypassingBindings(leerPosters());
    m_recientes.setValueBypassingBindings(Recientes::leer());
    m_fijados.setValueBypassingBindings(leerFijados());
}

Biblioteca::~Biblioteca() = default;

bool Biblioteca::esLocal(const QString &id)
{
    return id.startsWith(prefijoLocal);
}

ClienteAPI Biblioteca::cliente()
{
    return Cuenta::shared().cliente();
}

Biblioteca::Posters Biblioteca::postersGuardados()
{
    return leerPosters();
}

QString Biblioteca::descripcion(const std::exception &fallo)
{
    if (const auto *error = dynamic_cast<const Error *>(&fallo))
        return error->descripcion();
    return QString::fromUtf8(fallo.what());
}

Biblioteca &Biblioteca::shared()
{
    QPointer<Biblioteca> &biblioteca = compartida();
    if (!biblioteca) {
        biblioteca = new Biblioteca(QCoreApplication::instance());
        connect(&GuardadoLocal::avisador(), &GuardadoLocal::Avisador::remapeado, biblioteca,
                &Biblioteca::remapear);
    }
    return *biblioteca;
}

Sincronizacion &Biblioteca::motor()
{
    // The engine is met here rather than at creation: making it makes the account, which reads
    // the keychain, and many users of the library never need either.
    Sincronizacion &motor = Sincronizacion::shared();
    if (m_conMotor || compartida() != this)
        return motor;
    m_conMotor = true;
    QPointer<Biblioteca> yo(this);
    motor.usarGuionesBiblioteca([yo] { return yo ? yo->guiones() : QList<GuionResumen>(); });
    connect(&motor, &Sincronizacion::error, this,
            [this](const QString &texto) { setError(texto); });
    return motor;
}

void Biblioteca::setUsuario(std::optional<Usuario> usuario)
{
    m_usuario = std::move(usuario);
}

void Biblioteca::setSeleccion(QSet<QString> seleccion)
{
    m_seleccion = std::move(seleccion);
}

void Biblioteca::setPostersLocales(QMap<QString, QString> posters)
{
    escribirPosters(posters);
    m_postersLocales = std::move(posters);
}

void Biblioteca::setError(std::optional<QString> error)
{
    m_error = error;
    if (error)
        Q_EMIT errorNuevo(*error);
}

void Biblioteca::setRecientes(const QMap<QString, QDateTime> &recientes)
{
    Recientes::escribir(recientes);
    m_recientes = recientes;
}

void Biblioteca::setFijados(const QStringList &fijados)
{
    escribirFijados(fijados);
    m_fijados = fijados;
}

QList<GuionResumen> Biblioteca::sinAcceso() const
{
    QSet<QString> enLaNube;
    for (const GuionResumen &guion : m_guiones.value())
        enLaNube.insert(guion.id);
    QList<GuionResumen> lista;
    const QMap<QString, QString> titulos
        = const_cast<Biblioteca *>(this)->motor().titulosSinAcceso();
    for (auto it = titulos.cbegin(); it != titulos.cend(); ++it) {
        if (enLaNube.contains(it.key()))
            continue;
        GuionResumen guion;
        guion.id = it.key();
        guion.titulo = it.value();
        guion.rol = QStringLiteral("propietario");
        guion.tieneDocumento = true;
        lista.append(guion);
    }
    return lista;
}

QList<GuionResumen> Biblioteca::todos() const
{
    return m_guiones.value() + sinAcceso() + m_locales.value();
}

void Biblioteca::refrescarCarpetas()
{
    QList<GuardadoLocal::Carpeta> carpetas = GuardadoLocal::carpetas(QString());
    if (mismoArbol(carpetas, m_carpetasMac))
        return;
    m_carpetasMac = std::move(carpetas);
    Q_EMIT carpetasMacCambiadas();
}

void Biblioteca::cargarLocal()
{
    m_locales = GuardadoLocal::listar();
    refrescarCarpetas();
    motor().refrescar();
    m_papeleraMac = GuardadoLocal::enPapelera();
}

QCoro::Task<> Biblioteca::cargar()
{
    QPointer<Biblioteca> yo(this);
    // The local side, every time, also while a cloud load runs.
    cargarLocal();
    if (!Cuenta::shared().token()) {
        m_cargado = true;
        Q_EMIT cargada();
        co_return;
    }
    // One cloud load at a time; a second call neither runs beside it nor waits for it.
    if (!m_cargando)
        co_await cargarNube();
    if (yo)
        Q_EMIT cargada();
}

QCoro::Task<> Biblioteca::cargarNube()
{
    QPointer<Biblioteca> yo(this);
    Cuenta &cuenta = Cuenta::shared();
    const std::optional<QString> token = cuenta.token();
    const ClienteAPI api(cuenta.servidor(), token);
    m_cargando = true;

    // Both lists are asked for at once; nothing is touched before both have answered, so the
    // views never see the projects of one load beside the scripts of another.
    QCoro::Task<QList<Proyecto>> tareaProyectos = proyectosOVacio(api);
    QCoro::Task<QList<GuionResumen>> tareaGuiones = api.guiones();
    std::exception_ptr fallo;
    QList<Proyecto> proyectos;
    QList<GuionResumen> guiones;
    try {
        proyectos = co_await std::move(tareaProyectos);
    } catch (const std::exception &) {
        fallo = std::current_exception();
    }
    // After a failed projects list the scripts are still awaited, and dropped.
    try {
        guiones = co_await std::move(tareaGuiones);
    } catch (const std::exception &) {
        if (!fallo)
            fallo = std::current_exception();
    }
    if (!yo)
        co_return;
    // Signed out (or in as someone else) meanwhile: what came back is no longer the user's.
    if (cuenta.token() != token) {
        m_cargando = false;
        co_return;
    }
    if (fallo) {
        if (noAutenticado(fallo)) {
            Llavero::borrar(cuenta.servidor());
            cuenta.setToken(std::nullopt);
        } else {
            setError(descripcionDe(fallo));
        }
        m_cargando = false;
        co_return;
    }

    m_proyectos = proyectos;
    m_guiones = guiones;
    m_cargado = true;

    // The user's record and today's words are best effort: a failure only leaves them unknown.
    if (!m_usuario.value()) {
        try {
            Usuario usuario = co_await api.yo();
            if (!yo)
                co_return;
            m_usuario = std::move(usuario);
        } catch (const std::exception &) {
            if (!yo)
                co_return;
        }
    }
    std::optional<qint64> palabras;
    try {
        const Hoy hoy = co_await api.escrituraHoy();
        if (hoy.hoy)
            palabras = hoy.hoy->agregadas;
    } catch (const std::exception &) {
        palabras = std::nullopt;
    }
    if (!yo)
        co_return;
    m_palabrasHoy = palabras;
    m_error = std::nullopt;
    m_cargando = false;
}

void Biblioteca::anotarReciente(const QString &id)
{
    Recientes::anotar(id);
    m_recientes = Recientes::leer();
}

void Biblioteca::alternarFijado(const QString &id)
{
    QStringList fijados = leerFijados();
    if (const qsizetype indice = fijados.indexOf(id); indice >= 0)
        fijados.removeAt(indice);
    else
        fijados.append(id);
    setFijados(fijados);
}

void Biblioteca::tocar(const QString &id)
{
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
        QSet<QString> seleccion = m_seleccion.value();
        if (!seleccion.remove(id))
            seleccion.insert(id);
        m_seleccion = seleccion;
        return;
    }
    m_seleccion = QSet<QString>();
    Navegacion::shared().setGuion(id);
}

void Biblioteca::remapear(QString anterior, QString nuevo)
{
    quitarBarraFinal(anterior);
    quitarBarraFinal(nuevo);

    QMap<QString, QDateTime> recientes = Recientes::leer();
    const bool recientesMovidos = remapearClaves(recientes, anterior, nuevo);

    QStringList fijados = leerFijados();
    bool fijadosMovidos = false;
    for (QString &id : fijados) {
        if (std::optional<QString> nuevoId = remapeado(id, anterior, nuevo)) {
            id = std::move(*nuevoId);
            fijadosMovidos = true;
        }
    }

    QMap<QString, QString> posters = leerPosters();
    if (remapearClaves(posters, anterior, nuevo))
        setPostersLocales(posters);

    // Nothing moved, nothing written: a stored value stays exactly as it was.
    if (recientesMovidos)
        setRecientes(recientes);
    if (fijadosMovidos)
        setFijados(fijados);
}

void Biblioteca::olvidarCuenta()
{
    m_guiones = QList<GuionResumen>();
    m_proyectos = QList<Proyecto>();
    m_papeleraWeb = QList<ElementoPapelera>();
    m_papeleraWebCargada = false;
    m_usuario = std::nullopt;
    m_palabrasHoy = std::nullopt;
    m_seleccion = QSet<QString>();

    QMap<QString, QDateTime> recientes = Recientes::leer();
    recientes.removeIf([](const auto &entrada) { return !esLocal(entrada.key()); });
    setRecientes(recientes);
    QStringList fijados = leerFijados();
    fijados.removeIf([](const QString &id) { return !esLocal(id); });
    setFijados(fijados);
    ResumenGuion::olvidar([](const QString &id) { return !esLocal(id); });
}
