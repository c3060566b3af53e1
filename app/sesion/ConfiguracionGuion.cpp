/*
 * Builds typed script settings by filling in the defaults first and then overwriting the fields
 * whose stored value has a usable JSON type. Simple values and lists leave their field untouched
 * on a mismatch, while colour maps are rebuilt from their defaults on each read. Continuation
 * labels are looser: other JSON types are converted to text, and the result may be no label at
 * all. The helpers keep no state, so the outcome depends only on the dictionary and the defaults.
 */
#include "ConfiguracionGuion.h"

#include "comun/Blancos.h"
#include "comun/Grafemas.h"
#include "produccion/Desglose.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Upper limit of a continuation label, counted after the blanks at its ends are removed.
constexpr qsizetype largoEtiqueta = 30;

// The type of the field passed in selects the overload, and with it the JSON type accepted.
// Changing a member's type therefore changes which stored values are read; a number such as 1 does
// not count as true here.
void leer(const QJsonObject &datos, const char *clave, bool &campo)
{
    const QJsonValue valor = datos.value(QLatin1String(clave));
    if (valor.isBool())
        campo = valor.toBool();
}

void leer(const QJsonObject &datos, const char *clave, QString &campo)
{
    // Only the type is checked: an unknown word or an empty string is stored as it is.
    const QJsonValue valor = datos.value(QLatin1String(clave));
    if (valor.isString())
        campo = valor.toString();
}

void leer(const QJsonObject &datos, const char *clave, QStringList &campo)
{
    const QJsonValue valor = datos.value(QLatin1String(clave));
    if (!valor.isArray())
        return;
    // Collected apart from the field so that one element that is not a string leaves the whole
    // default list in place, not half of a new one. A stored empty array is valid and empties the
    // list.
    QStringList lista;
    for (const QJsonValue &elemento : valor.toArray()) {
        if (!elemento.isString())
            return;
        lista.append(elemento.toString());
    }
    campo = lista;
}

// The stored map laid over the defaults; one value that is not a string discards the stored map.
QMap<QString, QString> colores(const QJsonObject &datos, const char *clave,
                               const QMap<QString, QString> &porDefecto)
{
    QMap<QString, QString> resultado = porDefecto;
    const QJsonValue valor = datos.value(QLatin1String(clave));
    if (!valor.isObject())
        return resultado;
    const QJsonObject guardados = valor.toObject();
    // The check runs over the entire map before anything is merged, so a bad value late in the map
    // cannot leave earlier colours applied.
    for (auto it = guardados.constBegin(); it != guardados.constEnd(); ++it) {
        if (!it.value().isString())
            return porDefecto;
    }
    // Stored keys replace the default of the same name and unknown keys are added. A map holding
    // only "INT-DIA" changes that colour and keeps the other defaults.
    for (auto it = guardados.constBegin(); it != guardados.constEnd(); ++it)
        resultado.insert(it.key(), it.value().toString());
    return resultado;
}

QString comoTexto(const QJsonValue &valor)
{
    switch (valor.type()) {
    case QJsonValue::String:
        return valor.toString();
    case QJsonValue::Bool:
        return valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // Whole numbers print without a decimal part, so 30 gives "30". For 2.5, toInteger() falls
        // back to 0, the comparison fails and the line below prints it.
        if (valor.toInteger() == valor.toDouble())
            return QString::number(valor.toInteger());
        // Seventeen significant digits are enough to tell any two doubles apart, at the cost of
        // long forms: 0.1 becomes "0.10000000000000001".
        return QString::number(valor.toDouble(), 'g', 17);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(valor.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(valor.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

// A continuation label: "continuacion_<palabra>_activa" false switches it off; the text is
// trimmed of spaces and tabs and cut to 30 characters; an empty text switches it off too.
std::optional<QString> etiqueta(const QJsonObject &datos, const QString &palabra,
                                const QString &porDefecto)
{
    const QString prefijo = QStringLiteral("continuacion_") + palabra;
    const QJsonValue activa = datos.value(prefijo + QStringLiteral("_activa"));
    // Only an explicit false switches the label off; a missing or non-boolean flag leaves it on.
    if (activa.isBool() && !activa.toBool())
        return std::nullopt;

    const QJsonValue guardado = datos.value(prefijo + QStringLiteral("_texto"));
    // The default stands in only for a missing key. A stored empty string is kept, and so ends as
    // no label.
    QString texto = guardado.isUndefined() ? porDefecto : comoTexto(guardado);
    // Trimming comes before cutting, so leading blanks do not use up the limit: five spaces and 30
    // letters keep all 30 letters.
    texto
        = Grafemas::primeros(Blancos::sinEspaciosNiTabuladores(QStringView(texto)), largoEtiqueta);
    if (texto.isEmpty())
        return std::nullopt;
    return texto;
}

} // namespace

ConfiguracionGuion::ConfiguracionGuion()
    : coloresTipoEscena(coloresPorDefecto())
    , coloresDesglose(Desglose::colores())
{ }

// Delegating to the default constructor puts every default in place, colour maps included, before
// the readers run; they rely on this because they skip values they cannot use.
ConfiguracionGuion::ConfiguracionGuion(const QJsonObject &datos)
    : ConfiguracionGuion()
{
    leer(datos, "mostrar_numero_escena", mostrarNumeros);
    leer(datos, "posicion_numero_escena", posicionNumeros);
    leer(datos, "modo_numeracion_escena", modoNumeracion);
    leer(datos, "notas_visibles", notasVisibles);
    leer(datos, "mostrar_numero_pagina", mostrarNumeroPagina);
    leer(datos, "autoguardado_activo", autoguardado);
    leer(datos, "formato_exportacion_reportes", formatoReportes);
    coloresTipoEscena = colores(datos, "colores_tipo_escena", coloresPorDefecto());
    leer(datos, "ortografia_idiomas", idiomasOrtografia);
    leer(datos, "ortografia_subrayado_activo", subrayadoOrtografia);
    leer(datos, "desglose_subrayado_activo", subrayadoDesglose);
    coloresDesglose = colores(datos, "colores_desglose", Desglose::colores());
    leer(datos, "ortografia_palabras_guion", palabrasGuion);
    // Assigned unconditionally, unlike the fields above, so that an empty result can clear the
    // default label.
    textoMas = etiqueta(datos, QStringLiteral("mas"), QStringLiteral("(MORE)"));
    textoContd = etiqueta(datos, QStringLiteral("contd"), QStringLiteral("(CONT'D)"));
}

const QMap<QString, QString> &ConfiguracionGuion::coloresPorDefecto()
{
    // Built on the first call and kept for the life of the program, which is what makes returning
    // a reference valid.
    static const QMap<QString, QString> mapa {
        {QStringLiteral("INT-DIA"), QStringLiteral("#f5f5f0")},
        {QStringLiteral("EXT-DIA"), QStringLiteral("#86efac")},
        {QStringLiteral("OTRO-DIA"), QStringLiteral("#fde047")},
        {QStringLiteral("INT-TARDE"), QStringLiteral("#fef3c7")},
        {QStringLiteral("EXT-TARDE"), QStringLiteral("#4d7c0f")},
        {QStringLiteral("OTRO-TARDE"), QStringLiteral("#fb923c")},
        {QStringLiteral("INT-NOCHE"), QStringLiteral("#c4b5fd")},
        {QStringLiteral("EXT-NOCHE"), QStringLiteral("#93c5fd")},
        {QStringLiteral("OTRO-NOCHE"), QStringLiteral("#fda4af")},
        {QStringLiteral("INT-OTRO"), QStringLiteral("#d4d4d8")},
        {QStringLiteral("EXT-OTRO"), QStringLiteral("#a8a29e")},
        {QStringLiteral("OTRO-OTRO"), QStringLiteral("#78716c")},
    };
    return mapa;
}
