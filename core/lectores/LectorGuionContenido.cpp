#include "lectores/LectorGuionContenido.h"

#include "comun/Numeros.h"
#include "lectores/LectorGuionValores.h"
#include "modelo/Renglon.h"

#include <QSet>
#include <QTextBoundaryFinder>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace LectorGuion::Valores;

namespace LectorGuion {
namespace {

// Keys that the free data of a line may not set: the reader fills them from their own sources.
const QSet<QString> &clavesElemento()
{
    static const QSet<QString> conjunto {u"id"_s,
                                         u"tipo"_s,
                                         u"texto"_s,
                                         u"html"_s,
                                         u"numero_escena"_s,
                                         u"omitida"_s,
                                         u"saltoPaginaForzado"_s,
                                         u"grupoDialogoDual"_s,
                                         u"ladoDialogoDual"_s,
                                         u"resumen"_s,
                                         u"grupoEscenas"_s,
                                         u"locacionCatalogoId"_s,
                                         u"personalAdicionalCatalogoId"_s,
                                         u"seguridadCatalogoId"_s,
                                         u"fechaRodaje"_s,
                                         u"ordenCalendario"_s,
                                         u"alternativas"_s,
                                         u"alternativasDialogo"_s,
                                         u"elementosDesglose"_s,
                                         u"notas"_s};
    return conjunto;
}

const QSet<QString> &clavesCatalogo()
{
    static const QSet<QString> conjunto {
        u"id"_s,       u"categoria"_s, u"nombre"_s, u"personajeId"_s,    u"actor"_s,
        u"telefono"_s, u"mail"_s,      u"agente"_s, u"telefonoAgente"_s, u"mailAgente"_s};
    return conjunto;
}

std::optional<QJsonObject> itemCatalogo(const Nodo &nodo)
{
    const QString *id = nodo.atributo(u"id");
    if (!noVacio(id))
        return std::nullopt;
    QJsonObject item {
        {u"id"_s, *id},
        {u"categoria"_s, texto(nodo.atributo(u"categoria"))},
        {u"nombre"_s, texto(nodo.atributo(u"nombre"))},
    };
    static const QString contactos[]
        = {u"personajeId"_s, u"actor"_s,          u"telefono"_s,  u"mail"_s,
           u"agente"_s,      u"telefonoAgente"_s, u"mailAgente"_s};
    for (const QString &clave : contactos) {
        const QString *valor = nodo.atributo(clave);
        if (noVacio(valor))
            item.insert(clave, *valor);
    }
    const QJsonObject datos = objetoJson(nodo.atributo(u"datos"));
    fusionar(item, camposSimples(datos, clavesCatalogo()));
    for (auto it = datos.begin(); it != datos.end(); ++it) {
        const bool arcoORelacion = it.key().startsWith(u"arco_") || it.key().startsWith(u"rel_");
        if (arcoORelacion && it.value().isObject())
            item.insert(it.key(), it.value());
    }
    return item;
}

// The letters, numbers (any script), "_" and "-" of a scene group name, whole user-perceived
// characters at a time, at most 40 of them.
QString grupoEscenas(const QString &valor)
{
    QString grupo;
    qsizetype cuenta = 0;
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, valor);
    qsizetype inicio = 0;
    for (qsizetype fin = limites.toNextBoundary(); fin != -1 && cuenta < 40;
         inicio = fin, fin = limites.toNextBoundary()) {
        const QStringView caracter = QStringView(valor).sliced(inicio, fin - inicio);
        const char32_t primero = caracter.toUcs4().value(0);
        if (QChar::isLetter(primero) || QChar::isNumber(primero) || primero == U'_'
            || primero == U'-') {
            grupo += caracter;
            ++cuenta;
        }
    }
    return grupo;
}

QJsonArray marcasDesglose(const Nodo *lista)
{
    return registros(lista, u"Item", [](const Nodo &nodo) -> std::optional<QJsonObject> {
        const QString *catalogoId = nodo.atributo(u"catalogoId");
        if (!noVacio(catalogoId))
            return std::nullopt;
        QJsonObject marca {
            {u"id"_s, idONuevo(nodo.atributo(u"id"))},
            {u"catalogoId"_s, *catalogoId},
            {u"categoria"_s, texto(nodo.atributo(u"categoria"))},
            {u"texto"_s, texto(nodo.atributo(u"texto"))},
        };
        QJsonArray textos;
        for (const Nodo *pieza : nodo.hijos(u"Texto"))
            textos.append(pieza->texto());
        if (!textos.isEmpty())
            marca.insert(u"textos"_s, textos);
        return marca;
    });
}

void leerAtributosElemento(const Nodo &nodo, const QString &tipo, QJsonObject &elemento)
{
    const QString *numero = nodo.atributo(u"numeroEscena");
    if (noVacio(numero))
        elemento.insert(u"numero_escena"_s, *numero);
    if (bandera(nodo.atributo(u"omitida"), false))
        elemento.insert(u"omitida"_s, true);
    if (bandera(nodo.atributo(u"saltoPaginaForzado"), false))
        elemento.insert(u"saltoPaginaForzado"_s, true);
    const QString *grupoDual = nodo.atributo(u"grupoDialogoDual");
    const QString *ladoDual = nodo.atributo(u"ladoDialogoDual");
    if (noVacio(grupoDual) && noVacio(ladoDual)) {
        elemento.insert(u"grupoDialogoDual"_s, *grupoDual);
        elemento.insert(u"ladoDialogoDual"_s, *ladoDual);
    }
    const QString *resumen = nodo.atributo(u"resumen");
    if (noVacio(resumen))
        elemento.insert(u"resumen"_s, *resumen);
    const QString *grupo = nodo.atributo(u"grupoEscenas");
    if (tipo == u"scene_heading" && noVacio(grupo))
        elemento.insert(u"grupoEscenas"_s, grupoEscenas(*grupo));
    static const QString referencias[] = {u"locacionCatalogoId"_s, u"personalAdicionalCatalogoId"_s,
                                          u"seguridadCatalogoId"_s, u"fechaRodaje"_s};
    for (const QString &clave : referencias) {
        const QString *valor = nodo.atributo(clave);
        if (noVacio(valor))
            elemento.insert(clave, *valor);
    }
    if (const std::optional<qint64> orden = entero(nodo.atributo(u"ordenCalendario")))
        elemento.insert(u"ordenCalendario"_s, *orden);
}

// Simple values of the free data, then the object and list values the system itself keeps there
// (a suggestion's "propuesta", "propuestasNuevas"), which would otherwise be lost on a reopen.
void leerDatosElemento(const Nodo &nodo, QJsonObject &elemento)
{
    const QJsonObject datos = objetoJson(nodo.atributo(u"datos"));
    fusionar(elemento, camposSimples(datos, clavesElemento()));
    for (auto it = datos.begin(); it != datos.end(); ++it) {
        const bool compuesto = it.value().isObject() || it.value().isArray();
        if (compuesto && claveAdmitida(it.key(), clavesElemento()) && !elemento.contains(it.key()))
            elemento.insert(it.key(), it.value());
    }
}

void leerHijosElemento(const Nodo &nodo, QJsonObject &elemento)
{
    if (const Nodo *alternativas = nodo.hijo(u"Alternativas")) {
        const QString texto = alternativas->texto();
        const QJsonObject objeto = objetoJson(&texto);
        for (const QString &clave : {u"alternativas"_s, u"alternativasDialogo"_s}) {
            if (objeto.value(clave).isArray())
                elemento.insert(clave, objeto.value(clave));
        }
    }
    const QJsonArray marcas = marcasDesglose(nodo.hijo(u"ElementosDesglose"));
    if (!marcas.isEmpty())
        elemento.insert(u"elementosDesglose"_s, marcas);
    const QJsonArray notas = registros(nodo.hijo(u"Notas"), u"Nota", nota);
    if (!notas.isEmpty())
        elemento.insert(u"notas"_s, notas);
}

QString tipoDeLinea(const Nodo &nodo)
{
    const QString *tipo = nodo.atributo(u"tipo");
    // The nine line types; a short list, so a plain scan beats hashing the type of every line.
    return tipo && Renglon::tipos().contains(*tipo) ? *tipo : u"action"_s;
}

// The line of one "Elemento"; an id in the file is never read, every reading gives fresh ones.
QJsonObject elemento(const Nodo &nodo, const QString &id, const QString &tipo)
{
    const Nodo *textoHijo = nodo.hijo(u"Texto");
    QJsonObject elemento {
        {u"id"_s, id},
        {u"tipo"_s, tipo},
        {u"texto"_s, textoHijo ? recortadoConSaltos(textoHijo->texto()) : QString()},
    };
    const Nodo *html = nodo.hijo(u"Html");
    const QString textoHtml = html ? html->texto() : QString();
    if (!recortar(QStringView(textoHtml), esBlancoOSalto).isEmpty())
        elemento.insert(u"html"_s, textoHtml);
    leerAtributosElemento(nodo, tipo, elemento);
    leerDatosElemento(nodo, elemento);
    leerHijosElemento(nodo, elemento);
    return elemento;
}

void leerAutor(const Nodo &nodo, QJsonObject &registro)
{
    if (const std::optional<qint64> id = entero(nodo.atributo(u"autorId")))
        registro.insert(u"autorId"_s, *id);
    for (const QString &clave : {u"autorNombre"_s, u"fecha"_s}) {
        const QString *valor = nodo.atributo(clave);
        if (noVacio(valor))
            registro.insert(clave, *valor);
    }
}

QJsonObject hallazgo(const Nodo &nodo)
{
    QJsonObject hallazgo {
        {u"diagnosticoId"_s, entero(nodo.atributo(u"cvDiagnostico")).value_or(0)},
        {u"hallazgoId"_s, *nodo.atributo(u"cvHallazgo")},
        {u"tipo"_s, texto(nodo.atributo(u"cvTipo"), u"escena"_s)},
        {u"severidad"_s, texto(nodo.atributo(u"cvSeveridad"), u"media"_s)},
        {u"estado"_s, texto(nodo.atributo(u"cvEstado"), u"vigente"_s)},
    };
    const std::optional<qint64> temporada = entero(nodo.atributo(u"cvTemporada"));
    if (temporada && *temporada > 0)
        hallazgo.insert(u"temporadaId"_s, *temporada);
    return hallazgo;
}

std::optional<QJsonObject> respuesta(const Nodo &nodo)
{
    const QString *contenido = nodo.atributo(u"contenido");
    if (!noVacio(contenido))
        return std::nullopt;
    QJsonObject respuesta {
        {u"id"_s, idONuevo(nodo.atributo(u"id"))},
        {u"contenido"_s, *contenido},
    };
    leerAutor(nodo, respuesta);
    return respuesta;
}

// An arc names its scene by ordinal: numbers count by their integer part, true as 1, texts when
// they read as integers; anything else is 0 (no scene).
qint64 ordinal(const QJsonValue &valor)
{
    if (valor.isBool())
        return valor.toBool() ? 1 : 0;
    if (valor.isDouble()) {
        const double numero = std::trunc(valor.toDouble());
        return std::isfinite(numero) && std::fabs(numero) < 9e18 ? static_cast<qint64>(numero) : 0;
    }
    if (valor.isString())
        return Numeros::entero(valor.toString()).value_or(0);
    return 0;
}

std::optional<QString> escenaPorOrdinal(qint64 ordinal, const QStringList &escenas)
{
    if (ordinal < 1 || ordinal > escenas.size())
        return std::nullopt;
    return escenas.at(ordinal - 1);
}

} // namespace

std::optional<QJsonObject> nota(const Nodo &elemento)
{
    const QString *contenido = elemento.atributo(u"contenido");
    if (!noVacio(contenido))
        return std::nullopt;
    QJsonObject nota {
        {u"id"_s, idONuevo(elemento.atributo(u"id"))},
        {u"texto"_s, texto(elemento.atributo(u"texto"))},
        {u"contenido"_s, *contenido},
    };
    leerAutor(elemento, nota);
    if (noVacio(elemento.atributo(u"cvHallazgo")))
        nota.insert(u"corvalis"_s, hallazgo(elemento));
    QJsonArray respuestas;
    for (const Nodo *hijo : elemento.hijos(u"Respuesta")) {
        if (const std::optional<QJsonObject> leida = respuesta(*hijo))
            respuestas.append(*leida);
    }
    if (!respuestas.isEmpty())
        nota.insert(u"respuestas"_s, respuestas);
    const QString *resueltaEn = elemento.atributo(u"resueltaEn");
    const QString *resueltaPor = elemento.atributo(u"resueltaPorNombre");
    if (noVacio(resueltaEn) || noVacio(resueltaPor)) {
        nota.insert(u"resuelta"_s,
                    QJsonObject {
                        {u"porId"_s, entero(elemento.atributo(u"resueltaPorId")).value_or(0)},
                        {u"porNombre"_s, texto(resueltaPor)},
                        {u"fecha"_s, texto(resueltaEn)},
                    });
    }
    return nota;
}

namespace Contenido {

QJsonArray catalogo(const Nodo *lista)
{
    return registros(lista, u"Item", itemCatalogo);
}

QJsonArray lineas(const Nodo *lista, QStringList &escenas)
{
    QJsonArray contenido;
    if (!lista)
        return contenido;
    for (const Nodo *nodo : lista->hijos(u"Elemento")) {
        const QString id = idNuevo();
        const QString tipo = tipoDeLinea(*nodo);
        if (tipo == u"scene_heading")
            escenas.append(id);
        contenido.append(elemento(*nodo, id, tipo));
    }
    return contenido;
}

void traducirArcos(QJsonArray &catalogo, const QStringList &escenas)
{
    for (qsizetype i = 0; i < catalogo.size(); ++i) {
        QJsonObject item = catalogo.at(i).toObject();
        bool cambiado = false;
        for (auto it = item.begin(); it != item.end(); ++it) {
            if (!it.key().startsWith(u"arco_") || !it.value().isObject())
                continue;
            QJsonObject arco = it.value().toObject();
            const qint64 numero = ordinal(arco.value(u"escena"));
            arco.insert(u"escena"_s, escenaPorOrdinal(numero, escenas).value_or(QString()));
            it.value() = arco;
            cambiado = true;
        }
        if (cambiado)
            catalogo[i] = item;
    }
}

// Duplicates name their scene by ordinal too, so they still find it after the fresh line ids of
// a reading. An id that is not a number (an older file) is kept as it is.
void traducirDuplicados(QJsonObject &ajustes, const QStringList &escenas)
{
    const QJsonValue valor = ajustes.value(u"calendario_duplicados");
    if (!valor.isArray())
        return;
    QJsonArray duplicados = valor.toArray();
    for (qsizetype i = 0; i < duplicados.size(); ++i) {
        QJsonObject duplicado = duplicados.at(i).toObject();
        const QJsonValue escena = duplicado.value(u"escenaId");
        if (!duplicados.at(i).isObject() || !escena.isString())
            continue;
        const std::optional<qint64> numero = Numeros::entero(escena.toString());
        if (!numero)
            continue;
        const std::optional<QString> id = escenaPorOrdinal(*numero, escenas);
        duplicado.insert(u"escenaId"_s, id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null));
        duplicados[i] = duplicado;
    }
    ajustes.insert(u"calendario_duplicados"_s, duplicados);
}

} // namespace Contenido
} // namespace LectorGuion
