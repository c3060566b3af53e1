// The write path: turning the editor's lines into core updates, sending them to the service one
// at a time, merging what other writers sent, and what happens when the service refuses them.

#include "SesionGuion.h"

#include "almacen/EnVivoGuion.h"
#include "almacen/GuardadoLocal.h"
#include "colaboracion/ColaColaboracion.h"

#include "colaboracion/NucleoColaboracion.h"
#include "modelo/NumeracionEscenas.h"
#include "servicio/ClienteAPI.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

Q_LOGGING_CATEGORY(registroEnvio, "dravelin.envio")

// What a commenter may change on a line: its notes, and its proposals from suggestion mode.
const QStringList clavesDelComentador {QStringLiteral("notas"), QStringLiteral("propuesta"),
                                       QStringLiteral("propuestasNuevas")};

QString avisoSinSembrar()
{
    return QCoreApplication::translate(
        "SesionGuion", "El documento del guion no existe en el servidor. Vuelve a abrirlo.");
}
QString avisoRegenerado()
{
    return QCoreApplication::translate(
        "SesionGuion",
        "El guion se volvió a armar en el servidor mientras escribías. Tus últimos cambios no se "
        "mezclaron: copia lo que necesites y vuelve a abrirlo.");
}
QString avisoRechazoRescatado()
{
    return QCoreApplication::translate(
        "SesionGuion",
        "El servidor no aceptó tus últimos cambios. Los guardé en tus guiones de este equipo como "
        "«%1» y el guion vuelve a como está en Tavorline.");
}
QString avisoRechazo()
{
    return QCoreApplication::translate(
        "SesionGuion",
        "El servidor no aceptó tus últimos cambios y el guion vuelve a como está en Tavorline.");
}
QString avisoSinAcceso()
{
    return QCoreApplication::translate(
        "SesionGuion",
        "Ya no tienes acceso a este guion en Tavorline. Lo que no se llegó a enviar se queda en la "
        "copia de este equipo: copia lo que necesites.");
}

// Where two versions of the lines differ: the lines between what both share at the start and at
// the end, and whether a scene heading is among them (on either side).
struct Diferencia
{
    bool iguales = false;
    bool conEncabezado = false;
};

Diferencia diferenciaEntre(const QList<Renglon> &antes, const QList<Renglon> &despues)
{
    const qsizetype na = antes.size();
    const qsizetype nd = despues.size();
    const auto [a, b] = extremosIguales(antes, despues);
    const auto esEncabezado = [](const Renglon &renglon) {
        return renglon.tipo == QLatin1String("scene_heading");
    };
    return {a + b == na && na == nd,
            std::any_of(antes.cbegin() + a, antes.cend() - b, esEncabezado)
                || std::any_of(despues.cbegin() + a, despues.cend() - b, esEncabezado)};
}

} // namespace

bool SesionGuion::soloPdfPorMarca() const
{
    return ColaColaboracion::soloPdfPorMarca(m_datosConfiguracion, m_rol);
}

void SesionGuion::editar(QList<Renglon> lineas, const ZonasEditadas &zonas,
                         const EdicionesTexto &ediciones, bool sigueElPaso,
                         std::optional<qint64> version)
{
    // Scene numbers are given only to headings that were not there before: when every heading is
    // one of the lines both versions share, there is none to number.
    const Diferencia diferencia = diferenciaEntre(m_renglones, lineas);
    bool iguales = diferencia.iguales;
    if (diferencia.conEncabezado) {
        NumeracionEscenas::asignar(lineas, m_configuracion.modoNumeracion,
                                   NumeracionEscenas::mostrados(m_renglones));
        iguales = lineas == m_renglones;
    }

    if ((m_soloLectura && !m_puedeComentar) || m_regenerado || !m_documento)
        return;
    // A tool's or a command's lines, and whatever the view let a commenter change besides notes
    // and proposals (which goes back to the script as it is), reach the view once they are in the
    // session's lines: the view shows them before anything else can be typed.
    const bool deLaVista = version.has_value();
    bool devuelto = false;
    if (m_soloLectura) {
        const QList<Renglon> delComentador = soloComentarios(lineas);
        devuelto = delComentador != lineas;
        lineas = delComentador;
        iguales = lineas == m_renglones;
    }
    const auto mostrar = qScopeGuard([this, devuelto, deOtro = !deLaVista && !iguales] {
        if (devuelto)
            subirVersionRemota();
        else if (deOtro)
            mostrarEnEditor();
    });
    if (iguales && !m_edicionSinNucleo)
        return;
    // The core is handed edits, never lines alone: compared lines let it take another writer's
    // words for ones this writer removed, or glue them to the next. Where the view's edits are
    // not the change (a commenter's, whose text edits do not go in; suggestion mode's; a command's
    // or a tool's lines), the change is the lines compared with those the session holds, which
    // are the lines its writer sees: the view is never behind them.
    EdicionesTexto hechas = !m_soloLectura && ediciones.conocidas()
        ? ediciones
        : EdicionesTexto::entre(m_renglones, lineas);

    // Only a commenter is read-only here: a reader returned above.
    if (m_soloLectura)
        anotarNotasComentador(m_renglones, lineas);
    // After a failed hand-back the core still holds the lines before it: these edits go after
    // those it did not take, made on the same version of the document, and the stretches, placed
    // in lines the core never had, go.
    const bool trasFallo = m_edicionSinNucleo;
    m_edicionesSinNucleo = trasFallo ? m_edicionesSinNucleo.seguidaDe(hechas) : std::move(hechas);
    if (!trasFallo)
        m_versionSinNucleo = deLaVista ? version : std::optional<qint64>(versionNucleo());
    if (!iguales)
        ponerRenglones(std::move(lineas));
    absorberEnPausa();
    m_seguirPaso = sigueElPaso;
    entregarAlNucleo(trasFallo ? ZonasEditadas() : zonas);
}

qint64 SesionGuion::versionNucleo() const
{
    NucleoColaboracion *n = NucleoColaboracion::compartido();
    if (!n || !m_documento)
        return 0;
    try {
        return n->version(*m_documento);
    } catch (const Error &error) {
        // A closed document has no version; a hand-back naming 0 is refused and kept.
        qCDebug(registroEnvio) << "versión:" << error.descripcion();
        return 0;
    }
}

QList<Renglon> SesionGuion::soloComentarios(const QList<Renglon> &lineas) const
{
    QHash<QString, const Renglon *> porId;
    for (const Renglon &linea : lineas)
        porId.insert(linea.id, &linea);

    QList<Renglon> resultado = m_renglones;
    for (Renglon &renglon : resultado) {
        const Renglon *nueva = porId.value(renglon.id);
        if (!nueva)
            continue;
        for (const QString &clave : clavesDelComentador) {
            const QJsonValue valor = nueva->resto.value(clave);
            if (valor.isUndefined())
                renglon.resto.remove(clave);
            else
                renglon.resto.insert(clave, valor);
        }
    }
    return resultado;
}

bool SesionGuion::entregarAlNucleo(const ZonasEditadas &zonas, bool enPaso)
{
    m_reintentoEdicion->stop();
    if (!m_documento || m_regenerado) {
        m_edicionSinNucleo = false;
        m_edicionesSinNucleo = {};
        m_versionSinNucleo.reset();
        return true;
    }

    std::optional<QString> actualizacion;
    try {
        NucleoColaboracion &n = NucleoColaboracion::compartidoOError();
        if (std::exchange(m_seguirPaso, false) && !enPaso)
            n.seguirPaso(*m_documento);
        actualizacion = enPaso ? n.editarEnPaso(*m_documento, elementosDe(m_renglones),
                                                m_edicionesSinNucleo.json(), m_versionSinNucleo)
                               : n.editar(*m_documento, elementosDe(m_renglones), zonas,
                                          m_edicionesSinNucleo.json(), m_versionSinNucleo);
    } catch (const Error &error) {
        // The lines stay as the user wrote them and are offered to the core again until it takes
        // them, so the change is never dropped.
        m_falloEdicion = error.descripcion();
        setAviso(m_falloEdicion);
        m_edicionSinNucleo = true;
        m_reintentoEdicion->start();
        return false;
    }
    if (m_edicionSinNucleo && m_aviso == m_falloEdicion)
        setAviso(std::nullopt);
    m_edicionSinNucleo = false;
    m_edicionesSinNucleo = {};
    m_versionSinNucleo.reset();
    // Edits made on another version went in as their typed text alone: the lines are the
    // document's again, shown at once, so the next key is made on what the document holds.
    if (NucleoColaboracion *n = nucleo(); n && n->tomarFueraDeVersion(*m_documento)) {
        leerContenido(std::nullopt);
        subirVersionRemota();
    }
    if (!actualizacion)
        return true;

    m_cola.encolar(*actualizacion);
    guardarLocal(false);
    setSinEnviar(true);
    // Detached: edits made meanwhile coalesce into the loop that is already running.
    enviar();
    programarGuardado();
    return true;
}

// Merging another writer's formatted text makes yjs tidy the formatting in a change of its own.
// That change exists only in this document until it travels like an edit: left behind, the
// writers end with different styles, and whoever saves next decides. A reader cannot send, so
// the core keeps it until an edit of theirs can carry it.
void SesionGuion::enviarPropiasDelNucleo()
{
    NucleoColaboracion *n = nucleo();
    if (!n || !m_documento || m_regenerado || (m_soloLectura && !m_puedeComentar))
        return;
    const std::optional<QString> propia = n->propiasPendientes(*m_documento);
    if (!propia)
        return;
    m_cola.encolar(*propia);
    guardarLocal(false);
    setSinEnviar(true);
    // Detached: inside a running send loop this returns at once and the loop sends it next.
    enviar();
}

QByteArray SesionGuion::elementosDe(const QList<Renglon> &renglones) const
{
    NucleoColaboracion &n = NucleoColaboracion::compartidoOError();
    bool sinHtml = false;
    const Renglon::HtmlDeTramos htmlDeTramos
        = [&n, &sinHtml](const QList<Tramo> &tramos) -> std::optional<QString> {
        try {
            return n.html(QJsonDocument(Tramo::json(tramos)).toJson(QJsonDocument::Compact));
        } catch (const Error &error) {
            // The line then goes without HTML: its text still carries the change.
            qCDebug(registroEnvio) << "html:" << error.descripcion();
            sinHtml = true;
            return std::nullopt;
        }
    };

    // The lines equal at both ends to those encoded last time keep their records; the ones in
    // between are encoded again.
    RegistrosCodificados &previos = m_registros;
    const qsizetype nv = previos.renglones.size();
    const qsizetype nn = renglones.size();
    const auto mismo = [&](qsizetype v, qsizetype k) {
        const Renglon &antes = previos.renglones.at(v);
        const Renglon &ahora = renglones.at(k);
        return antes == ahora && antes.textoOriginal == ahora.textoOriginal;
    };
    qsizetype a = 0;
    while (a < nv && a < nn && mismo(a, a))
        ++a;
    qsizetype b = 0;
    while (b < nv - a && b < nn - a && mismo(nv - 1 - b, nn - 1 - b))
        ++b;
    QList<QByteArray> registros;
    registros.reserve(nn);
    registros.append(previos.registros.mid(0, a));
    for (qsizetype k = a; k < nn - b; ++k) {
        registros.append(
            QJsonDocument(renglones.at(k).elemento(htmlDeTramos)).toJson(QJsonDocument::Compact));
    }
    registros.append(previos.registros.mid(nv - b));

    qsizetype largo = 2 + std::max<qsizetype>(0, nn - 1);
    for (const QByteArray &registro : std::as_const(registros))
        largo += registro.size();
    QByteArray lista;
    lista.reserve(largo);
    lista.append('[');
    for (qsizetype k = 0; k < nn; ++k) {
        if (k > 0)
            lista.append(',');
        lista.append(registros.at(k));
    }
    lista.append(']');

    // A line whose HTML the core could not make is tried again with the next list.
    if (sinHtml)
        previos = {};
    else
        previos = {renglones, std::move(registros)};
    return lista;
}

QCoro::Task<> SesionGuion::enviar()
{
    if (esLocal()) {
        if (!m_cola.vacia())
            marcarCambiosLocales();
        m_cola.vaciar();
        guardarLocal(false);
        setSinEnviar(m_cambiosLocales);
        co_return;
    }

    if (m_enviando)
        co_return;
    m_enviando = true;
    QPointer<SesionGuion> yo(this);
    try {
        while (!m_cola.vacia() && !m_regenerado) {
            const ResultadoEnvio resultado
                = co_await m_cola.enviarPrimera(cliente(), m_codigo, m_enVivo->socket());
            if (!yo)
                co_return;

            const ColaColaboracion::Entrega entrega
                = m_cola.recibir(resultado, [this](const QList<ActualizacionRemota> &faltantes) {
                      guardarLocal(false);
                      ++m_confirmados;
                      setSinConexion(false);
                      aplicar(faltantes);
                  });
            if (entrega == ColaColaboracion::Entrega::sinSembrar) {
                setAviso(avisoSinSembrar());
                terminarEnvio();
                co_return;
            }
            if (entrega == ColaColaboracion::Entrega::regenerado) {
                // Nothing typed from now on could reach the service.
                m_regenerado = true;
                setAviso(avisoRegenerado());
                setSoloLectura(true);
                setPuedeComentar(false);
                continue;
            }
            // Past a compaction the base stayed behind: the poll loop finds the gap and reloads.
            if (entrega == ColaColaboracion::Entrega::trasCompactacion)
                despertarSondeo();
        }
        setSinEnviar(!m_cola.vacia());
        terminarEnvio();
    } catch (const ErrorAPI &error) {
        if (!yo)
            co_return;
        terminarEnvio();
        if (error.caso() == ErrorAPI::Caso::noAutenticado)
            sesionPerdida();
        else if (ColaColaboracion::esRechazo(error.estado()))
            rechazado(error.estado());
    } catch (const Error &error) {
        // No network, or a merge the core refused: the queue stays, and the next edit or poll
        // pass sends again.
        if (yo) {
            qCInfo(registroEnvio) << "envío:" << error.descripcion();
            terminarEnvio();
        }
    }
}

void SesionGuion::aplicar(const QList<ActualizacionRemota> &remotas)
{
    QList<ActualizacionRemota> conDatos;
    for (const ActualizacionRemota &remota : remotas) {
        if (remota.actualizacion)
            conDatos.append(remota);
    }
    if (!m_documento || conDatos.isEmpty())
        return;

    vaciarEditorSiHay();
    // Reading the merged content back would overwrite lines the core has not taken yet.
    if (m_edicionSinNucleo && !entregarAlNucleo())
        throw Error(m_falloEdicion);

    Q_EMIT textoAjenoPorEntrar();
    std::exception_ptr fallo;
    try {
        NucleoColaboracion &n = NucleoColaboracion::compartidoOError();
        std::optional<QByteArray> contenido;
        for (const ActualizacionRemota &remota : std::as_const(conDatos)) {
            if (std::optional<QByteArray> nuevo = n.aplicar(*m_documento, remota))
                contenido = std::move(nuevo);
        }
        enviarPropiasDelNucleo();
        leerContenido(contenido);
        // What these merges put in, for the view shown next, in the same call.
        m_insertadosAjenos = n.insertadosAjenos(*m_documento);
        subirVersionRemota();
        // The other writer's words go into the offline copy as this window's own edits do, after
        // the same wait: a copy written only after local edits would lack them until the next.
        guardarLocal(false);
    } catch (const Error &) {
        fallo = std::current_exception();
    }
    Q_EMIT textoAjenoEntrado();
    if (fallo)
        std::rethrow_exception(fallo);
}

void SesionGuion::rechazado(int estadoHttp)
{
    if (estadoHttp == 422) {
        std::optional<QString> nombre;
        if (NucleoColaboracion *n = nucleo(); n && m_documento) {
            try {
                nombre = rescatar(n->estado(*m_documento), {});
            } catch (const Error &error) {
                // Without the core's state there is nothing to keep; the notice says so.
                qCWarning(registroEnvio) << "rescate:" << error.descripcion();
            }
        }
        m_cola.vaciar();
        guardarLocal(false);
        setSinEnviar(false);
        m_forzarRecarga = true;
        setAviso(nombre ? avisoRechazoRescatado().arg(*nombre) : avisoRechazo());
        guardarLocal(true);
        despertarSondeo();
        return;
    }

    m_sinAccesoServidor = true;
    setSoloLectura(true);
    setPuedeComentar(false);
    guardarLocal(true);
    setAviso(avisoSinAcceso());
}

std::optional<QString> SesionGuion::rescatar(const QString &estado, const QStringList &pendientes)
{
    NucleoColaboracion *n = nucleo();
    if (soloPdfPorMarca() || !n)
        return std::nullopt;
    const QJsonObject datos {{QStringLiteral("titulo"), m_titulo},
                             {QStringLiteral("autor"), m_autor},
                             {QStringLiteral("config"), m_datosConfiguracion}};
    try {
        return QFileInfo(GuardadoLocal::rescatar(*n, estado, pendientes, datos)).completeBaseName();
    } catch (const Error &error) {
        // The caller's notice tells the user where the work stayed instead.
        qCWarning(registroEnvio) << "rescate:" << error.descripcion();
        return std::nullopt;
    }
}
