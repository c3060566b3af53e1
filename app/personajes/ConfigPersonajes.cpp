/*
 * Turns a JSON record into the field setup and back, and arranges fields in rows. Reading is
 * tolerant: a missing or mistyped value takes its default, while a list or map with one bad
 * element is discarded whole. guardado leaves "propio" out and de relies on it, so a saved record
 * has to have that mark restored before it is read again; otherwise custom fields come back as
 * base ones.
 */
#include "ConfigPersonajes.h"

#include "Personaje.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace {

QMap<QString, bool> seccionesPorDefecto()
{
    return {{QStringLiteral("arco"), true},
            {QStringLiteral("relaciones"), true},
            {QStringLiteral("voz"), true}};
}

bool emparejable(const ConfigPersonajes::Campo &campo)
{
    return campo.tipo == u"largo" && campo.id != u"bio";
}

} // namespace

ConfigPersonajes::Campo ConfigPersonajes::Campo::de(const QJsonObject &registro)
{
    Campo campo;
    campo.id = LecturaJson::texto(registro.value(u"id")).value_or(QString());
    // The reading is optional, so a missing or non-boolean "propio" compares unequal to true and
    // counts as false.
    campo.propio = LecturaJson::booleano(registro.value(u"propio")) == true;
    // A label in the record is ignored for a base field, which takes its translated one; a custom
    // field without a label shows its id.
    campo.etiqueta = campo.propio
        ? LecturaJson::texto(registro.value(u"etiqueta")).value_or(campo.id)
        : etiquetaBase(campo.id);
    campo.tipo = LecturaJson::texto(registro.value(u"tipo")).value_or(QStringLiteral("corto"));
    campo.visible = LecturaJson::booleano(registro.value(u"visible")).value_or(true);
    return campo;
}

ConfigPersonajes ConfigPersonajes::de(const QJsonObject &registro)
{
    ConfigPersonajes config;
    const QJsonValue campos = registro.value(u"campos");
    if (campos.isArray()) {
        for (const QJsonValue &campo : campos.toArray()) {
            if (!campo.isObject()) {
                // One element that is not an object drops the fields already read too: an object,
                // a number and another object give an empty list.
                config.campos.clear();
                break;
            }
            config.campos.append(Campo::de(campo.toObject()));
        }
    }
    config.secciones = seccionesPorDefecto();
    const QJsonValue secciones = registro.value(u"secciones");
    if (secciones.isObject()) {
        // A readable map replaces the defaults instead of merging with them: {"voz": false} leaves
        // "voz" as the only key, so whoever looks up another key must supply its default.
        QMap<QString, bool> leidas;
        const QJsonObject mapa = secciones.toObject();
        for (auto it = mapa.begin(); it != mapa.end(); ++it) {
            const std::optional<bool> valor = LecturaJson::booleano(it.value());
            if (!valor) {
                leidas = seccionesPorDefecto();
                break;
            }
            leidas.insert(it.key(), *valor);
        }
        config.secciones = leidas;
    }
    return config;
}

QJsonObject ConfigPersonajes::guardado() const
{
    QJsonArray lista;
    for (const Campo &campo : campos) {
        QJsonObject registro {{QStringLiteral("id"), campo.id},
                              {QStringLiteral("visible"), campo.visible}};
        if (campo.propio) {
            registro.insert(QStringLiteral("etiqueta"), campo.etiqueta);
            registro.insert(QStringLiteral("tipo"), campo.tipo);
        }
        lista.append(registro);
    }
    QJsonObject mapa;
    for (auto it = secciones.begin(); it != secciones.end(); ++it)
        mapa.insert(it.key(), it.value());
    return {{QStringLiteral("campos"), lista}, {QStringLiteral("secciones"), mapa}};
}

// The ids are the stored keys and stay the same in every language; only the labels are translated.
// An unknown id is its own label.
QString ConfigPersonajes::etiquetaBase(const QString &id)
{
    if (id == u"quiere")
        return QCoreApplication::translate("ConfigPersonajes", "Lo que quiere");
    if (id == u"necesita")
        return QCoreApplication::translate("ConfigPersonajes", "Lo que necesita");
    if (id == u"herida")
        return QCoreApplication::translate("ConfigPersonajes", "Su herida");
    if (id == u"defecto")
        return QCoreApplication::translate("ConfigPersonajes", "Su defecto");
    if (id == u"habla")
        return QCoreApplication::translate("ConfigPersonajes", "Cómo habla");
    if (id == u"bio")
        return QCoreApplication::translate("ConfigPersonajes", "Biografía");
    return id;
}

// Works from left to right and looks only at the last row, so the order is kept. Long A, B and C,
// then "bio", give [A, B], [C], [bio]. The visible flag is not consulted, so a hidden field takes
// up a place unless the caller left it out.
QList<QList<ConfigPersonajes::Campo>> ConfigPersonajes::filasCampos(const QList<Campo> &campos)
{
    QList<QList<Campo>> filas;
    for (const Campo &campo : campos) {
        if (emparejable(campo) && !filas.isEmpty() && filas.last().size() == 1
            && emparejable(filas.last().first()))
            filas.last().append(campo);
        else
            filas.append({campo});
    }
    return filas;
}
