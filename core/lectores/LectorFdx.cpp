#include "LectorFdx.h"

#include "comun/Blancos.h"
#include "comun/Grafemas.h"
#include "lectores/ErrorFormato.h"
#include "lectores/LectorGuionRegistro.h"
#include "lectores/Php.h"
#include "lectores/Xml.h"

#include <QHash>
#include <QRandomGenerator>

#include <optional>
#include <vector>

namespace {

const QString descripcionError = QStringLiteral("El archivo no tiene una estructura .fdx válida.");

[[noreturn]] void fallar()
{
    throw ErrorFormato(descripcionError);
}

// One XML element. The whole document lives in one flat list, children by index, so that a
// deeply nested file can neither overflow the stack while it is built nor when it is freed. An
// element takes a few words of its own: names are shared, children are linked rather than
// listed, and only what the element holds (attributes, text) takes more.
struct Nodo
{
    QString nombre;
    QList<std::pair<QString, QString>> atributos;
    // Character data and CDATA directly inside the element, white space included.
    QString texto;
    qsizetype primerHijo = -1;
    qsizetype ultimoHijo = -1;
    qsizetype siguiente = -1;

    QString atributo(QStringView clave, const QString &siFalta = {}) const
    {
        for (const auto &[nombreAtributo, valor] : atributos) {
            if (nombreAtributo == clave)
                return valor;
        }
        return siFalta;
    }
};

class Arbol
{
public:
    explicit Arbol(std::vector<Nodo> nodos)
        : m_nodos(std::move(nodos))
    { }

    const Nodo &raiz() const { return m_nodos.front(); }

    const Nodo *hijo(const Nodo &padre, QStringView nombre) const
    {
        for (qsizetype indice = padre.primerHijo; indice >= 0; indice = m_nodos[indice].siguiente) {
            if (m_nodos[indice].nombre == nombre)
                return &m_nodos[indice];
        }
        return nullptr;
    }

    QList<const Nodo *> hijos(const Nodo &padre, QStringView nombre) const
    {
        QList<const Nodo *> encontrados;
        for (qsizetype indice = padre.primerHijo; indice >= 0; indice = m_nodos[indice].siguiente) {
            if (m_nodos[indice].nombre == nombre)
                encontrados.append(&m_nodos[indice]);
        }
        return encontrados;
    }

private:
    std::vector<Nodo> m_nodos;
};

void rechazarDoctypeAlInicio(const QByteArray &bytes)
{
    const QString inicio = QString::fromUtf8(bytes.first(std::min<qsizetype>(bytes.size(), 4096)));
    if (inicio.contains(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive))
        fallar();
}

class ConstructorArbol : public Xml::Receptor
{
public:
    void abrir(QByteArrayView nombre, QList<Xml::Atributo> &atributos) override
    {
        Nodo nodo;
        nodo.nombre = m_nombres.compartido(nombre);
        if (!atributos.isEmpty())
            nodo.atributos.reserve(atributos.size());
        for (Xml::Atributo &atributo : atributos)
            nodo.atributos.append(
                {m_nombres.compartido(atributo.nombre), std::move(atributo.valor)});
        const qsizetype indice = qsizetype(m_nodos.size());
        if (!m_pila.empty()) {
            Nodo &padre = m_nodos[m_pila.back()];
            if (padre.ultimoHijo >= 0)
                m_nodos[padre.ultimoHijo].siguiente = indice;
            else
                padre.primerHijo = indice;
            padre.ultimoHijo = indice;
        }
        m_nodos.push_back(std::move(nodo));
        m_pila.push_back(indice);
    }

    void cerrar() override
    {
        if (!m_pila.empty())
            m_pila.pop_back();
    }

    void texto(QStringView texto) override
    {
        if (!m_pila.empty())
            m_nodos[m_pila.back()].texto += texto;
    }

    Arbol tomar() { return Arbol(std::move(m_nodos)); }
    bool vacio() const { return m_nodos.empty(); }

private:
    Xml::Nombres m_nombres;
    std::vector<Nodo> m_nodos;
    std::vector<qsizetype> m_pila;
};

// Any document type declaration, anywhere in the file, is refused by the parser: it could define
// entities that expand without bound or pull in outside files. So is an entity nothing
// declares, which would leave a hole in the text.
Arbol cargar(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    rechazarDoctypeAlInicio(bytes);

    ConstructorArbol arbol;
    if (!Xml::recorrer(std::move(bytes), arbol) || arbol.vacio())
        fallar();
    return arbol.tomar();
}

const QHash<QString, QString> &tipos()
{
    static const QHash<QString, QString> tabla {
        {QStringLiteral("New Act"), QStringLiteral("act")},
        {QStringLiteral("Scene Heading"), QStringLiteral("scene_heading")},
        {QStringLiteral("Action"), QStringLiteral("action")},
        {QStringLiteral("General"), QStringLiteral("general")},
        {QStringLiteral("Character"), QStringLiteral("character")},
        {QStringLiteral("Parenthetical"), QStringLiteral("parenthetical")},
        {QStringLiteral("Dialogue"), QStringLiteral("dialogue")},
        {QStringLiteral("Transition"), QStringLiteral("transition")},
        {QStringLiteral("Shot"), QStringLiteral("shot")},
    };
    return tabla;
}

struct Pieza
{
    QString texto;
    bool negrita = false;
    bool cursiva = false;
    bool subrayado = false;

    bool tieneFormato() const { return negrita || cursiva || subrayado; }

    QString html() const
    {
        QString html = Php::escaparHtml(texto);
        if (cursiva)
            html = u"<span style=\"font-style: italic\">" % html % u"</span>";
        if (negrita)
            html = u"<span style=\"font-weight: bold\">" % html % u"</span>";
        if (subrayado)
            html = u"<span style=\"text-decoration: underline\">" % html % u"</span>";
        return html;
    }
};

Pieza pieza(const Nodo &texto)
{
    Pieza pieza {texto.texto};
    const QStringList partes = texto.atributo(u"Style").split(u'+');
    for (const QString &parte : partes) {
        const QString estilo = Php::trim(parte).toLower();
        if (estilo == QLatin1String("bold"))
            pieza.negrita = true;
        else if (estilo == QLatin1String("italic"))
            pieza.cursiva = true;
        else if (estilo == QLatin1String("underline"))
            pieza.subrayado = true;
    }
    return pieza;
}

// Whether the paragraph's text ends in spaces or tabs right after its last character. Only the
// runs from the last one with text on are joined: most paragraphs end in a run of words.
bool terminaEnEspacios(const QList<Pieza> &piezas)
{
    qsizetype conTexto = piezas.size() - 1;
    while (conTexto >= 0 && Blancos::recortar(piezas.at(conTexto).texto).isEmpty())
        --conTexto;
    if (conTexto < 0)
        return false;
    if (conTexto == piezas.size() - 1)
        return !Blancos::espaciosFinales(piezas.last().texto).isEmpty();
    QString cola;
    for (qsizetype i = conTexto; i < piezas.size(); ++i)
        cola += piezas.at(i).texto;
    return !Blancos::espaciosFinales(cola).isEmpty();
}

// The paragraph's runs with its leading and trailing blanks removed, as if they were one text;
// runs left empty at either end are dropped. `conEspaciosFinales`: the spaces and tabs the text
// ends with right after its last character stay, in the runs that hold them.
void recortar(QList<Pieza> &piezas, bool conEspaciosFinales)
{
    const bool finalEscrito = conEspaciosFinales && terminaEnEspacios(piezas);
    while (!piezas.isEmpty()) {
        piezas.first().texto = Php::ltrim(piezas.first().texto);
        if (!piezas.first().texto.isEmpty())
            break;
        piezas.removeFirst();
    }
    while (!finalEscrito && !piezas.isEmpty()) {
        piezas.last().texto = Php::rtrim(piezas.last().texto);
        if (!piezas.last().texto.isEmpty())
            break;
        piezas.removeLast();
    }
}

struct TextoYHtml
{
    QString texto;
    std::optional<QString> html;
};

// The spaces and tabs the paragraph's text opens with, over as many runs as they fill.
QString sangriaDe(const QList<Pieza> &piezas)
{
    QString texto;
    for (const Pieza &pieza : piezas)
        texto += pieza.texto;
    return Blancos::sangria(texto).toString();
}

// How a paragraph's blanks are read: a line of the script keeps the spaces it ends with (the
// writer typed them; a cue is a name, trimmed whole as every reader trims it), and an action also
// the indentation it opens with, as a run of its own without style in front of its trimmed runs.
// The title page's paragraphs are trimmed whole.
struct Recorte
{
    bool sangria = false;
    bool finales = false;
};

TextoYHtml textoYHtml(const Arbol &arbol, const Nodo &parrafo, bool soloSiHayFormato,
                      Recorte recorte = {})
{
    QList<Pieza> piezas;
    for (const Nodo *texto : arbol.hijos(parrafo, u"Text"))
        piezas.append(pieza(*texto));
    const QString sangria = recorte.sangria ? sangriaDe(piezas) : QString();
    recortar(piezas, recorte.finales);
    if (!sangria.isEmpty())
        piezas.prepend(Pieza {sangria});

    TextoYHtml resultado;
    bool hayFormato = false;
    for (const Pieza &pieza : std::as_const(piezas)) {
        resultado.texto += pieza.texto;
        hayFormato = hayFormato || pieza.tieneFormato();
    }
    if (piezas.isEmpty()) {
        if (!soloSiHayFormato)
            resultado.html = QString();
        return resultado;
    }
    if (!hayFormato && soloSiHayFormato)
        return resultado;
    QString html;
    for (const Pieza &pieza : std::as_const(piezas))
        html += pieza.html();
    resultado.html = html;
    return resultado;
}

// An element record while the paragraphs are walked. The records become JSON all at once at the
// end: building a QJsonObject member by member costs thousands of instructions per member.
struct Elemento
{
    QString id;
    QString tipo;
    QString texto;
    QString html;
    QString numeroEscena;
    bool saltoPagina = false;
    QString grupo;
    QString lado;

    void escribir(LectorGuion::Registro &registro) const
    {
        registro.vaciar();
        registro.insertar(u"id", id);
        registro.insertar(u"tipo", tipo);
        registro.insertar(u"texto", texto);
        if (!html.isEmpty())
            registro.insertar(u"html", html);
        if (!numeroEscena.isEmpty())
            registro.insertar(u"numero_escena", numeroEscena);
        if (saltoPagina)
            registro.insertar(u"saltoPaginaForzado", true);
        if (!grupo.isEmpty())
            registro.insertar(u"grupoDialogoDual", grupo);
        if (!lado.isEmpty())
            registro.insertar(u"ladoDialogoDual", lado);
    }
};

std::optional<Elemento> elemento(const Arbol &arbol, const Nodo &parrafo)
{
    const QString tipoFdx = parrafo.atributo(u"Type", QStringLiteral("Action"));
    const QString tipo = tipos().value(tipoFdx, QStringLiteral("action"));

    // An action's indentation is the writer's layout, kept as every reader keeps it.
    const TextoYHtml contenido
        = textoYHtml(arbol, parrafo, true,
                     {tipo == QLatin1String("action"), tipo != QLatin1String("character")});
    if (contenido.texto.isEmpty())
        return std::nullopt;

    Elemento elemento {LectorFdx::idNuevo(QStringLiteral("e")), tipo, contenido.texto};
    elemento.html = contenido.html.value_or(QString());
    if (tipo == QLatin1String("scene_heading")) {
        const QString numero = Php::trim(parrafo.atributo(u"Number"));
        if (!numero.isEmpty())
            elemento.numeroEscena = Grafemas::primeros(numero, 20);
    }
    return elemento;
}

QList<Elemento> dialogoDual(const Arbol &arbol, const Nodo &bloque)
{
    QList<Elemento> elementos;
    int personajes = 0;
    QString lado = QStringLiteral("izquierda");
    for (const Nodo *parrafo : arbol.hijos(bloque, u"Paragraph")) {
        std::optional<Elemento> nuevo = elemento(arbol, *parrafo);
        if (!nuevo)
            continue;
        if (nuevo->tipo == QLatin1String("character")) {
            ++personajes;
            // A third speaker stays on the right: the block has only two sides.
            if (personajes == 2)
                lado = QStringLiteral("derecha");
        }
        nuevo->lado = lado;
        elementos.append(std::move(*nuevo));
    }

    const bool valido = personajes >= 2 && elementos.first().tipo == QLatin1String("character");
    const QString grupo = LectorFdx::idNuevo(QStringLiteral("g"));
    for (Elemento &elemento : elementos) {
        if (valido)
            elemento.grupo = grupo;
        else
            elemento.lado.clear();
    }
    return elementos;
}

QString alineacion(const Nodo &parrafo)
{
    const QString valor = parrafo.atributo(u"Alignment").toLower();
    if (valor == QLatin1String("center"))
        return QStringLiteral("center");
    if (valor == QLatin1String("right"))
        return QStringLiteral("right");
    if (valor == QLatin1String("full"))
        return QStringLiteral("justify");
    return QStringLiteral("left");
}

QString portadaHtml(const Arbol &arbol)
{
    const Nodo *portada = arbol.hijo(arbol.raiz(), u"TitlePage");
    const Nodo *contenido = portada ? arbol.hijo(*portada, u"Content") : nullptr;
    if (!contenido)
        return {};

    QStringList bloques;
    for (const Nodo *parrafo : arbol.hijos(*contenido, u"Paragraph")) {
        QString html = textoYHtml(arbol, *parrafo, false).html.value_or(QString());
        if (html.isEmpty())
            html = QStringLiteral("<br>");
        bloques.append(u"<div style=\"text-align: " % alineacion(*parrafo) % u";\">" % html
                       % u"</div>");
    }
    // Empty paragraphs at the end only push the page down; they are not part of the title page.
    while (!bloques.isEmpty() && bloques.last().endsWith(QLatin1String("<br></div>")))
        bloques.removeLast();
    return bloques.join(QString());
}

} // namespace

namespace LectorFdx {

Resultado leer(const QByteArray &bytes)
{
    const Arbol arbol = cargar(bytes);
    const Nodo *contenido = arbol.hijo(arbol.raiz(), u"Content");
    if (!contenido)
        fallar();

    QList<Elemento> elementos;
    bool saltoPendiente = false;
    for (const Nodo *parrafo : arbol.hijos(*contenido, u"Paragraph")) {
        const bool empiezaPagina = saltoPendiente
            || parrafo->atributo(u"StartsNewPage").toLower() == QLatin1String("yes");

        if (const Nodo *dual = arbol.hijo(*parrafo, u"DualDialogue")) {
            QList<Elemento> bloque = dialogoDual(arbol, *dual);
            if (!bloque.isEmpty() && empiezaPagina)
                bloque.first().saltoPagina = true;
            elementos.append(std::move(bloque));
            saltoPendiente = bloque.isEmpty() && empiezaPagina;
            continue;
        }

        std::optional<Elemento> nuevo = elemento(arbol, *parrafo);
        if (!nuevo) {
            // An empty paragraph hands its page break on to the next one with text.
            saltoPendiente = empiezaPagina;
            continue;
        }
        nuevo->saltoPagina = empiezaPagina;
        elementos.append(std::move(*nuevo));
        saltoPendiente = false;
    }

    LectorGuion::ListaRegistros lista;
    LectorGuion::Registro registro;
    for (const Elemento &elemento : std::as_const(elementos)) {
        elemento.escribir(registro);
        lista.agregar(registro);
    }
    return {lista.arreglo(), portadaHtml(arbol)};
}

QString idNuevo(const QString &prefijo)
{
    static constexpr char16_t cifras[] = u"0123456789abcdef";
    QString id = prefijo;
    id.reserve(prefijo.size() + 8);
    // Four random bytes, taken from one 32-bit draw.
    const quint32 bytes = QRandomGenerator::global()->generate();
    for (int desplazamiento = 28; desplazamiento >= 0; desplazamiento -= 4)
        id += QChar(cifras[(bytes >> desplazamiento) & 0xf]);
    return id;
}

} // namespace LectorFdx
