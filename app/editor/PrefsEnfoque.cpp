/*
 * Fills the focus preferences from a JSON object key by key; a key that is missing or of another
 * type leaves its field untouched.
 */
#include "PrefsEnfoque.h"

namespace {

void leer(const QJsonObject &datos, const QString &clave, bool &campo)
{
    const QJsonValue valor = datos.value(clave);
    // Without this test toBool() would turn a missing key into false and overwrite the field.
    if (valor.isBool())
        campo = valor.toBool();
}

} // namespace

PrefsEnfoque::PrefsEnfoque(const QJsonObject &datos)
{
    leer(datos, QStringLiteral("configurado"), configurado);
    if (datos.value(u"atenuar").isString())
        atenuar = datos.value(u"atenuar").toString();
    leer(datos, QStringLiteral("renglonCentrado"), renglonCentrado);
    leer(datos, QStringLiteral("ocultarNotas"), ocultarNotas);
    leer(datos, QStringLiteral("ocultarDesglose"), ocultarDesglose);
    leer(datos, QStringLiteral("ocultarOrtografia"), ocultarOrtografia);
    leer(datos, QStringLiteral("mostrarSprint"), mostrarSprint);
}
