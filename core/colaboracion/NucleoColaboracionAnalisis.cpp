// The analyses and reports of `NucleoColaboracion`: statistics, characters, the consultant's
// actions, reading aloud and the character-level difference.
#include "colaboracion/NucleoColaboracion.h"

#include "colaboracion/RespuestasNucleo.h"
#include "comun/Numeros.h"

namespace {

using RespuestasNucleo::compacto;

// Encodes an optional record as text for the core. An absent record travels as the four-letter
// string "null", not as the JavaScript null that `Argumento` could also carry, while a record that
// is present but empty still goes as an object. The two cases therefore stay distinct for the
// core.
QString nuloOJson(const std::optional<QJsonObject> &registro)
{
    return registro ? compacto(*registro) : QStringLiteral("null");
}

// Order and duplicates survive the conversion, and an empty list goes as an empty JSON array,
// never as "null".
QString lista(const QStringList &textos)
{
    return compacto(QJsonArray::fromStringList(textos));
}

// Shared last step of the methods that answer a `QJsonObject`. `soloContenedor` passes unchanged
// to the JSON reader, so each caller picks the reading mode for its own answer. An ErrorJS from
// `llamar` leaves before this runs.
QJsonObject mapa(const QByteArray &respuesta, bool soloContenedor = false)
{
    return RespuestasNucleo::objeto(RespuestasNucleo::json(respuesta, soloContenedor));
}

} // namespace

QJsonObject NucleoColaboracion::estadisticas(int documento, const QJsonArray &filas)
{
    // The handle is widened to `std::int64_t`, the one integer kind that `Argumento` holds; the
    // rows cross as a single JSON text.
    return mapa(llamar("estadisticas", {std::int64_t(documento), compacto(filas)}), true);
}

QString NucleoColaboracion::estadisticasPdf(int documento, const QJsonArray &filas,
                                            const QStringList &secciones,
                                            const QJsonObject &imagenes)
{
    // The core receives arguments by position. The last three are all strings here, so swapping
    // two of them would still compile.
    return texto("estadisticasPdf",
                 {std::int64_t(documento), compacto(filas), lista(secciones), compacto(imagenes)});
}

QList<QJsonObject> NucleoColaboracion::personajes(int documento, const QJsonArray &filas,
                                                  bool soloLosQueAparecen)
{
    const QJsonValue respuesta = RespuestasNucleo::json(
        llamar("personajes", {std::int64_t(documento), compacto(filas), soloLosQueAparecen}));
    QList<QJsonObject> registros;
    // An answer that fails this check gives an empty list, which the caller cannot tell from a
    // script without characters. Only an exception in the core surfaces as an ErrorJS.
    if (!RespuestasNucleo::esListaDeObjetos(respuesta))
        return registros;
    for (const QJsonValue &registro : respuesta.toArray())
        registros.append(registro.toObject());
    return registros;
}

QJsonObject NucleoColaboracion::configuracionPersonajes(const std::optional<QJsonObject> &guardada)
{
    return mapa(llamar("configuracionPersonajes", {nuloOJson(guardada)}));
}

QJsonObject NucleoColaboracion::compararPersonajes(int documento, const QJsonArray &filas,
                                                   const QStringList &nombres, const QString &modo,
                                                   const std::optional<QJsonObject> &carril,
                                                   bool soloLosQueAparecen)
{
    // `modo` goes as plain text, whereas the names and the optional `carril` are JSON texts.
    return mapa(llamar("compararPersonajes",
                       {std::int64_t(documento), compacto(filas), lista(nombres), modo,
                        nuloOJson(carril), soloLosQueAparecen}));
}

QString NucleoColaboracion::personajesPdf(int documento, const QJsonArray &filas,
                                          const std::optional<QJsonObject> &configuracion,
                                          const QStringList &nombres, const QJsonObject &incluir,
                                          const std::optional<QJsonObject> &carril,
                                          bool soloLosQueAparecen)
{
    // `configuracion` and `carril` are independently optional: either can arrive as "null" without
    // shifting the position of the other arguments.
    return texto("personajesPdf",
                 {std::int64_t(documento), compacto(filas), nuloOJson(configuracion),
                  lista(nombres), compacto(incluir), nuloOJson(carril), soloLosQueAparecen});
}

QJsonObject NucleoColaboracion::accionCorvalis(int documento, const QJsonObject &accion,
                                               const QJsonObject &configuracion)
{
    return mapa(llamar("accionCorvalis",
                       {std::int64_t(documento), compacto(accion), compacto(configuracion)}));
}

QJsonObject NucleoColaboracion::reemplazarConVersion(int documento, const QJsonObject &reescritura,
                                                     std::int64_t indice)
{
    // `indice` crosses as a number, unlike the record before it, which crosses as JSON text.
    return mapa(
        llamar("reemplazarConVersion", {std::int64_t(documento), compacto(reescritura), indice}));
}

QJsonObject NucleoColaboracion::notasDiagnostico(int documento, const QJsonObject &diagnostico,
                                                 const QString &pregunta)
{
    return mapa(
        llamar("notasDiagnostico", {std::int64_t(documento), compacto(diagnostico), pregunta}));
}

QJsonObject NucleoColaboracion::notasTemporada(int documento, const QJsonObject &temporada,
                                               const QStringList &agregar, bool archivar,
                                               const QString &prefijo, const QString &pregunta)
{
    // `prefijo` and `pregunta` are neighbouring plain strings, so their order here must follow the
    // core's parameters.
    return mapa(llamar("notasTemporada",
                       {std::int64_t(documento), compacto(temporada), lista(agregar), archivar,
                        prefijo, pregunta}));
}

QJsonObject NucleoColaboracion::notasPorRevisar(int documento, const QStringList &cambiadas)
{
    return mapa(llamar("notasPorRevisar", {std::int64_t(documento), lista(cambiadas)}));
}

std::int64_t NucleoColaboracion::aparicionesPersonaje(int documento, const QString &nombre)
{
    const QString respuesta = texto("aparicionesPersonaje", {std::int64_t(documento), nombre});
    // The count arrives as text, because `llamar` answers String(result): "12" becomes 12. Text
    // that yields no number counts as 0.
    return Numeros::entero(respuesta).value_or(0);
}

QJsonObject NucleoColaboracion::lectura(int documento, const QJsonObject &opciones,
                                        const std::optional<QString> &desde, const QString &idioma)
{
    // An absent `desde` is sent as an empty string, not as "null", so the core sees no difference
    // between no starting point and an empty one.
    return mapa(
        llamar("lectura",
               {std::int64_t(documento), compacto(opciones), desde.value_or(QString()), idioma}),
        true);
}

QJsonObject NucleoColaboracion::vocesLectura(const QJsonArray &personajes, const QJsonArray &voces,
                                             const QString &idioma, const QJsonObject &previas,
                                             bool soloLocales)
{
    const QJsonObject voz = mapa(
        llamar("vocesLectura",
               {compacto(personajes), compacto(voces), idioma, compacto(previas), soloLocales}),
        true);
    // Iterating a `QJsonObject` visits its values, not its keys. One value that is not an object
    // discards the whole answer: {"A": {}, "B": null} gives an empty result, not just the entry
    // for A. An empty answer passes through unchanged.
    for (const QJsonValue &valor : voz) {
        if (!valor.isObject())
            return {};
    }
    return voz;
}

QList<NucleoColaboracion::Pieza> NucleoColaboracion::diferenciaCaracteres(const QString &a,
                                                                          const QString &b)
{
    const QJsonValue respuesta
        = RespuestasNucleo::json(llamar("diferenciaCaracteres", {a, b}), true);
    QList<Pieza> piezas;
    // A rejected answer gives no pieces at all, even when `a` and `b` hold text.
    if (!RespuestasNucleo::esListaDeObjetos(respuesta))
        return piezas;
    for (const QJsonValue &valor : respuesta.toArray()) {
        const QJsonObject pieza = valor.toObject();
        const QJsonValue tipo = pieza.value(QStringLiteral("tipo"));
        // Inside the loop this local hides the member function `texto`.
        const QJsonValue texto = pieza.value(QStringLiteral("texto"));
        // A malformed field does not drop its piece, so the result keeps the answer's length and
        // order. A missing type reads as "igual" and a missing text as empty: {"tipo": "borrado"}
        // becomes a "borrado" piece without text. Any other type string is kept as it came.
        piezas.append({tipo.isString() ? tipo.toString() : QStringLiteral("igual"),
                       texto.isString() ? texto.toString() : QString()});
    }
    return piezas;
}
