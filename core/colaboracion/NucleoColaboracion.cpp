#include "colaboracion/NucleoColaboracion.h"

#include "colaboracion/ContenidoLeido.h"
#include "colaboracion/ErrorJSON.h"
#include "colaboracion/ListaRegistros.h"
#include "colaboracion/NativosNucleo.h"
#include "colaboracion/RespuestasNucleo.h"
#include "comun/Numeros.h"
#include "modelo/Renglon.h"
#include "servicio/RegistrosServicio.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSet>

#include <jsc/jsc.h>

#include <dlfcn.h>

using NativosNucleo::bytesDe;
using NativosNucleo::cadenaJs;
using NativosNucleo::Ref;

namespace {

Q_LOGGING_CATEGORY(registroNucleo, "dravelin.nucleo")

const char *const recursoNucleo = ":/colaboracion/colaboracion.js";
const char *const urlNucleo = "qrc:/colaboracion/colaboracion.js";

// Runs the core's function inside a try, so that the exception comes back as String(e) (the
// engine's own "Name: message"), and a name the core lacks raises the engine's TypeError. Bytes
// (a Uint8Array) come back as they are, every other answer as its text.
const char *const codigoLlamador = R"JS((function (nucleo, nombre, argumentos) {
  try {
    const respuesta = nucleo[nombre](...argumentos)
    return [true, respuesta instanceof Uint8Array ? respuesta : String(respuesta)]
  } catch (e) {
    try { return [false, String(e)] } catch (_) { return [false, 'Error'] }
  }
}))JS";

QString textoDeExcepcion(JSCException *excepcion)
{
    const QString nombre = QString::fromUtf8(jsc_exception_get_name(excepcion));
    const QString mensaje = QString::fromUtf8(jsc_exception_get_message(excepcion));
    return nombre.isEmpty() ? mensaje : nombre + QStringLiteral(": ") + mensaje;
}

QByteArray leerRecurso()
{
    QFile archivo(QString::fromLatin1(recursoNucleo));
    if (!archivo.open(QIODevice::ReadOnly))
        throw ErrorJS(QStringLiteral("No se pudo leer %1: %2")
                          .arg(QString::fromLatin1(urlNucleo), archivo.errorString()));
    return archivo.readAll();
}

QString listaJson(const QStringList &textos)
{
    return RespuestasNucleo::compacto(QJsonArray::fromStringList(textos));
}

// A byte buffer as text: its UTF-8 as it is, or with each invalid sequence made U+FFFD.
QByteArray comoTexto(const QByteArray &bytes)
{
    return bytes.isValidUtf8() ? bytes : QString::fromUtf8(bytes).toUtf8();
}

std::optional<QString> opcional(const QString &texto)
{
    if (texto.isEmpty())
        return std::nullopt;
    return texto;
}

// JavaScriptCore sizes its heap by the machine's memory: on a desktop with gigabytes it lets the
// heap double between full collections and lets 32 MB be allocated before the first, so the
// garbage of a long script's opening and of the analyses stayed resident for the life of the
// process. Sized as for a machine of 100 MB it grows by half past 25 MB and by a quarter past
// 50 MB, collecting sooner. Set once, before the first engine is made (the engine reads its
// options then); a JSC_forceRAMSize in the environment still wins.
void dimensionarMontonJs()
{
    static const bool hecho = [] {
        if (qEnvironmentVariableIsSet("JSC_forceRAMSize"))
            return false;
        return bool(jsc_options_set_size("forceRAMSize", 100 * 1024 * 1024));
    }();
    Q_UNUSED(hecho);
}

// JavaScriptCore's top tier (FTL) compiles a hot function a second time, on threads of its own,
// with a full optimising backend. The core's calls are short and spread over many functions: an
// opening ends before most of those compilations pay back, and while they run they take the
// processor from the opening itself; measured side by side, the edits and reads of a long
// script were no slower without the tier and the opening of a long script was faster. The
// optimising tier below it (DFG) stays. Set before the first engine is made; a JSC_useFTLJIT in
// the environment still wins.
void sinNivelFtl()
{
    static const bool hecho = [] {
        if (qEnvironmentVariableIsSet("JSC_useFTLJIT"))
            return false;
        return bool(jsc_options_set_boolean("useFTLJIT", FALSE));
    }();
    Q_UNUSED(hecho);
}

// The engine's allocator (libpas) has no call in the engine's public interface. Its library exports
// the one its own scavenger thread makes on its rounds, which decommits the pages the allocator
// holds free (it takes its locks itself, from any thread); it is looked up by name, so that an
// engine without it only keeps its memory longer. WebKit's own call under memory pressure,
// `bmalloc::api::scavenge()`, empties every thread's caches as well, which the next allocations
// then refill: twice the cost on an opening for the same memory.
using DevolverMemoria = void (*)();

DevolverMemoria devolucionDelMotor()
{
    static const auto devolver = reinterpret_cast<DevolverMemoria>(
        dlsym(RTLD_DEFAULT, "pas_scavenger_decommit_free_memory"));
    return devolver;
}

} // namespace

struct NucleoColaboracion::Privado
{
    Ref<JSCVirtualMachine> maquina;
    Ref<JSCContext> contexto;
    Ref<JSCValue> nucleo;
    Ref<JSCValue> llamador;
    // Per document, the element records last given to `editar`, so the next call sends only
    // those that differ.
    QHash<int, ListaRegistros> dadas;
    // Per document, the content last read from the core (by `contenido` or `aplicar`): the next
    // reading asks only for the changes since.
    QHash<int, ContenidoLeido> leidos;
    // The documents an edit went into as one made on another version, until the caller asks.
    QSet<int> fuerasDeVersion;
};

NucleoColaboracion::NucleoColaboracion()
    : NucleoColaboracion(leerRecurso(), QString::fromLatin1(urlNucleo))
{ }

NucleoColaboracion::NucleoColaboracion(const QByteArray &codigo, const QString &urlFuente)
    : d(std::make_unique<Privado>())
{
    dimensionarMontonJs();
    sinNivelFtl();
    d->maquina.reset(jsc_virtual_machine_new());
    d->contexto.reset(jsc_context_new_with_virtual_machine(d->maquina.get()));
    JSCContext *contexto = d->contexto.get();
    NativosNucleo::instalar(contexto);

    const QByteArray url = urlFuente.toUtf8();
    Ref<JSCValue> resultado(jsc_context_evaluate_with_source_uri(
        contexto, codigo.constData(), codigo.size(), url.constData(), 1));
    if (JSCException *excepcion = jsc_context_get_exception(contexto))
        throw ErrorJS(textoDeExcepcion(excepcion));

    d->nucleo.reset(jsc_context_get_value(contexto, "Nucleo"));
    if (!jsc_value_is_object(d->nucleo.get()))
        throw ErrorJS(QStringLiteral("%1 no define el objeto Nucleo").arg(urlFuente));
    d->llamador.reset(jsc_context_evaluate(contexto, codigoLlamador, -1));
}

NucleoColaboracion::~NucleoColaboracion() = default;

NucleoColaboracion *NucleoColaboracion::compartido()
{
    static std::unique_ptr<NucleoColaboracion> instancia;
    static bool intentado = false;
    if (!intentado) {
        intentado = true;
        try {
            instancia = std::make_unique<NucleoColaboracion>();
        } catch (const Error &error) {
            // Not shown to the user: sessions report "No se pudo cargar el núcleo" when they need
            // it.
            qCWarning(registroNucleo).noquote() << error.descripcion();
        }
    }
    return instancia.get();
}

NucleoColaboracion &NucleoColaboracion::compartidoOError()
{
    if (NucleoColaboracion *nucleo = compartido())
        return *nucleo;
    throw ErrorJS(QStringLiteral("No se pudo cargar el núcleo"));
}

void NucleoColaboracion::devolverMemoriaLibre()
{
    if (const DevolverMemoria devolver = devolucionDelMotor())
        devolver();
}

QByteArray NucleoColaboracion::llamar(const char *nombre, const QList<Argumento> &argumentos)
{
    JSCContext *contexto = d->contexto.get();
    jsc_context_clear_exception(contexto);

    GPtrArray *valores = g_ptr_array_new_with_free_func(g_object_unref);
    for (const Argumento &argumento : argumentos) {
        JSCValue *valor = std::visit(
            [contexto](const auto &v) -> JSCValue * {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>)
                    return jsc_value_new_null(contexto);
                else if constexpr (std::is_same_v<T, bool>)
                    return jsc_value_new_boolean(contexto, v);
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    return jsc_value_new_number(contexto, double(v));
                else if constexpr (std::is_same_v<T, QString>)
                    return cadenaJs(contexto, v.toUtf8());
                else
                    return cadenaJs(contexto, v);
            },
            argumento);
        g_ptr_array_add(valores, valor);
    }
    Ref<JSCValue> lista(jsc_value_new_array_from_garray(contexto, valores));
    g_ptr_array_unref(valores);

    Ref<JSCValue> respuesta(jsc_value_function_call(d->llamador.get(), JSC_TYPE_VALUE,
                                                    d->nucleo.get(), G_TYPE_STRING, nombre,
                                                    JSC_TYPE_VALUE, lista.get(), G_TYPE_NONE));
    if (JSCException *excepcion = jsc_context_get_exception(contexto)) {
        const QString texto = textoDeExcepcion(excepcion);
        jsc_context_clear_exception(contexto);
        throw ErrorJS(texto);
    }
    Ref<JSCValue> bien(jsc_value_object_get_property_at_index(respuesta.get(), 0));
    Ref<JSCValue> texto(jsc_value_object_get_property_at_index(respuesta.get(), 1));
    if (jsc_value_is_typed_array(texto.get())) {
        gsize largo = 0;
        const auto *datos
            = static_cast<const char *>(jsc_value_typed_array_get_data(texto.get(), &largo));
        return QByteArray(datos, qsizetype(largo));
    }
    QByteArray resultado = bytesDe(texto.get());
    if (!jsc_value_to_boolean(bien.get()))
        throw ErrorJS(QString::fromUtf8(resultado));
    return resultado;
}

QString NucleoColaboracion::texto(const char *nombre, const QList<Argumento> &argumentos)
{
    return QString::fromUtf8(llamar(nombre, argumentos));
}

std::optional<QString> NucleoColaboracion::textoOpcional(const char *nombre,
                                                         const QList<Argumento> &argumentos)
{
    return opcional(texto(nombre, argumentos));
}

// ---- Opening, seeds and reading

QString NucleoColaboracion::semilla(const QByteArray &elementos, const QByteArray &catalogo)
{
    return texto("semillaBase64", {comoTexto(elementos), comoTexto(catalogo)});
}

std::optional<QString> NucleoColaboracion::semilla(const QByteArray &respuesta)
{
    return textoOpcional("semillaDeRespuesta", {comoTexto(respuesta)});
}

namespace {

int handleDe(const QByteArray &respuesta)
{
    const auto numero = Numeros::entero(QString::fromUtf8(respuesta));
    if (!numero || *numero < std::numeric_limits<int>::min()
        || *numero > std::numeric_limits<int>::max())
        throw ErrorJS(QStringLiteral("abrir no devolvió un número"));
    return int(*numero);
}

} // namespace

int NucleoColaboracion::abrir(const QString &estado, const QStringList &actualizaciones)
{
    return handleDe(llamar("abrir", {estado, listaJson(actualizaciones)}));
}

int NucleoColaboracion::abrir(const QString &estado, const QList<ActualizacionRemota> &remotas)
{
    QJsonArray lista;
    for (const ActualizacionRemota &remota : remotas) {
        if (!remota.actualizacion)
            continue;
        lista.append(QJsonObject {{QStringLiteral("actualizacion"), *remota.actualizacion},
                                  {QStringLiteral("rol"), remota.rol.value_or(QString())},
                                  {QStringLiteral("autorId"), qint64(remota.autorId.value_or(0))}});
    }
    return handleDe(llamar("abrir", {estado, RespuestasNucleo::compacto(lista)}));
}

int NucleoColaboracion::abrirSemilla(const QByteArray &elementos, const QByteArray &catalogo)
{
    return handleDe(llamar("abrirSemilla", {comoTexto(elementos), comoTexto(catalogo)}));
}

QByteArray NucleoColaboracion::contenido(const QString &estado, const QStringList &actualizaciones)
{
    return llamar("contenidoDesdeEstado", {estado, listaJson(actualizaciones)});
}

QByteArray NucleoColaboracion::contenido(int documento)
{
    return leerContenido(documento, "contenido", {std::int64_t(documento)});
}

// The first reading of a document's content brings it whole (`entera`, as the core's function of
// that name answers); once this host keeps it, the same operation's "…Cambios" form answers only
// what changed since, which is applied to the kept content. Changes that do not fit it (which
// the core never sends) are answered by reading the content whole again.
QByteArray NucleoColaboracion::leerContenido(int documento, const char *entera,
                                             const QList<Argumento> &argumentos)
{
    const auto leido = d->leidos.find(documento);
    if (leido == d->leidos.end()) {
        QByteArray texto = llamar(entera, argumentos);
        if (std::optional<ContenidoLeido> contenido = ContenidoLeido::de(texto))
            d->leidos.insert(documento, std::move(*contenido));
        return texto;
    }
    const QByteArray nombre = QByteArray(entera) + "Cambios";
    if (leido->aplicar(llamar(nombre.constData(), argumentos)))
        return leido->texto();
    d->leidos.erase(leido);
    return leerContenido(documento, "contenido", {std::int64_t(documento)});
}

// ---- Editing and history

namespace {

QString zonasJson(const ZonasEditadas &zonas)
{
    QJsonObject porLinea;
    for (auto it = zonas.begin(); it != zonas.end(); ++it) {
        QJsonArray rangos;
        for (const RangoEditado &rango : it.value())
            rangos.append(
                QJsonArray {qint64(rango.desde), qint64(rango.hasta), qint64(rango.quitados)});
        porLinea.insert(it.key(), rangos);
    }
    return RespuestasNucleo::compacto(porLinea);
}

// What the core answers when the document changed since the list it was last given.
const QString sinListaDada
    = QStringLiteral("Error: No hay lista de líneas vigente: envía la lista entera");
// How the core starts refusing edits that name a version of the document other than its own.
const QString mensajeFueraDeVersion
    = QStringLiteral("Error: La edición se hizo sobre otra versión del guion");

} // namespace

std::optional<QString> NucleoColaboracion::editar(int documento, const QByteArray &elementos)
{
    return editar(documento, elementos, {}, {});
}

// A keystroke changes one line of thousands: when the core still holds the list this host last
// gave it for the document, only the records that differ from it cross the boundary (with where
// lines were added or taken when their number changes), and the core looks only at those lines.
// Whenever the document changed otherwise since, the core says so and the whole list goes as
// before; the result is the same either way.
std::optional<QString> NucleoColaboracion::editar(int documento, const QByteArray &elementos,
                                                  const ZonasEditadas &zonas)
{
    return editar(documento, elementos, zonas, {});
}

std::optional<QString> NucleoColaboracion::editar(int documento, const QByteArray &elementos,
                                                  const ZonasEditadas &zonas,
                                                  const QByteArray &ediciones,
                                                  std::optional<qint64> version)
{
    try {
        return editarEnVersion(documento, elementos, zonas, ediciones, version);
    } catch (const ErrorJS &error) {
        if (!error.mensaje().startsWith(mensajeFueraDeVersion))
            throw;
        return fueraDeVersion(documento, "editar", error, comoTexto(elementos), ediciones, version);
    }
}

std::optional<QString> NucleoColaboracion::fueraDeVersion(int documento, const char *nombre,
                                                          const ErrorJS &error,
                                                          const QByteArray &elementos,
                                                          const QByteArray &ediciones,
                                                          std::optional<qint64> version)
{
    // The road that handed these edits let its view fall behind the document: a fault to be
    // seen, never a case to guess through.
    const QString motivo = QStringLiteral("%1 (%2, versión %3)")
                               .arg(error.mensaje(), QString::fromLatin1(nombre))
                               .arg(version.value_or(-1));
    if (qEnvironmentVariable("DRAVELIN_VERSION_ESTRICTA") == u"1")
        qFatal("%s", qPrintable(motivo));
    qCWarning(registroNucleo) << motivo;
    d->dadas.remove(documento);
    d->fuerasDeVersion.insert(documento);
    QList<Argumento> argumentos {std::int64_t(documento), elementos};
    if (!ediciones.isEmpty())
        argumentos.append(ediciones);
    return textoOpcional("editarFueraDeVersion", argumentos);
}

qint64 NucleoColaboracion::version(int documento)
{
    return llamar("version", {std::int64_t(documento)}).toLongLong();
}

bool NucleoColaboracion::tomarFueraDeVersion(int documento)
{
    return d->fuerasDeVersion.remove(documento);
}

InsertadosAjenos NucleoColaboracion::insertadosAjenos(int documento)
{
    const QJsonObject porLinea = RespuestasNucleo::objeto(
        RespuestasNucleo::json(llamar("insertadosAjenos", {std::int64_t(documento)})));
    InsertadosAjenos insertados;
    for (auto it = porLinea.constBegin(); it != porLinea.constEnd(); ++it) {
        QList<QPair<int, int>> tramos;
        for (const QJsonValue &tramo : it.value().toArray()) {
            const QJsonArray par = tramo.toArray();
            tramos.append({par.at(0).toInt(), par.at(1).toInt()});
        }
        insertados.insert(it.key(), std::move(tramos));
    }
    return insertados;
}

std::optional<QString> NucleoColaboracion::editarEnVersion(int documento,
                                                           const QByteArray &elementos,
                                                           const ZonasEditadas &zonas,
                                                           const QByteArray &ediciones,
                                                           std::optional<qint64> version)
{
    QList<Argumento> argumentos {std::int64_t(documento), QByteArray()};
    if (!zonas.isEmpty() || !ediciones.isEmpty() || version)
        argumentos.append(zonas.isEmpty() ? QString() : zonasJson(zonas));
    if (!ediciones.isEmpty() || version)
        argumentos.append(ediciones);
    if (version)
        argumentos.append(QString::number(*version));

    // Only where the text differs from the list given last are its records split and compared.
    const auto anterior = d->dadas.find(documento);
    std::optional<ListaRegistros> lista;
    ListaRegistros::Diferencia diferencia;
    if (anterior != d->dadas.end())
        lista = anterior->leerTras(elementos, &diferencia);
    if (lista && diferencia.nuevos != diferencia.hasta - diferencia.desde) {
        // Lines typed, joined, pasted or deleted at one place: the records there go, with where
        // they replace the list's lines, and the rest of the list stays where it is. Records
        // read again at either end of the difference that came out the same are left out.
        qsizetype desde = diferencia.desde;
        qsizetype hasta = diferencia.hasta;
        qsizetype nuevos = diferencia.nuevos;
        while (hasta > desde && nuevos > 0
               && anterior->registro(hasta - 1) == lista->registro(desde + nuevos - 1)) {
            --hasta;
            --nuevos;
        }
        while (hasta > desde && nuevos > 0 && anterior->registro(desde) == lista->registro(desde)) {
            ++desde;
            --hasta;
            --nuevos;
        }
        QByteArray tramo("[");
        tramo.append(QByteArray::number(desde)).append(',');
        tramo.append(QByteArray::number(hasta)).append(",[");
        for (qsizetype i = desde; i < desde + nuevos; ++i) {
            if (i > desde)
                tramo.append(',');
            tramo.append(lista->registro(i));
        }
        tramo.append("]]");
        argumentos[1] = tramo;
        try {
            std::optional<QString> actualizacion = textoOpcional("editarTramo", argumentos);
            *anterior = std::move(*lista);
            return actualizacion;
        } catch (const ErrorJS &error) {
            if (error.mensaje() != sinListaDada)
                throw;
        }
    } else if (lista) {
        QByteArray cambios("[");
        for (qsizetype i = diferencia.desde; i < diferencia.hasta; ++i) {
            const QByteArrayView registro = lista->registro(i);
            if (registro == anterior->registro(i))
                continue;
            if (cambios.size() > 1)
                cambios.append(',');
            cambios.append('[').append(QByteArray::number(i)).append(',');
            cambios.append(registro).append(']');
        }
        cambios.append(']');
        argumentos[1] = cambios;
        try {
            std::optional<QString> actualizacion = textoOpcional("editarCambios", argumentos);
            *anterior = std::move(*lista);
            return actualizacion;
        } catch (const ErrorJS &error) {
            if (error.mensaje() != sinListaDada)
                throw;
        }
    }

    d->dadas.remove(documento);
    const QByteArray texto = comoTexto(elementos);
    argumentos[1] = texto;
    std::optional<QString> actualizacion = textoOpcional("editar", argumentos);
    // The list read above holds these very bytes unless they had to be mended into UTF-8.
    if (!lista || texto.constData() != elementos.constData())
        lista = ListaRegistros::de(texto);
    if (lista)
        d->dadas.insert(documento, std::move(*lista));
    return actualizacion;
}

std::optional<QString> NucleoColaboracion::editarEnPaso(int documento, const QByteArray &elementos,
                                                        const QByteArray &ediciones,
                                                        std::optional<qint64> version)
{
    const QByteArray texto = comoTexto(elementos);
    d->dadas.remove(documento);
    QList<Argumento> argumentos {std::int64_t(documento), texto};
    if (!ediciones.isEmpty() || version)
        argumentos.append(ediciones);
    if (version)
        argumentos.append(QString::number(*version));
    std::optional<QString> actualizacion;
    try {
        actualizacion = textoOpcional("editarEnPaso", argumentos);
    } catch (const ErrorJS &error) {
        if (!error.mensaje().startsWith(mensajeFueraDeVersion))
            throw;
        actualizacion = fueraDeVersion(documento, "editarEnPaso", error, texto, ediciones, version);
    }
    if (std::optional<ListaRegistros> lista = ListaRegistros::de(texto))
        d->dadas.insert(documento, std::move(*lista));
    return actualizacion;
}

NucleoColaboracion::MarcasHistorial NucleoColaboracion::marcasHistorial(int documento)
{
    const QJsonObject marcas = RespuestasNucleo::objeto(
        RespuestasNucleo::json(llamar("marcasHistorial", {std::int64_t(documento)})));
    const auto lista = [&marcas](QStringView clave) {
        QList<qint64> numeros;
        for (const QJsonValue &marca : marcas.value(clave).toArray())
            numeros.append(marca.toInteger());
        return numeros;
    };
    return {lista(u"deshacer"), lista(u"rehacer")};
}

std::optional<QString> NucleoColaboracion::deshacer(int documento)
{
    return textoOpcional("deshacer", {std::int64_t(documento)});
}

std::optional<QString> NucleoColaboracion::rehacer(int documento)
{
    return textoOpcional("rehacer", {std::int64_t(documento)});
}

QByteArray NucleoColaboracion::lugarHistorial(int documento)
{
    return llamar("lugarHistorial", {std::int64_t(documento)});
}

void NucleoColaboracion::olvidarHistorial(int documento)
{
    llamar("olvidarHistorial", {std::int64_t(documento)});
}

void NucleoColaboracion::seguirPaso(int documento)
{
    llamar("seguirPaso", {std::int64_t(documento)});
}

std::optional<QString> NucleoColaboracion::reemplazar(int documento, const QByteArray &elementos,
                                                      const std::optional<QByteArray> &catalogo,
                                                      const QByteArray &ediciones)
{
    QList<Argumento> argumentos {std::int64_t(documento), comoTexto(elementos),
                                 catalogo ? comoTexto(*catalogo) : QByteArray()};
    if (!ediciones.isEmpty())
        argumentos.append(ediciones);
    return textoOpcional("reemplazar", argumentos);
}

std::optional<QString> NucleoColaboracion::editarDesglose(int documento,
                                                          const QByteArray &elementos,
                                                          const QJsonArray &catalogo)
{
    return textoOpcional(
        "editarDesglose",
        {std::int64_t(documento), comoTexto(elementos), RespuestasNucleo::compacto(catalogo)});
}

std::optional<QString> NucleoColaboracion::editarReparto(int documento, const QJsonArray &cambios)
{
    return textoOpcional("editarReparto",
                         {std::int64_t(documento), RespuestasNucleo::compacto(cambios)});
}

// ---- Merging, state and saving

QByteArray NucleoColaboracion::aplicar(int documento, const QString &actualizacion)
{
    return leerContenido(documento, "aplicar", {std::int64_t(documento), actualizacion});
}

std::optional<QByteArray> NucleoColaboracion::aplicar(int documento,
                                                      const ActualizacionRemota &remota)
{
    if (!remota.actualizacion)
        return std::nullopt;
    return leerContenido(documento, "aplicar",
                         {std::int64_t(documento), *remota.actualizacion,
                          remota.rol.value_or(QString()),
                          std::int64_t(remota.autorId.value_or(0))});
}

std::optional<QString> NucleoColaboracion::propiasPendientes(int documento)
{
    return textoOpcional("propiasPendientes", {std::int64_t(documento)});
}

QString NucleoColaboracion::estado(int documento)
{
    return texto("estado", {std::int64_t(documento)});
}

QByteArray NucleoColaboracion::estadoBinario(int documento)
{
    return llamar("estadoBinario", {std::int64_t(documento)});
}

void NucleoColaboracion::cerrar(int documento) noexcept
{
    d->dadas.remove(documento);
    d->leidos.remove(documento);
    try {
        llamar("cerrar", {std::int64_t(documento)});
    } catch (const Error &error) {
        // Closing never fails towards the caller; the document is gone either way.
        qCDebug(registroNucleo).noquote() << error.descripcion();
    }
}

QByteArray NucleoColaboracion::cuerpoGuardar(int documento, std::optional<std::int64_t> base)
{
    return llamar("cuerpoGuardar",
                  {std::int64_t(documento), base ? Argumento(*base) : Argumento(nullptr)});
}

QString NucleoColaboracion::exportar(int documento, const QString &formato, const QByteArray &datos,
                                     bool completo)
{
    return texto("exportar", {std::int64_t(documento), formato, comoTexto(datos), completo});
}

QJsonValue NucleoColaboracion::revision(const QString &operacion, const QJsonArray &argumentos)
{
    return RespuestasNucleo::json(
        llamar("revision", {operacion, RespuestasNucleo::compacto(argumentos)}));
}

// ---- HTML of a line

std::optional<QByteArray> NucleoColaboracion::tramos(const QString &html)
{
    QByteArray respuesta = llamar("tramos", {Renglon::saltosAntesDeLeer(html)});
    if (respuesta == "null")
        return std::nullopt;
    return respuesta;
}

namespace {

const QString claveTexto = QStringLiteral("texto");
const QChar marcaSalto(0xE000);

bool algunSalto(const QJsonArray &tramos)
{
    return std::any_of(tramos.begin(), tramos.end(), [](const QJsonValue &tramo) {
        const QJsonValue texto = tramo.toObject().value(claveTexto);
        return texto.isString() && texto.toString().contains(u'\n');
    });
}

} // namespace

std::optional<QString> NucleoColaboracion::html(const QByteArray &tramos)
{
    const QJsonValue leido = RespuestasNucleo::json(tramos);
    QJsonArray lista = leido.toArray();
    if (!RespuestasNucleo::esListaDeObjetos(leido) || lista.isEmpty() || !algunSalto(lista))
        return textoOpcional("html", {comoTexto(tramos)});

    // A break inside a line travels as U+E000, which the core writes as it is.
    for (qsizetype i = 0; i < lista.size(); ++i) {
        QJsonObject tramo = lista.at(i).toObject();
        tramo.insert(claveTexto, tramo.value(claveTexto).toString().replace(u'\n', marcaSalto));
        lista.replace(i, tramo);
    }
    QString html = texto("html", {RespuestasNucleo::compacto(lista)});
    if (html.isEmpty()) {
        for (const QJsonValue &tramo : std::as_const(lista)) {
            QString parte = tramo.toObject().value(claveTexto).toString();
            parte.replace(u'&', QStringLiteral("&amp;"));
            parte.replace(u'<', QStringLiteral("&lt;"));
            parte.replace(u'>', QStringLiteral("&gt;"));
            html += parte;
        }
    }
    return Renglon::saltosDespuesDeEscribir(html);
}

// ---- Title page, PDF import, writing activity, ids

QMap<QString, QString> NucleoColaboracion::textosPortada(const QByteArray &configuracion,
                                                         const std::optional<QString> &formato,
                                                         const std::optional<QString> &tipo)
{
    const QJsonValue respuesta = RespuestasNucleo::json(
        llamar("textosPortada",
               {comoTexto(configuracion), formato.value_or(QString()), tipo.value_or(QString())}));
    QMap<QString, QString> textos;
    const QJsonObject objeto = respuesta.toObject();
    if (!respuesta.isObject())
        return textos;
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        if (!it.value().isString())
            return {};
        textos.insert(it.key(), it.value().toString());
    }
    return textos;
}

NucleoColaboracion::ImportacionPdf NucleoColaboracion::importarPdf(const QByteArray &paginas)
{
    llamar("importarPdf", {comoTexto(paginas)});
    const QJsonObject resultado
        = RespuestasNucleo::objeto(RespuestasNucleo::json(llamar("resultadoImportarPdf", {})));
    const QJsonValue error = resultado.value(QStringLiteral("error"));
    if (error.isString())
        throw ErrorJS(error.toString());

    ImportacionPdf importacion;
    const QJsonValue contenido = resultado.value(QStringLiteral("contenido"));
    if (contenido.isUndefined())
        importacion.elementos = "[]";
    else if (contenido.isArray())
        importacion.elementos = QJsonDocument(contenido.toArray()).toJson(QJsonDocument::Compact);
    else if (contenido.isObject())
        importacion.elementos = QJsonDocument(contenido.toObject()).toJson(QJsonDocument::Compact);
    else
        throw ErrorJSON(QStringLiteral("el contenido importado no es una lista"));

    const QJsonValue avisos = resultado.value(QStringLiteral("avisos"));
    const QJsonArray lista = avisos.toArray();
    if (avisos.isArray() && std::all_of(lista.begin(), lista.end(), [](const QJsonValue &v) {
            return v.isString();
        })) {
        for (const QJsonValue &aviso : lista)
            importacion.avisos.append(aviso.toString());
    }
    return importacion;
}

void NucleoColaboracion::escrituraAdoptar(int documento)
{
    llamar("escrituraAdoptar", {std::int64_t(documento)});
}

namespace {

std::int64_t enteroRequerido(const QJsonObject &objeto, const QString &clave)
{
    const QJsonValue valor = objeto.value(clave);
    const double numero = valor.toDouble();
    if (!valor.isDouble() || numero != double(std::int64_t(numero)))
        throw ErrorJSON(QStringLiteral("falta el número entero «%1»").arg(clave));
    return std::int64_t(numero);
}

} // namespace

NucleoColaboracion::Cambio NucleoColaboracion::escrituraConfirmar(int documento)
{
    const QJsonValue respuesta
        = RespuestasNucleo::json(llamar("escrituraConfirmar", {std::int64_t(documento)}));
    if (!respuesta.isObject())
        throw ErrorJSON(QStringLiteral("el cambio de escritura no es un objeto"));
    const QJsonObject objeto = respuesta.toObject();
    Cambio cambio;
    cambio.agregadas = enteroRequerido(objeto, QStringLiteral("agregadas"));
    cambio.borradas = enteroRequerido(objeto, QStringLiteral("borradas"));
    const QJsonValue ids = objeto.value(QStringLiteral("ids"));
    if (!ids.isArray())
        throw ErrorJSON(QStringLiteral("falta la lista «ids»"));
    for (const QJsonValue &id : ids.toArray()) {
        if (!id.isString())
            throw ErrorJSON(QStringLiteral("un elemento de «ids» no es texto"));
        cambio.ids.append(id.toString());
    }
    return cambio;
}

QString NucleoColaboracion::idNuevo()
{
    return texto("idNuevo", {});
}
