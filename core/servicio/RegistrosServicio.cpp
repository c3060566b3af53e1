/*
 * Turns the service's replies into typed records, the larger ones built from the smaller. Each
 * `desdeJson` wraps its JSON value in a `CamposEstrictos`, reads the keys in the order the struct
 * declares its fields, and passes the `desdeJson` of a nested type as the decoder for lists and
 * sub-objects. The functions at the end start from raw bytes instead: they parse the reply, take
 * one key of the outer object and leave its content to a decoder. Nothing here catches an
 * exception, so a failure in a nested record reaches the caller of the outermost function.
 */
#include "RegistrosServicio.h"

#include "servicio/DecodificacionEstricta.h"

Usuario Usuario::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    return {campos.entero(u"id"), campos.texto(u"nombre"), campos.texto(u"correo"),
            campos.textoOpcional(u"foto")};
}

GuionResumen GuionResumen::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    // A field added to the struct needs its value at the same position here: several neighbours
    // share a type, so a misplaced one can compile and land in the wrong field.
    return {campos.texto(u"id"),
            campos.texto(u"titulo"),
            campos.texto(u"rol"),
            campos.booleano(u"archivado"),
            campos.texto(u"canal"),
            campos.booleano(u"tieneDocumento"),
            campos.textoOpcional(u"actualizado"),
            campos.textoOpcional(u"imagen")};
}

Proyecto::Etapa Proyecto::Etapa::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    return {campos.texto(u"clave"), campos.texto(u"nombre")};
}

Proyecto::GuionDelProyecto Proyecto::GuionDelProyecto::desdeJson(const QJsonValue &valor,
                                                                 const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    return {campos.texto(u"id"), campos.texto(u"titulo")};
}

Proyecto::Modulo Proyecto::Modulo::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    return {campos.texto(u"clave"), campos.texto(u"etiqueta"), campos.texto(u"icono"),
            campos.booleano(u"vinculado")};
}

Proyecto Proyecto::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    // "guiones" must be in the reply, even if only as an empty array, whereas "modulos" may be
    // left out.
    return {campos.texto(u"codigo"),
            campos.texto(u"titulo"),
            campos.textoOpcional(u"logline"),
            campos.registroOpcional(u"etapa", &Etapa::desdeJson),
            campos.urlOpcional(u"poster"),
            campos.booleano(u"propio"),
            campos.textoOpcional(u"rol"),
            campos.textoOpcional(u"duenoNombre"),
            campos.textoOpcional(u"actualizado"),
            campos.textoOpcional(u"abierto"),
            campos.lista(u"guiones", &GuionDelProyecto::desdeJson),
            campos.listaOpcional(u"modulos", &Modulo::desdeJson)};
}

ActualizacionRemota ActualizacionRemota::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    // Only "id" is required, so an entry without "actualizacion" still decodes and keeps its place
    // in the list.
    return {campos.entero(u"id"), campos.enteroOpcional(u"autorId"), campos.textoOpcional(u"rol"),
            campos.textoOpcional(u"actualizacion")};
}

EstadoColaboracion EstadoColaboracion::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    // {"actualizaciones": []} is enough to decode, as the other three keys are optional.
    return {campos.textoOpcional(u"estado"), campos.textoOpcional(u"generacion"),
            campos.enteroOpcional(u"compactadoHasta"),
            campos.lista(u"actualizaciones", &ActualizacionRemota::desdeJson)};
}

Pendientes Pendientes::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    // The list comes first here and last in `EstadoColaboracion`, each following its own struct's
    // field order.
    return {campos.lista(u"actualizaciones", &ActualizacionRemota::desdeJson),
            campos.textoOpcional(u"rol"), campos.enteroOpcional(u"borradoHasta"),
            campos.textoOpcional(u"generacion")};
}

ResultadoEnvio::Enviado ResultadoEnvio::Enviado::desdeJson(const QJsonValue &valor,
                                                           const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    // "faltantes" is required even when there is nothing to list: {"id": 5, "faltantes": []}
    // decodes, {"id": 5} throws.
    return {campos.entero(u"id"), campos.lista(u"faltantes", &ActualizacionRemota::desdeJson),
            campos.enteroOpcional(u"borradoHasta"), campos.textoOpcional(u"generacion")};
}

RespuestaToken RespuestaToken::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    // Both keys are required, so a token whose user can't be decoded throws and the caller never
    // gets one without the other.
    return {campos.texto(u"token"), campos.registro(u"usuario", &Usuario::desdeJson)};
}

namespace RegistrosServicio {

namespace {

// The one key of a wrapper reply, read strictly.
CamposEstrictos envoltorio(const QByteArray &respuesta)
{
    // Bytes that are not JSON throw here, before a key is looked up.
    return CamposEstrictos(DecodificacionEstricta::json(respuesta), QString());
}

} // namespace

QList<GuionResumen> listaGuiones(const QByteArray &respuesta)
{
    return envoltorio(respuesta).lista(u"guiones", &GuionResumen::desdeJson);
}

QList<Proyecto> listaProyectos(const QByteArray &respuesta)
{
    return envoltorio(respuesta).lista(u"proyectos", &Proyecto::desdeJson);
}

QString idNuevo(const QByteArray &respuesta)
{
    return envoltorio(respuesta).texto(u"id");
}

QStringList palabras(const QByteArray &respuesta)
{
    // The entries are bare texts, not records, so `comoTexto` stands where the other lists pass a
    // `desdeJson`.
    return envoltorio(respuesta).lista(u"palabras", &CamposEstrictos::comoTexto);
}

} // namespace RegistrosServicio
