/*
 * Decodes earlier revisions and today's writing activity, each record wrapping its JSON value in a
 * `CamposEstrictos` and filling its fields from it.
 */
#include "RegistrosProduccion.h"

#include "servicio/DecodificacionEstricta.h"

RevisionAnterior RevisionAnterior::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    // The first three values are all texts, so only their order here puts each in its own field.
    return {campos.texto(u"id"), campos.texto(u"nombre"), campos.texto(u"fecha"),
            campos.textoOpcional(u"hex"), campos.entero(u"posteriores")};
}

Hoy::Totales Hoy::Totales::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    return {campos.entero(u"agregadas"), campos.entero(u"borradas"), campos.entero(u"segundos")};
}

Hoy Hoy::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    // "hoy" may be absent as a whole but not in part: once it is there, `Totales::desdeJson`
    // requires all three of its counts.
    return {campos.booleano(u"activa"), campos.registroOpcional(u"hoy", &Totales::desdeJson),
            campos.booleanoOpcional(u"conActividad"), campos.textoOpcional(u"fecha"),
            campos.textoOpcional(u"zona")};
}

namespace RegistrosProduccion {

QList<RevisionAnterior> listaRevisiones(const QByteArray &respuesta)
{
    const CamposEstrictos campos(DecodificacionEstricta::json(respuesta), QString());
    return campos.lista(u"revisiones", &RevisionAnterior::desdeJson);
}

} // namespace RegistrosProduccion
