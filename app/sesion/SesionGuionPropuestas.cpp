// Suggestions: accepting or rejecting the proposals that suggestion mode stores inside the lines,
// applying the outcome as an ordinary edit and telling the service whose proposals were resolved;
// and accepting a word in the script's spell checking.

#include "SesionGuion.h"

#include "comun/Error.h"
#include "comun/LecturaJson.h"

#include "servicio/ClienteAPI.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPointer>
#include <QTextBoundaryFinder>

namespace {

const QString claveId = QStringLiteral("id");
const QString claveTexto = QStringLiteral("texto");
const QString clavePropuesta = QStringLiteral("propuesta");
const QString claveNuevas = QStringLiteral("propuestasNuevas");

QString avisoSoloEscritores()
{
    return QCoreApplication::translate(
        "SesionGuion", "Sólo quien puede editar el guion acepta o rechaza sugerencias.");
}

// The service is told at most this many characters of a proposal's text.
constexpr int largoInforme = 200;

std::optional<QString> textoDePropuestas(const QJsonObject &objeto, const QString &clave)
{
    const QJsonValue valor = objeto.value(clave);
    return valor.isString() ? std::optional(valor.toString()) : std::nullopt;
}

// The line's proposed new lines; empty unless they are a list of objects.
QList<QJsonObject> nuevasDe(const Renglon &linea)
{
    return LecturaJson::objetos(linea.resto.value(claveNuevas)).value_or(QList<QJsonObject>());
}

QJsonObject restoConNuevas(QJsonObject resto, const QList<QJsonObject> &nuevas)
{
    if (nuevas.isEmpty()) {
        resto.remove(claveNuevas);
        return resto;
    }
    QJsonArray lista;
    for (const QJsonObject &nueva : nuevas)
        lista.append(nueva);
    resto.insert(claveNuevas, lista);
    return resto;
}

// The proposal record that a line id and an entry id name; none when it is not there.
std::optional<QJsonObject> propuestaEn(const QList<Renglon> &lineas, const QString &elementoId,
                                       const std::optional<QString> &propuestaId)
{
    const auto linea = std::find_if(lineas.cbegin(), lineas.cend(),
                                    [&](const Renglon &r) { return r.id == elementoId; });
    if (linea == lineas.cend())
        return std::nullopt;
    if (!propuestaId) {
        const QJsonValue propia = linea->resto.value(clavePropuesta);
        return propia.isObject() ? std::optional(propia.toObject()) : std::nullopt;
    }
    for (const QJsonObject &nueva : nuevasDe(*linea)) {
        if (textoDePropuestas(nueva, claveId) == *propuestaId)
            return nueva;
    }
    return std::nullopt;
}

// The first proposal that can be named, in reading order: a line's own proposal, then its
// proposed new lines that have an id (one without cannot be told from the line's own).
std::optional<std::pair<QString, std::optional<QString>>>
primeraResoluble(const QList<Renglon> &lineas)
{
    for (const Renglon &linea : lineas) {
        if (linea.resto.value(clavePropuesta).isObject())
            return std::pair(linea.id, std::optional<QString>());
        for (const QJsonObject &nueva : nuevasDe(linea)) {
            if (const std::optional<QString> id = textoDePropuestas(nueva, claveId))
                return std::pair(linea.id, id);
        }
    }
    return std::nullopt;
}

QList<Tramo> tramoPlano(const QJsonObject &propuesta)
{
    return {Tramo {textoDePropuestas(propuesta, claveTexto).value_or(QString()), {}}};
}

// The first characters of a long text and "…"; characters as the reader sees them, so an emoji
// or an accent is never cut in two.
QString recortado(const QString &texto)
{
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto);
    int caracteres = 0;
    qsizetype corte = 0;
    while (limites.toNextBoundary() != -1) {
        ++caracteres;
        if (caracteres == largoInforme)
            corte = limites.position();
        else if (caracteres > largoInforme)
            return texto.left(corte) + QStringLiteral("…");
    }
    return texto;
}

// Nobody waits for it, and its failure changes nothing: the resolution already travels as an
// edit of the script.
QCoro::Task<> informarResolucion(ClienteAPI api, QString codigo, qint64 autor, bool aceptada,
                                 std::optional<QString> texto)
{
    try {
        co_await api.propuestaResuelta(codigo, autor, aceptada, texto);
    } catch (const std::exception &) {
        // The author simply hears nothing of it.
    }
}

// The word stays accepted in the windows that accepted it; `alFallar` tells the user that the
// script did not keep it.
QCoro::Task<> mandarPalabraAceptada(ClienteAPI api, QString codigo, QString palabra,
                                    std::function<void(const QString &)> alFallar)
{
    const QStringList palabras {palabra};
    std::optional<QString> fallo;
    try {
        co_await api.aceptarPalabras(codigo, palabras);
    } catch (const Error &error) {
        fallo = error.descripcion();
    } catch (const std::exception &error) {
        fallo = QString::fromUtf8(error.what());
    }
    if (fallo)
        alFallar(*fallo);
}

} // namespace

std::optional<QJsonObject> SesionGuion::resolver(QList<Renglon> &lineas, const QString &elementoId,
                                                 const std::optional<QString> &propuestaId,
                                                 bool aceptar)
{
    qsizetype indice = 0;
    while (indice < lineas.size() && lineas.at(indice).id != elementoId)
        ++indice;
    if (indice == lineas.size())
        return std::nullopt;
    Renglon &linea = lineas[indice];

    if (propuestaId) {
        QList<QJsonObject> nuevas = nuevasDe(linea);
        qsizetype posicion = 0;
        while (posicion < nuevas.size()
               && textoDePropuestas(nuevas.at(posicion), claveId) != *propuestaId)
            ++posicion;
        if (posicion == nuevas.size())
            return std::nullopt;
        const QJsonObject entrada = nuevas.at(posicion);
        if (!aceptar) {
            nuevas.removeAt(posicion);
            linea.resto = restoConNuevas(linea.resto, nuevas);
            return entrada;
        }
        // The proposals after the accepted one now follow the new line.
        Renglon nueva(
            *propuestaId,
            textoDePropuestas(entrada, QStringLiteral("elTipo")).value_or(QStringLiteral("action")),
            tramoPlano(entrada), std::nullopt,
            restoConNuevas(QJsonObject(), nuevas.mid(posicion + 1)));
        linea.resto = restoConNuevas(linea.resto, nuevas.first(posicion));
        lineas.insert(indice + 1, std::move(nueva));
        return entrada;
    }

    const QJsonValue valor = linea.resto.value(clavePropuesta);
    if (!valor.isObject())
        return std::nullopt;
    const QJsonObject propuesta = valor.toObject();
    linea.resto.remove(clavePropuesta);
    if (!aceptar)
        return propuesta;

    if (propuesta.value(QStringLiteral("tipo")).toString() == u"borrar") {
        const QJsonArray suyas = linea.resto.value(claveNuevas).toArray();
        if (indice > 0 && !suyas.isEmpty()) {
            Renglon &previa = lineas[indice - 1];
            QJsonArray lista = previa.resto.value(claveNuevas).toArray();
            for (const QJsonValue &nueva : suyas)
                lista.append(nueva);
            previa.resto.insert(claveNuevas, lista);
        }
        lineas.removeAt(indice);
        if (lineas.isEmpty())
            lineas.append(Renglon(Renglon::nuevoId(), QStringLiteral("scene_heading"), {Tramo {}}));
        return propuesta;
    }

    linea.tramos = tramoPlano(propuesta);
    linea.htmlCrudo.reset();
    // The record's HTML holds the old formatting; handed on beside the plain run, the core would
    // keep it whenever the proposed text equals the old one.
    linea.resto.remove(QStringLiteral("html"));
    return propuesta;
}

void SesionGuion::resolverPropuesta(const QString &elementoId,
                                    const std::optional<QString> &propuestaId, bool aceptar)
{
    // A read-only commenter may withdraw (reject) a proposal of their own, and nothing else.
    if (m_soloLectura) {
        const std::optional<QJsonObject> propuesta
            = propuestaEn(m_renglones, elementoId, propuestaId);
        // A proposal gone meanwhile leaves nothing to refuse.
        if (!propuesta)
            return;
        const QJsonValue autor = propuesta->value(u"autorId");
        const bool propia = m_usuario && autor.isDouble() && autor.toInteger() == m_usuario->id;
        if (aceptar || !m_puedeComentar || !propia) {
            setAviso(avisoSoloEscritores());
            return;
        }
    }
    vaciarEditorSiHay();
    QList<Renglon> lineas = m_renglones;
    const std::optional<QJsonObject> propuesta = resolver(lineas, elementoId, propuestaId, aceptar);
    if (!propuesta)
        return;
    aplicarResueltas(std::move(lineas), {Resolucion(*propuesta, aceptar)});
}

void SesionGuion::resolverTodas(bool aceptar)
{
    if (m_soloLectura) {
        setAviso(avisoSoloEscritores());
        return;
    }
    vaciarEditorSiHay();
    QList<Renglon> lineas = m_renglones;
    QList<Resolucion> resueltas;
    // Each pass starts again from the top: an accepted new line carries the proposals after it,
    // which the next pass finds on it.
    while (const auto siguiente = primeraResoluble(lineas)) {
        const std::optional<QJsonObject> propuesta
            = resolver(lineas, siguiente->first, siguiente->second, aceptar);
        if (!propuesta)
            break;
        resueltas.append(Resolucion(*propuesta, aceptar));
    }
    aplicarResueltas(std::move(lineas), resueltas);
}

void SesionGuion::aplicarResueltas(QList<Renglon> lineas, const QList<Resolucion> &resueltas)
{
    Q_EMIT textoAjenoPorEntrar();
    editar(std::move(lineas));
    subirVersionRemota();
    // Accepted text is somebody else's writing.
    Q_EMIT sugerenciasAplicadas();

    // A local script's code is a path on this machine; it has nobody to tell.
    if (esLocal())
        return;
    // Without a current user every resolution is reported; an author is never 0.
    const qint64 yo = m_usuario ? m_usuario->id : 0;
    for (const auto &[propuesta, aceptada] : resueltas) {
        const qint64 autor = propuesta.value(QStringLiteral("autorId")).toInteger();
        if (autor == 0 || autor == yo)
            continue;
        std::optional<QString> texto = textoDePropuestas(propuesta, claveTexto);
        if (texto)
            texto = recortado(*texto);
        // Detached: each report is on its own.
        informarResolucion(cliente(), m_codigo, autor, aceptada, texto);
    }
}

void SesionGuion::aceptarEnGuion(const QString &palabra)
{
    if (!esLocal()) {
        // Detached: nothing here waits for the answer.
        const QPointer<SesionGuion> yo(this);
        mandarPalabraAceptada(cliente(), m_codigo, palabra, [yo, palabra](const QString &fallo) {
            if (yo)
                yo->setAviso(tr("No se pudo guardar «%1» en las palabras del guion: %2")
                                 .arg(palabra, fallo));
        });
        return;
    }
    // A local script keeps its accepted words in its own settings, written with its file.
    QStringList palabras = m_configuracion.palabrasGuion;
    if (!palabras.contains(palabra)) {
        palabras.append(palabra);
        const QJsonObject cambios {
            {QStringLiteral("ortografia_palabras_guion"), QJsonArray::fromStringList(palabras)}};
        // A local script's settings change at once and never reach the service.
        cambiarConfiguracion(cambios);
    }
    if (m_avisoOrtografia)
        m_avisoOrtografia({palabra});
}
