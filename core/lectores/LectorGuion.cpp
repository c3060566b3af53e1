/*
 * Turns the XML bytes of a .guion script into one JSON object holding its title data, settings,
 * lines and breakdown catalogue. leer drives the work: leerArbol checks the bytes and lets
 * ConstructorArbol build a Nodo tree, while the script's lines go straight to a Contenido::Lineas
 * that leer owns. The settings and the catalogue are then read from that tree by element and
 * attribute name. The scenes gathered with the lines are needed last, to translate the catalogue
 * and the settings, so the parse has to be finished before either step. Structural errors end in a
 * thrown ErrorFormato, whereas absent or unusable values mostly fall back to a default or leave
 * their key out.
 */
#include "lectores/LectorGuion.h"

#include "comun/Grafemas.h"
#include "comun/Numeros.h"
#include "lectores/LectorGuionContenido.h"
#include "lectores/LectorGuionRegistro.h"
#include "lectores/LectorGuionValores.h"
#include "lectores/Xml.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <cstring>
#include <initializer_list>

using namespace Qt::StringLiterals;
using namespace LectorGuion::Valores;

namespace LectorGuion {
namespace {

// Being noreturn, it can end a failed check without the caller having to return a value after it.
[[noreturn]] void rechazar()
{
    throw ErrorFormato(QCoreApplication::translate(
        "LectorGuion", "El archivo no tiene una estructura .guion válida."));
}

// Elements nested deeper than this are never read by name, only their text counts. Keeping them
// as nodes would let a hostile file nest deep enough to exhaust the stack when the tree is freed.
constexpr std::size_t profundidadMaxima = 16;

// Whether one of the "<!" markers occurs in the bytes in any letter case. The XML parser only
// knows the ASCII spellings, so folding ASCII letters is enough.
bool contieneMarca(QByteArrayView datos, std::initializer_list<QByteArrayView> marcas)
{
    // With fewer than two bytes there is no room for "<!", and the loop below could not form p + 2
    // within the buffer.
    if (datos.size() < 2)
        return false;
    const char *inicio = datos.data();
    const char *fin = inicio + datos.size();
    for (const char *p = inicio; p + 2 <= fin; ++p) {
        // Jumps straight to the next "<", and the loop's ++p then steps past it. In "<<!ENTITY"
        // the first "<" is followed by another "<", so the search moves on one byte and matches at
        // the second.
        p = static_cast<const char *>(std::memchr(p, '<', fin - p));
        if (!p || p + 2 > fin)
            return false;
        if (p[1] != '!')
            continue;
        for (const QByteArrayView marca : marcas) {
            // A marker cut short by the end of the data does not count; the length test also keeps
            // the comparison inside the buffer.
            if (p + marca.size() <= fin
                && QByteArrayView(p, marca.size()).compare(marca, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// Builds the element tree from the parser's walk.
//
// With `lineas`, each "Elemento" of the root's first "Contenido" goes to the lines as soon as it
// closes and leaves the tree: a script's lines are read one small subtree at a time instead of
// being held all at once.
class ConstructorArbol : public Xml::Receptor
{
public:
    // A null `lineas` turns the streaming off and keeps the whole tree. The pointer is not owned
    // and must stay valid for the whole parse.
    explicit ConstructorArbol(Contenido::Lineas *lineas = nullptr)
        : lineas(lineas)
    { }

    void abrir(QByteArrayView nombre, QList<Xml::Atributo> &atributos) override
    {
        // Once an element is skipped, everything inside it is skipped too, and the counter pairs
        // each opening with its closing. With 16 elements open, a 17th makes omitidos 1 and its
        // child makes it 2; two closings bring it back to 0 with abiertos untouched.
        if (!abiertos.empty() && (omitidos > 0 || abiertos.size() >= profundidadMaxima)) {
            ++omitidos;
            return;
        }
        // Adding a child may move its earlier siblings in memory. That is harmless to abiertos,
        // because those siblings are already closed and only the path from the root to the
        // innermost element is held there.
        Nodo *nodo = abiertos.empty() ? &documento : &abiertos.back()->elementos.emplace_back();
        raizVista = true;
        nodo->nombre = nombres.compartido(nombre);
        if (!atributos.isEmpty())
            nodo->atributos.reserve(atributos.size());
        // The values are moved out of the parser's list, so the caller must not read them
        // afterwards.
        for (Xml::Atributo &atributo : atributos)
            nodo->atributos.append(
                {nombres.compartido(atributo.nombre), std::move(atributo.valor)});
        abiertos.push_back(nodo);
        // Two open elements mean a direct child of the root. A "Contenido" nested deeper, or a
        // second one beside the first, stays in the tree as an ordinary node.
        if (lineas && !contenidoVisto && abiertos.size() == 2 && nodo->nombre == u"Contenido") {
            contenidoVisto = true;
            contenido = nodo;
        }
    }

    void cerrar() override
    {
        // Skipped elements are always the innermost ones, so they have to be used up before a real
        // node is taken off the path.
        if (omitidos > 0) {
            --omitidos;
            return;
        }
        if (abiertos.empty())
            return;
        Nodo *cerrado = abiertos.back();
        abiertos.pop_back();
        // The pointer is dropped as soon as the element closes: later children of the root may
        // move the node and leave the address stale.
        if (cerrado == contenido) {
            contenido = nullptr;
        } else if (contenido && !abiertos.empty() && abiertos.back() == contenido
                   && cerrado->nombre == u"Elemento") {
            // The line has to be handed over before pop_back, which destroys the node that
            // `cerrado` points to. Children with another name stay in the tree.
            lineas->agregar(*cerrado);
            // Just closed, so it is the last child.
            contenido->elementos.pop_back();
        }
    }

    // Text that follows text (a CDATA section after plain text, say) joins the piece before it.
    void texto(QStringView texto) override
    {
        // Text directly inside a "Contenido" whose lines leave the tree is never read, and its
        // place among the children would no longer hold.
        if (abiertos.empty() || (contenido && abiertos.back() == contenido))
            return;
        // Each piece is stored with the number of children that precede it. "a<b/>c" gives (0,
        // "a") and (1, "c"), from which Nodo::texto restores the order. Text inside skipped
        // elements lands here as well, in the deepest node that was kept.
        Nodo &nodo = *abiertos.back();
        const auto antes = static_cast<qsizetype>(nodo.elementos.size());
        if (!nodo.trozos.isEmpty() && nodo.trozos.last().first == antes)
            nodo.trozos.last().second += texto;
        else
            nodo.trozos.append({antes, texto.toString()});
    }

    bool tieneRaiz() const { return raizVista; }
    // Moves the tree out, so it is meant to be called once, after the parse has ended; the
    // pointers kept for the walk must not be used after it.
    Nodo tomar() { return std::move(documento); }

private:
    Nodo documento;
    // The path from the root to the innermost kept element. The pointers own nothing, and the
    // first one refers to `documento` in this same object, so the builder must not be copied or
    // moved during a parse.
    std::vector<Nodo *> abiertos;
    // How many elements are open at this moment below the depth limit.
    std::size_t omitidos = 0;
    bool raizVista = false;
    Xml::Nombres nombres;
    Contenido::Lineas *lineas;
    bool contenidoVisto = false;
    // The "Contenido" whose lines leave the tree, while it is open.
    Nodo *contenido = nullptr;
};

// The result is a view into `datos`, which must outlive it. Only one mark, three bytes long, is
// taken off.
QByteArrayView sinMarcaDeOrden(const QByteArray &datos)
{
    QByteArrayView vista(datos);
    return vista.startsWith("\xEF\xBB\xBF") ? vista.sliced(3) : vista;
}

QJsonArray idiomas(const QString *valor)
{
    QJsonArray lista;
    if (!valor)
        return lista;
    // Pieces left empty are dropped, so "es,,en" gives two entries; order and repeats are kept.
    for (const QStringView pieza : QStringView(*valor).split(u',')) {
        const QString idioma = recortado(pieza);
        if (!idioma.isEmpty())
            lista.append(idioma);
    }
    return lista;
}

// Either node may be null when the file lacks its element. Every key here is written whatever the
// file holds, except ortografia_idiomas, which is left out when the list is empty.
void leerAjustesFijos(const Nodo *config, const Nodo *portada, QJsonObject &ajustes)
{
    const auto de = [config](QStringView nombre) {
        return atributo(config, nombre);
    };
    ajustes.insert(u"mostrar_numero_escena"_s, bandera(de(u"mostrarNumeroEscena"), false));
    ajustes.insert(u"posicion_numero_escena"_s, noVacioO(de(u"posicionNumeroEscena"), u"ambos"_s));
    ajustes.insert(u"modo_numeracion_escena"_s,
                   noVacioO(de(u"modoNumeracionEscena"), u"intermedias"_s));
    ajustes.insert(u"mostrar_numero_pagina"_s, bandera(de(u"mostrarNumeroPagina"), true));
    ajustes.insert(u"marca_agua_activa"_s, bandera(de(u"marcaAguaActiva"), false));
    ajustes.insert(u"marca_agua_texto"_s, texto(de(u"marcaAguaTexto")));
    ajustes.insert(u"continuacion_mas_activa"_s, bandera(de(u"continuacionMasActiva"), true));
    // Only an absent attribute brings in the default. One that is present but empty is kept, so a
    // writer can have no text there.
    const QString *mas = de(u"continuacionMasTexto");
    ajustes.insert(u"continuacion_mas_texto"_s, mas ? Grafemas::primeros(*mas, 30) : u"(MORE)"_s);
    ajustes.insert(u"continuacion_contd_activa"_s, bandera(de(u"continuacionContdActiva"), true));
    const QString *contd = de(u"continuacionContdTexto");
    ajustes.insert(u"continuacion_contd_texto"_s,
                   contd ? Grafemas::primeros(*contd, 30) : u"(CONT'D)"_s);
    const QJsonArray listaIdiomas = idiomas(de(u"ortografiaIdiomas"));
    if (!listaIdiomas.isEmpty())
        ajustes.insert(u"ortografia_idiomas"_s, listaIdiomas);
    // The match is exact: "Portrait", an empty value and a missing attribute all give landscape.
    const QString orientacion = texto(de(u"dayOutOfDaysOrientacionPdf"));
    ajustes.insert(u"day_out_of_days_orientacion_pdf"_s,
                   orientacion == u"portrait" ? orientacion : u"landscape"_s);
    ajustes.insert(u"portada_alineacion"_s,
                   noVacioO(atributo(portada, u"alineacion"), u"center"_s));
    ajustes.insert(u"portada_nota"_s, texto(atributo(portada, u"nota")));
    ajustes.insert(u"portada_contacto"_s, texto(atributo(portada, u"contacto")));
    ajustes.insert(u"portada_html"_s, portada ? portada->texto() : QString());
}

void leerAjustesJson(const Nodo *config, QJsonObject &ajustes)
{
    static const std::pair<QString, QString> valores[] = {
        {u"colores_tipo_escena"_s, u"coloresTipoEscena"_s},
        {u"colores_desglose"_s, u"coloresDesglose"_s},
        {u"day_out_of_days_abreviaturas"_s, u"dayOutOfDaysAbreviaturas"_s},
        {u"grupos_escenas"_s, u"gruposEscenas"_s},
        {u"personajes"_s, u"personajes"_s},
    };
    // An attribute that yields no JSON value leaves its key out instead of storing a null or a
    // default.
    for (const auto &[clave, nombre] : valores) {
        if (const std::optional<QJsonValue> valor = json(atributo(config, nombre)))
            ajustes.insert(clave, *valor);
    }

    // One attribute feeds up to three settings. If it is missing or is not an object, none of the
    // three is written.
    const std::optional<QJsonValue> encabezados = json(atributo(config, u"encabezadosPagina"));
    if (!encabezados || !encabezados->isObject())
        return;
    const QJsonObject objeto = encabezados->toObject();
    if (objeto.contains(u"encabezado"))
        ajustes.insert(u"encabezado"_s, objeto.value(u"encabezado"));
    if (objeto.contains(u"pie"))
        ajustes.insert(u"pie"_s, objeto.value(u"pie"));
    // Within a valid object this setting is always written: a missing or non-boolean value counts
    // as true.
    const QJsonValue sinPrimera = objeto.value(u"sinPrimeraPagina");
    ajustes.insert(u"encabezado_sin_primera_pagina"_s, sinPrimera.isBool() ? sinPrimera : true);
}

QJsonObject leerConfiguracion(const Nodo &documento)
{
    const Nodo *config = documento.hijo(u"Configuracion");
    QJsonObject ajustes;
    leerAjustesFijos(config, documento.hijo(u"Portada"), ajustes);
    leerAjustesJson(config, ajustes);

    const QString *estructura = atributo(documento.hijo(u"EstructuraNarrativa"), u"clave");
    // "personalizada" is not stored, so a custom structure and an absent one look the same in the
    // settings.
    if (noVacio(estructura) && *estructura != u"personalizada")
        ajustes.insert(u"estructura_narrativa"_s, *estructura);
    if (const Nodo *calendario = documento.hijo(u"Calendario"))
        leerCalendario(*calendario, ajustes);
    const Nodo *extras = documento.hijo(u"DayOutOfDaysExtras");
    if (const std::optional<QJsonValue> valor = json(atributo(extras, u"datos")))
        ajustes.insert(u"day_out_of_days_extras"_s, *valor);

    // Settings that have no attribute of their own travel in one JSON object; what the
    // attributes above gave always wins over it.
    fusionar(ajustes, objetoJson(atributo(config, u"datos")));
    return ajustes;
}

// Keeps whole numbers from 0 to 6 in the order written, repeats included: "6,0,7" gives [6, 0]. A
// missing attribute gives an empty list.
QJsonArray diasLibres(const QString *valor)
{
    QJsonArray dias;
    if (!valor)
        return dias;
    for (const QStringView pieza : QStringView(*valor).split(u',', Qt::SkipEmptyParts)) {
        const std::optional<qint64> dia = Numeros::entero(pieza);
        if (dia && *dia >= 0 && *dia <= 6)
            dias.append(*dia);
    }
    return dias;
}

QJsonObject diasEspeciales(const Nodo *lista)
{
    QJsonObject dias;
    if (!lista)
        return dias;
    for (const Nodo *dia : lista->hijos(u"Dia")) {
        const QString *fecha = dia->atributo(u"fecha");
        const QString *tipo = dia->atributo(u"tipo");
        // A day with any other type is ignored. The date is the key, so when two entries share a
        // date the later one replaces the earlier.
        if (fecha && tipo && (*tipo == u"feriado" || *tipo == u"viaje" || *tipo == u"libre"))
            dias.insert(*fecha, *tipo);
    }
    return dias;
}

// The key is written in both cases: an absent value becomes a JSON null, while an empty string
// stays an empty string.
void insertarTextoONulo(Registro &registro, QStringView clave, const QString *valor)
{
    if (valor)
        registro.insertar(clave, *valor);
    else
        registro.insertar(clave, nullptr);
}

// A banner without an id or without text gives no record at all; the remaining attributes are
// optional.
std::optional<Registro> banner(const Nodo &nodo)
{
    const QString *id = nodo.atributo(u"id");
    const QString *textoBanner = nodo.atributo(u"texto");
    if (!noVacio(id) || !noVacio(textoBanner))
        return std::nullopt;
    Registro banner;
    banner.insertar(u"id", *id);
    banner.insertar(u"texto", *textoBanner);
    banner.insertar(u"tiempoEstimado", vista(nodo.atributo(u"tiempoEstimado")));
    banner.insertar(u"color", texto(nodo.atributo(u"color"), u"#8b5e3c"_s));
    insertarTextoONulo(banner, u"fecha", nodo.atributo(u"fecha"));
    banner.insertar(u"orden", entero(nodo.atributo(u"orden")).value_or(0));
    // These two flags are written only when true, so a reader must take a missing key as false.
    if (bandera(nodo.atributo(u"comida"), false))
        banner.insertar(u"comida", true);
    if (bandera(nodo.atributo(u"diaRodaje"), false))
        banner.insertar(u"diaRodaje", true);
    banner.fusionar(objetoJson(nodo.atributo(u"datos")));
    return banner;
}

std::optional<Registro> duplicado(const Nodo &nodo)
{
    const QString *id = nodo.atributo(u"id");
    if (!noVacio(id))
        return std::nullopt;
    const QString *escena = nodo.atributo(u"escenaId");
    Registro duplicado;
    duplicado.insertar(u"id", *id);
    // An empty scene id is turned into null, unlike the date below, where an empty string is kept.
    insertarTextoONulo(duplicado, u"escenaId", noVacio(escena) ? escena : nullptr);
    duplicado.insertar(u"sufijo", vista(nodo.atributo(u"sufijo")));
    insertarTextoONulo(duplicado, u"fecha", nodo.atributo(u"fecha"));
    duplicado.insertar(u"orden", entero(nodo.atributo(u"orden")).value_or(0));
    duplicado.fusionar(objetoJson(nodo.atributo(u"datos")));
    return duplicado;
}

Nodo leerArbol(const QByteArray &datos, Contenido::Lineas *lineas)
{
    const QByteArrayView sinMarca = sinMarcaDeOrden(datos);
    // The check comes before the parser sees a single byte, and both entry points, raiz and leer,
    // pass through it.
    if (!seguro(sinMarca))
        rechazar();
    // The parser reads the checked bytes as UTF-8 whatever an encoding declaration in the file
    // says. Names are taken as written ("x:Guion" is not "Guion").
    ConstructorArbol arbol(lineas);
    // The root test covers a walk that ends without error but never opened an element.
    if (!Xml::recorrer(sinMarca.toByteArray(), arbol) || !arbol.tieneRaiz())
        rechazar();
    return arbol.tomar();
}

} // namespace

// Null means absent, which callers tell apart from an empty value. The pointer refers to the
// node's own storage and lasts only while the node stays alive and unchanged.
const QString *Nodo::atributo(QStringView nombreAtributo) const
{
    for (const auto &[nombre, valor] : atributos) {
        if (nombre == nombreAtributo)
            return &valor;
    }
    return nullptr;
}

// Joins the text of the node and its descendants in document order. For "a<b>x</b>c" the pieces
// are (0, "a") and (1, "c"): "a" goes first, then the one child before the second piece gives "x",
// then "c", making "axc".
QString Nodo::texto() const
{
    if (elementos.empty() && trozos.size() == 1)
        return trozos.first().second;
    QString contenido;
    qsizetype siguiente = 0;
    const auto hijosHasta = [&](qsizetype limite) {
        for (; siguiente < limite; ++siguiente)
            contenido += elementos[siguiente].texto();
    };
    for (const auto &[antes, trozo] : trozos) {
        hijosHasta(antes);
        contenido += trozo;
    }
    // Children after the last piece of text, or all of them when the node has no text of its own.
    hijosHasta(static_cast<qsizetype>(elementos.size()));
    return contenido;
}

// Looks at direct children only and gives the first match, or null. Like the pointers from hijos,
// it is valid only while this node's children are not changed.
const Nodo *Nodo::hijo(QStringView nombreHijo) const
{
    for (const Nodo &elemento : elementos) {
        if (elemento.nombre == nombreHijo)
            return &elemento;
    }
    return nullptr;
}

QList<const Nodo *> Nodo::hijos(QStringView nombreHijo) const
{
    QList<const Nodo *> encontrados;
    for (const Nodo &elemento : elementos) {
        if (elemento.nombre == nombreHijo)
            encontrados.append(&elemento);
    }
    return encontrados;
}

bool seguro(QByteArrayView datos)
{
    // An empty view may hold no buffer at all, which memchr must not be given.
    if (datos.isEmpty())
        return true;
    // The markers are sought in the raw bytes, so one inside a comment or a CDATA section also
    // makes this false, while an escaped "&lt;!DOCTYPE" passes.
    return !std::memchr(datos.data(), 0, datos.size()) && datos.isValidUtf8()
        && !contieneMarca(datos, {"<!doctype", "<!entity"});
}

// Keeps every line in the tree and accepts any root name; checking the name is left to the caller.
Nodo raiz(const QByteArray &datos)
{
    return leerArbol(datos, nullptr);
}

QJsonObject leer(const QByteArray &datos)
{
    Contenido::Lineas lineas;
    const Nodo documento = leerArbol(datos, &lineas);
    // The comparison is case-sensitive, so a root called "guion" is rejected.
    if (documento.nombre != u"Guion")
        rechazar();

    const Nodo *metadatos = documento.hijo(u"Metadatos");
    const auto metadato = [metadatos](QStringView nombre) {
        return atributo(metadatos, nombre);
    };
    const std::optional<qint64> duracion = entero(metadato(u"duracionObjetivo"));

    QJsonObject ajustes = leerConfiguracion(documento);
    QJsonArray catalogo = Contenido::catalogo(documento.hijo(u"CatalogoDesglose"));
    const QJsonArray contenido = lineas.arreglo();
    // Both translations use the scenes collected during the parse and work on catalogo and ajustes
    // directly. They must run before `guion` is built, since it takes its own copies of the two.
    Contenido::traducirArcos(catalogo, lineas.escenas());
    Contenido::traducirDuplicados(ajustes, lineas.escenas());

    QJsonObject guion {
        {u"titulo"_s, Grafemas::primeros(recortado(texto(metadato(u"titulo"))), 255)},
        {u"rol"_s, u"propietario"_s},
        {u"tieneDocumento"_s, false},
        {u"autor"_s, Grafemas::primeros(recortado(texto(metadato(u"autor"))), 255)},
        {u"numeroTratamiento"_s,
         Grafemas::primeros(recortado(texto(metadato(u"numeroTratamiento"))), 50)},
        {u"configuracion"_s, ajustes},
        {u"contenido"_s, contenido},
        {u"catalogo"_s, catalogo},
    };
    // A target length outside 1 to 600 is dropped, not clamped: 0 and 601 both leave the key out.
    if (duracion && *duracion >= 1 && *duracion <= 600)
        guion.insert(u"duracionMinutos"_s, *duracion);
    for (const auto &[clave, nombre] : {std::pair {u"formato"_s, u"formato"_s},
                                        std::pair {u"tipoProyecto"_s, u"tipoProyecto"_s}}) {
        const QString *valor = metadato(nombre);
        if (noVacio(valor))
            guion.insert(clave, *valor);
    }
    return guion;
}

// Dates and numbers are written only when usable, but the last four keys are always set, even if
// empty. Values already in `configuracion` under the same keys are replaced.
void leerCalendario(const Nodo &calendario, QJsonObject &configuracion)
{
    static const std::pair<QString, QString> fechas[] = {
        {u"calendario_fecha_inicio_prep"_s, u"fechaInicioPrep"_s},
        {u"calendario_fecha_inicio_prod"_s, u"fechaInicioProd"_s},
        {u"calendario_fecha_fin_post"_s, u"fechaFinPost"_s},
        {u"calendario_fecha_fin_rodaje"_s, u"fechaFinRodaje"_s},
    };
    static const std::pair<QString, QString> numeros[] = {
        {u"calendario_jornada_horas"_s, u"jornadaHoras"_s},
        {u"calendario_comida_minutos"_s, u"comidaMinutos"_s},
        {u"calendario_meta_octavos"_s, u"metaOctavos"_s},
    };
    for (const auto &[clave, nombre] : fechas) {
        const QString *valor = calendario.atributo(nombre);
        if (noVacio(valor))
            configuracion.insert(clave, *valor);
    }
    for (const auto &[clave, nombre] : numeros) {
        const QString *valor = calendario.atributo(nombre);
        if (const std::optional<double> numero = valor ? Numeros::decimal(*valor) : std::nullopt)
            configuracion.insert(clave, *numero);
    }
    configuracion.insert(u"calendario_dias_libres_semana"_s,
                         diasLibres(calendario.atributo(u"diasLibresSemana")));
    configuracion.insert(u"calendario_dias_especiales"_s,
                         diasEspeciales(calendario.hijo(u"DiasEspeciales")));
    configuracion.insert(u"calendario_banners"_s,
                         registros(calendario.hijo(u"Banners"), u"Banner", banner));
    configuracion.insert(u"calendario_duplicados"_s,
                         registros(calendario.hijo(u"Duplicados"), u"Duplicado", duplicado));
}

// Has the same basic keys as the result of leer, but with empty settings, not the defaults filled
// in there. The content starts with one blank scene heading, given a new id on each call, so the
// script is not without lines.
QJsonObject vacio(const QString &titulo)
{
    return QJsonObject {
        {u"titulo"_s, titulo},
        {u"rol"_s, u"propietario"_s},
        {u"tieneDocumento"_s, false},
        {u"autor"_s, QString()},
        {u"numeroTratamiento"_s, QString()},
        {u"configuracion"_s, QJsonObject()},
        {u"contenido"_s,
         QJsonArray {QJsonObject {
             {u"id"_s, idNuevo()}, {u"tipo"_s, u"scene_heading"_s}, {u"texto"_s, QString()}}}},
        {u"catalogo"_s, QJsonArray()},
    };
}

} // namespace LectorGuion
