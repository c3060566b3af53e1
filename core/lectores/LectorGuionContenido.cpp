/*
 * Turns the elements of a parsed script into the JSON records of its lines, notes and breakdown
 * catalogue, then ties scene references to the ids given during this reading. A record is a
 * Registro filled in a fixed order: the element's own attributes first, then the free JSON data,
 * which may not take over the reader's keys, and for a line its child elements last. Lineas
 * collects the lines and keeps the id of each scene heading, so scene n sits at index n - 1. The
 * traducir functions look ordinals up in that list, so they must run after the last line is added.
 */
#include "lectores/LectorGuionContenido.h"

#include "comun/Blancos.h"
#include "comun/Numeros.h"
#include "lectores/LectorGuionRegistro.h"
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
    // Built on the first call and shared afterwards. The keys are spelled as in the record, not as
    // in the file: "numero_escena" here comes from the attribute "numeroEscena". A new field
    // filled by the attribute or child steps belongs in this set too.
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

// The same restriction for the free data of a catalogue item. It matters even when an attribute is
// empty and its field is left out: fusionar skips only keys already present, so without this set
// the data could supply an "actor" that the attribute did not give.
const QSet<QString> &clavesCatalogo()
{
    static const QSet<QString> conjunto {
        u"id"_s,       u"categoria"_s, u"nombre"_s, u"personajeId"_s,    u"actor"_s,
        u"telefono"_s, u"mail"_s,      u"agente"_s, u"telefonoAgente"_s, u"mailAgente"_s};
    return conjunto;
}

// Builds one catalogue item, or nothing when it has no id, since breakdown marks refer to items by
// that id. Category and name are written even when blank, while the contact fields appear only
// when they have a value.
std::optional<Registro> itemCatalogo(const Nodo &nodo)
{
    const QString *id = nodo.atributo(u"id");
    if (!noVacio(id))
        return std::nullopt;
    Registro item;
    item.insertar(u"id", *id);
    item.insertar(u"categoria", vista(nodo.atributo(u"categoria")));
    item.insertar(u"nombre", vista(nodo.atributo(u"nombre")));
    static constexpr QStringView contactos[]
        = {u"personajeId", u"actor",          u"telefono",  u"mail",
           u"agente",      u"telefonoAgente", u"mailAgente"};
    // Registro keeps a view of each key it writes as text, not a copy, so these keys must outlive
    // the record; literals do.
    for (const QStringView clave : contactos) {
        const QString *valor = nodo.atributo(clave);
        if (noVacio(valor))
            item.insertar(clave, *valor);
    }
    const QJsonObject datos = objetoJson(nodo.atributo(u"datos"));
    item.fusionar(camposSimples(datos, clavesCatalogo()));
    // Character arcs and relations are objects, so they are picked by prefix in a pass of their
    // own. A value under "arco_" or "rel_" that is not an object is not taken here. The scene
    // inside an arc is still an ordinal at this point; traducirArcos replaces it later.
    for (auto it = datos.begin(); it != datos.end(); ++it) {
        const bool arcoORelacion = it.key().startsWith(u"arco_") || it.key().startsWith(u"rel_");
        if (arcoORelacion && it.value().isObject())
            item.insertarValor(it.key(), it.value());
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
    // The count grows only for characters that are kept, so dropped ones do not use up the limit
    // of 40. The boundary finder returns -1 past the end, which stops the loop for shorter names.
    for (qsizetype fin = limites.toNextBoundary(); fin != -1 && cuenta < 40;
         inicio = fin, fin = limites.toNextBoundary()) {
        const QStringView caracter = QStringView(valor).sliced(inicio, fin - inicio);
        // The first code point decides for the whole cluster, so a letter keeps the combining
        // marks that follow it. For example, "Acto 1: B" becomes "Acto1B", as the spaces and the
        // colon fail the test.
        const char32_t primero = caracter.toUcs4().value(0);
        if (QChar::isLetter(primero) || QChar::isNumber(primero) || primero == U'_'
            || primero == U'-') {
            grupo += caracter;
            ++cuenta;
        }
    }
    return grupo;
}

// Builds the mark that links a piece of a line to a catalogue item. Without the item's id there is
// nothing to link to, so the mark is dropped; a missing id of its own is simply replaced by a new
// one.
std::optional<Registro> marcaDesglose(const Nodo &nodo)
{
    const QString *catalogoId = nodo.atributo(u"catalogoId");
    if (!noVacio(catalogoId))
        return std::nullopt;
    Registro marca;
    marca.insertar(u"id", idONuevo(nodo.atributo(u"id")));
    marca.insertar(u"catalogoId", *catalogoId);
    marca.insertar(u"categoria", vista(nodo.atributo(u"categoria")));
    marca.insertar(u"texto", vista(nodo.atributo(u"texto")));
    QStringList textos;
    for (const Nodo &pieza : nodo.elementos) {
        if (pieza.nombre == u"Texto")
            textos.append(pieza.texto());
    }
    // The list is written only when there is at least one "Texto" child; an empty child still adds
    // an empty string, so positions match the file.
    if (!textos.isEmpty())
        marca.insertar(u"textos", textos);
    return marca;
}

// Adds the author fields shared by notes and replies. An author id that does not read as an
// integer is left out rather than written as 0.
void leerAutor(const Nodo &nodo, Registro &registro)
{
    if (const std::optional<qint64> id = entero(nodo.atributo(u"autorId")))
        registro.insertar(u"autorId", *id);
    for (const QStringView clave : {u"autorNombre", u"fecha"}) {
        const QString *valor = nodo.atributo(clave);
        if (noVacio(valor))
            registro.insertar(clave, *valor);
    }
}

// The caller must have checked that "cvHallazgo" is present, because it is dereferenced here
// without a test; registroNota does so. The other fields fall back to defaults.
Registro hallazgo(const Nodo &nodo)
{
    Registro hallazgo;
    hallazgo.insertar(u"diagnosticoId", entero(nodo.atributo(u"cvDiagnostico")).value_or(0));
    hallazgo.insertar(u"hallazgoId", *nodo.atributo(u"cvHallazgo"));
    hallazgo.insertar(u"tipo", texto(nodo.atributo(u"cvTipo"), u"escena"_s));
    hallazgo.insertar(u"severidad", texto(nodo.atributo(u"cvSeveridad"), u"media"_s));
    hallazgo.insertar(u"estado", texto(nodo.atributo(u"cvEstado"), u"vigente"_s));
    const std::optional<qint64> temporada = entero(nodo.atributo(u"cvTemporada"));
    // Only a positive season id is written; zero, a negative number or unreadable text leaves the
    // field out.
    if (temporada && *temporada > 0)
        hallazgo.insertar(u"temporadaId", *temporada);
    return hallazgo;
}

std::optional<Registro> respuesta(const Nodo &nodo)
{
    const QString *contenido = nodo.atributo(u"contenido");
    if (!noVacio(contenido))
        return std::nullopt;
    Registro respuesta;
    respuesta.insertar(u"id", idONuevo(nodo.atributo(u"id")));
    respuesta.insertar(u"contenido", *contenido);
    leerAutor(nodo, respuesta);
    return respuesta;
}

// Builds a note with its finding, replies and resolution, or nothing when its content is empty.
// Both the notes of a line and the public nota function go through here, so they follow the same
// rules.
std::optional<Registro> registroNota(const Nodo &elemento)
{
    const QString *contenido = elemento.atributo(u"contenido");
    if (!noVacio(contenido))
        return std::nullopt;
    Registro nota;
    nota.insertar(u"id", idONuevo(elemento.atributo(u"id")));
    nota.insertar(u"texto", vista(elemento.atributo(u"texto")));
    nota.insertar(u"contenido", *contenido);
    leerAutor(elemento, nota);
    if (noVacio(elemento.atributo(u"cvHallazgo")))
        nota.insertar(u"corvalis", hallazgo(elemento));
    const QList<Registro> respuestas = registrosDe(&elemento, u"Respuesta", respuesta);
    if (!respuestas.isEmpty())
        nota.insertar(u"respuestas", respuestas);
    const QString *resueltaEn = elemento.atributo(u"resueltaEn");
    const QString *resueltaPor = elemento.atributo(u"resueltaPorNombre");
    // Either a date or a name is enough to count the note as resolved. The id alone is not, and
    // when it is missing or unreadable it is written as 0.
    if (noVacio(resueltaEn) || noVacio(resueltaPor)) {
        Registro resuelta;
        resuelta.insertar(u"porId", entero(elemento.atributo(u"resueltaPorId")).value_or(0));
        resuelta.insertar(u"porNombre", vista(resueltaPor));
        resuelta.insertar(u"fecha", vista(resueltaEn));
        nota.insertar(u"resuelta", resuelta);
    }
    return nota;
}

// Copies the attributes that have a meaning for the reader. Absent, empty or false ones leave no
// key, which keeps the record of a plain line small.
void leerAtributosElemento(const Nodo &nodo, const QString &tipo, Registro &elemento)
{
    const QString *numero = nodo.atributo(u"numeroEscena");
    if (noVacio(numero))
        elemento.insertar(u"numero_escena", *numero);
    if (bandera(nodo.atributo(u"omitida"), false))
        elemento.insertar(u"omitida", true);
    if (bandera(nodo.atributo(u"saltoPaginaForzado"), false))
        elemento.insertar(u"saltoPaginaForzado", true);
    const QString *grupoDual = nodo.atributo(u"grupoDialogoDual");
    const QString *ladoDual = nodo.atributo(u"ladoDialogoDual");
    // A dual dialogue needs both its group and its side; with only one of them neither is written.
    if (noVacio(grupoDual) && noVacio(ladoDual)) {
        elemento.insertar(u"grupoDialogoDual", *grupoDual);
        elemento.insertar(u"ladoDialogoDual", *ladoDual);
    }
    const QString *resumen = nodo.atributo(u"resumen");
    if (noVacio(resumen))
        elemento.insertar(u"resumen", *resumen);
    const QString *grupo = nodo.atributo(u"grupoEscenas");
    // Only scene headings can belong to a scene group, so the attribute is ignored on any other
    // type of line.
    if (tipo == u"scene_heading" && noVacio(grupo))
        elemento.insertar(u"grupoEscenas", grupoEscenas(*grupo));
    static constexpr QStringView referencias[]
        = {u"locacionCatalogoId", u"personalAdicionalCatalogoId", u"seguridadCatalogoId",
           u"fechaRodaje"};
    for (const QStringView clave : referencias) {
        const QString *valor = nodo.atributo(clave);
        if (noVacio(valor))
            elemento.insertar(clave, *valor);
    }
    if (const std::optional<qint64> orden = entero(nodo.atributo(u"ordenCalendario")))
        elemento.insertar(u"ordenCalendario", *orden);
}

// Simple values of the free data, then the object and list values the system itself keeps there
// (a suggestion's "propuesta", "propuestasNuevas"), which would otherwise be lost on a reopen.
void leerDatosElemento(const Nodo &nodo, Registro &elemento)
{
    const QString *texto = nodo.atributo(u"datos");
    if (!texto)
        return;
    const QJsonObject datos = objetoJson(texto);
    elemento.fusionar(camposSimples(datos, clavesElemento()));
    for (auto it = datos.begin(); it != datos.end(); ++it) {
        const bool compuesto = it.value().isObject() || it.value().isArray();
        // The check for an existing key is needed because insertarValor asserts that the key is
        // new, and because these values are put in after the written text is parsed, so a repeated
        // key would replace the earlier value.
        if (compuesto && claveAdmitida(it.key(), clavesElemento()) && !elemento.contiene(it.key()))
            elemento.insertarValor(it.key(), it.value());
    }
}

// Runs after the free data has been merged, so the keys written here must stay in clavesElemento;
// otherwise the data could have set them already and the insertion would meet a duplicate.
void leerHijosElemento(const Nodo &nodo, Registro &elemento)
{
    if (const Nodo *alternativas = nodo.hijo(u"Alternativas")) {
        // The alternatives are stored as a JSON object in the element's text. Each of the two keys
        // is taken only when it holds an array, independently of the other.
        const QString texto = alternativas->texto();
        const QJsonObject objeto = objetoJson(&texto);
        for (const QString &clave : {u"alternativas"_s, u"alternativasDialogo"_s}) {
            if (objeto.value(clave).isArray())
                elemento.insertarValor(clave, objeto.value(clave));
        }
    }
    const QList<Registro> marcas
        = registrosDe(nodo.hijo(u"ElementosDesglose"), u"Item", marcaDesglose);
    if (!marcas.isEmpty())
        elemento.insertar(u"elementosDesglose", marcas);
    const QList<Registro> notas = registrosDe(nodo.hijo(u"Notas"), u"Nota", registroNota);
    if (!notas.isEmpty())
        elemento.insertar(u"notas", notas);
}

// A missing or unknown type becomes "action", so such a line is kept but never counts as a scene.
QString tipoDeLinea(const Nodo &nodo)
{
    const QString *tipo = nodo.atributo(u"tipo");
    // The nine line types; a short list, so a plain scan beats hashing the type of every line.
    return tipo && Renglon::tipos().contains(*tipo) ? *tipo : u"action"_s;
}

// The line of one "Elemento"; an id in the file is never read, every reading gives fresh ones.
void leerElemento(const Nodo &nodo, const QString &id, const QString &tipo, Registro &elemento)
{
    elemento.insertar(u"id", id);
    elemento.insertar(u"tipo", tipo);
    const Nodo *textoHijo = nodo.hijo(u"Texto");
    const QString texto = textoHijo ? textoHijo->texto() : QString();
    // An action keeps the indentation it opens with, and a line the spaces it ends with: the
    // writer typed them, and the runs of "Html" count them. The blanks around any other text, and
    // those beside a line break, are the file's own layout. A cue is a name, trimmed whole as the
    // Fountain reader trims it, so that a script has one character whichever format it came in.
    const bool conSangria = tipo == u"action" && !Blancos::sangria(texto).isEmpty();
    // This is a view into texto, not a copy. The offset computed below relies on both sharing the
    // same buffer, so texto must not change in between.
    const QStringView recortado
        = conSangria ? Blancos::recortarFin(texto) : recortar(texto, esBlancoOSalto);
    // For a dialogue "\n  Hola  ", trimming leaves "Hola" at offset 3, and slicing the full text
    // from 3 gives "Hola  ". A cue "ANA  " stays "ANA".
    const bool conFinales = tipo != u"character" && !Blancos::espaciosFinales(texto).isEmpty();
    // Those spaces follow the last character at once: the text then runs on to its end.
    elemento.insertar(u"texto",
                      conFinales ? QStringView(texto).sliced(recortado.data() - texto.data())
                                 : recortado);
    if (const Nodo *html = nodo.hijo(u"Html")) {
        const QString textoHtml = html->texto();
        // Trimming only decides whether there is anything to keep; the markup itself is stored
        // untouched.
        if (!recortar(textoHtml, esBlancoOSalto).isEmpty())
            elemento.insertar(u"html", textoHtml);
    }
    leerAtributosElemento(nodo, tipo, elemento);
    leerDatosElemento(nodo, elemento);
    leerHijosElemento(nodo, elemento);
}

// An arc names its scene by ordinal: numbers count by their integer part, true as 1, texts when
// they read as integers; anything else is 0 (no scene).
qint64 ordinal(const QJsonValue &valor)
{
    if (valor.isBool())
        return valor.toBool() ? 1 : 0;
    if (valor.isDouble()) {
        const double numero = std::trunc(valor.toDouble());
        // The limit lies just under the largest qint64, about 9.22e18, because converting a double
        // outside that range is undefined. So 2.9 gives 2, while 1e19 gives 0.
        return std::isfinite(numero) && std::fabs(numero) < 9e18 ? static_cast<qint64>(numero) : 0;
    }
    if (valor.isString())
        return Numeros::entero(valor.toString()).value_or(0);
    return 0;
}

// Ordinals start at 1: with two scenes, 2 gives the second id, and 0 or 3 gives nothing. Each
// caller chooses what to write in that case.
std::optional<QString> escenaPorOrdinal(qint64 ordinal, const QStringList &escenas)
{
    if (ordinal < 1 || ordinal > escenas.size())
        return std::nullopt;
    return escenas.at(ordinal - 1);
}

} // namespace

std::optional<QJsonObject> nota(const Nodo &elemento)
{
    const std::optional<Registro> registro = registroNota(elemento);
    return registro ? std::optional(registro->objeto()) : std::nullopt;
}

namespace Contenido {

QJsonArray catalogo(const Nodo *lista)
{
    return registros(lista, u"Item", itemCatalogo);
}

// The id is made here so that the same one goes into the line and, for a heading, into the scene
// list. Elements must arrive in script order, since the position in that list is the scene's
// ordinal.
void Lineas::agregar(const Nodo &elemento)
{
    const QString id = idNuevo();
    const QString tipo = tipoDeLinea(elemento);
    if (tipo == u"scene_heading")
        idsEscenas.append(id);
    // Clears the fields of the previous line but not the scene list; a leftover key would break
    // the rule that each key is inserted once.
    linea.vaciar();
    leerElemento(elemento, id, tipo, linea);
    lista.agregar(linea);
}

// Parses all the text gathered so far on each call, so it is best called once, after the last
// line.
QJsonArray Lineas::arreglo() const
{
    return lista.arreglo();
}

// Must run once per reading: it treats whatever "escena" holds as an ordinal, so a second pass
// would misread the ids just written. An arc without a valid scene gets an empty string.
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
        // The item is a copy, so changes reach the catalogue only through this assignment, and
        // items without arcs are left as they were.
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
        // Entries that are not objects, or whose scene is not a string, stay in the list
        // unchanged.
        if (!duplicados.at(i).isObject() || !escena.isString())
            continue;
        const std::optional<qint64> numero = Numeros::entero(escena.toString());
        if (!numero)
            continue;
        const std::optional<QString> id = escenaPorOrdinal(*numero, escenas);
        // A number with no matching scene becomes null, unlike in the arcs. With three scenes, "2"
        // becomes the second id and "9" becomes null.
        duplicado.insert(u"escenaId"_s, id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null));
        duplicados[i] = duplicado;
    }
    // The array edited above is a copy, so it has to be stored back over the old value.
    ajustes.insert(u"calendario_duplicados"_s, duplicados);
}

} // namespace Contenido
} // namespace LectorGuion
