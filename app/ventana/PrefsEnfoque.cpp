/*
 * Converts the focus-mode options from and to JSON. Reading starts from the defaults in the struct
 * and overwrites a field only when its entry is acceptable, so a partial object still gives a
 * complete set of options.
 */
#include "PrefsEnfoque.h"

namespace {

void leer(const QJsonObject &datos, const QString &clave, bool &campo)
{
    const QJsonValue valor = datos.value(clave);
    if (valor.isBool())
        campo = valor.toBool();
}

} // namespace

PrefsEnfoque::PrefsEnfoque(const QJsonObject &datos)
{
    leer(datos, QStringLiteral("configurado"), configurado);
    const QString modo = datos.value(u"atenuar").toString();
    // A missing or non-string entry arrives here as an empty string, which matches none of the
    // three and leaves "escena" in place.
    if (modo == u"escena" || modo == u"renglon" || modo == u"nada")
        atenuar = modo;
    leer(datos, QStringLiteral("renglonCentrado"), renglonCentrado);
    leer(datos, QStringLiteral("ocultarNotas"), ocultarNotas);
    leer(datos, QStringLiteral("ocultarDesglose"), ocultarDesglose);
    leer(datos, QStringLiteral("ocultarOrtografia"), ocultarOrtografia);
    leer(datos, QStringLiteral("mostrarSprint"), mostrarSprint);
}

QJsonObject PrefsEnfoque::datos() const
{
    return {
        {QStringLiteral("configurado"), configurado},
        {QStringLiteral("atenuar"), atenuar},
        {QStringLiteral("renglonCentrado"), renglonCentrado},
        {QStringLiteral("ocultarNotas"), ocultarNotas},
        {QStringLiteral("ocultarDesglose"), ocultarDesglose},
        {QStringLiteral("ocultarOrtografia"), ocultarOrtografia},
        {QStringLiteral("mostrarSprint"), mostrarSprint},
    };
}
