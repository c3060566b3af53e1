#include "lectores/Xml.h"

#include <QSet>

#include <pugixml.hpp>

#include <cstring>
#include <optional>

// pugixml parses fast because it checks less than the XML standard asks: it expands no
// references when told not to, and it lets through a few things a strict parser refuses (text
// or a second element beside the root, repeated attributes, "<" in an attribute value, control
// characters). This file adds those checks, so the readers accept exactly the well-formed
// documents a strict parser would.
namespace Xml {
namespace {

// Control characters other than tab, line feed and carriage return, and the two noncharacters
// U+FFFE and U+FFFF, are not XML characters anywhere in a document, not even in a comment.
bool caracteresValidos(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *fin = p + bytes.size();
    for (; p < fin; ++p) {
        if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r')
            return false;
        if (*p == 0xEF && fin - p >= 3 && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF))
            return false;
    }
    return true;
}

bool esCaracterXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

void anadirUtf8(QByteArray &destino, char32_t c)
{
    if (c < 0x80) {
        destino += char(c);
    } else if (c < 0x800) {
        destino += char(0xC0 | (c >> 6));
        destino += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        destino += char(0xE0 | (c >> 12));
        destino += char(0x80 | ((c >> 6) & 0x3F));
        destino += char(0x80 | (c & 0x3F));
    } else {
        destino += char(0xF0 | (c >> 18));
        destino += char(0x80 | ((c >> 12) & 0x3F));
        destino += char(0x80 | ((c >> 6) & 0x3F));
        destino += char(0x80 | (c & 0x3F));
    }
}

// The character a reference between "&" and ";" stands for, or nothing when it names an entity
// the document could only have declared (there is no declaration to give it a meaning).
std::optional<char32_t> referencia(QByteArrayView nombre)
{
    if (nombre == "lt")
        return U'<';
    if (nombre == "gt")
        return U'>';
    if (nombre == "amp")
        return U'&';
    if (nombre == "apos")
        return U'\'';
    if (nombre == "quot")
        return U'"';
    if (nombre.size() < 2 || nombre[0] != '#')
        return std::nullopt;
    const bool hexadecimal = nombre[1] == 'x';
    const QByteArrayView cifras = nombre.sliced(hexadecimal ? 2 : 1);
    if (cifras.isEmpty() || cifras.size() > 8)
        return std::nullopt;
    char32_t valor = 0;
    for (const char c : cifras) {
        int cifra = -1;
        if (c >= '0' && c <= '9')
            cifra = c - '0';
        else if (hexadecimal && c >= 'a' && c <= 'f')
            cifra = c - 'a' + 10;
        else if (hexadecimal && c >= 'A' && c <= 'F')
            cifra = c - 'A' + 10;
        if (cifra < 0)
            return std::nullopt;
        valor = valor * (hexadecimal ? 16 : 10) + char32_t(cifra);
    }
    if (!esCaracterXml(valor))
        return std::nullopt;
    return valor;
}

// The text of raw character data or an attribute value with its references resolved; nothing
// when a reference is not one of those XML gives without a declaration.
std::optional<QString> resuelto(QByteArrayView crudo)
{
    if (crudo.isEmpty())
        return QString();
    const char *amp = static_cast<const char *>(std::memchr(crudo.data(), '&', crudo.size()));
    if (!amp)
        return QString::fromUtf8(crudo);
    QByteArray texto;
    texto.reserve(crudo.size());
    qsizetype desde = 0;
    while (amp) {
        const qsizetype inicio = amp - crudo.data();
        texto += crudo.sliced(desde, inicio - desde);
        const qsizetype fin = crudo.indexOf(';', inicio + 1);
        if (fin < 0)
            return std::nullopt;
        const std::optional<char32_t> caracter
            = referencia(crudo.sliced(inicio + 1, fin - inicio - 1));
        if (!caracter)
            return std::nullopt;
        anadirUtf8(texto, *caracter);
        desde = fin + 1;
        amp = static_cast<const char *>(
            std::memchr(crudo.data() + desde, '&', crudo.size() - desde));
    }
    texto += crudo.sliced(desde);
    return QString::fromUtf8(texto);
}

// Repeated attribute names make an element ill-formed. Most elements have a handful of
// attributes, compared pair by pair; a hostile one with thousands goes through a set.
bool sinRepetidos(const QList<Atributo> &atributos)
{
    if (atributos.size() <= 8) {
        for (qsizetype i = 1; i < atributos.size(); ++i) {
            for (qsizetype j = 0; j < i; ++j) {
                if (atributos[i].nombre == atributos[j].nombre)
                    return false;
            }
        }
        return true;
    }
    QSet<QByteArrayView> vistos;
    vistos.reserve(atributos.size());
    for (const Atributo &atributo : atributos) {
        if (vistos.contains(atributo.nombre))
            return false;
        vistos.insert(atributo.nombre);
    }
    return true;
}

bool leerAtributos(const pugi::xml_node &nodo, QList<Atributo> &atributos)
{
    atributos.clear();
    for (pugi::xml_attribute atributo = nodo.first_attribute(); atributo;
         atributo = atributo.next_attribute()) {
        const QByteArrayView crudo(atributo.value());
        if (crudo.contains('<'))
            return false;
        std::optional<QString> valor = resuelto(crudo);
        if (!valor)
            return false;
        atributos.append({QByteArrayView(atributo.name()), std::move(*valor)});
    }
    return sinRepetidos(atributos);
}

// Outside the root element a document holds only white space, comments and processing
// instructions (which the parser drops), and an XML declaration only at its very start.
bool raizUnica(const pugi::xml_document &documento, pugi::xml_node &raiz)
{
    bool primero = true;
    for (pugi::xml_node nodo = documento.first_child(); nodo; nodo = nodo.next_sibling()) {
        switch (nodo.type()) {
        case pugi::node_element:
            if (raiz)
                return false;
            raiz = nodo;
            break;
        case pugi::node_pcdata:
            if (!QByteArrayView(nodo.value()).trimmed().isEmpty())
                return false;
            break;
        case pugi::node_declaration:
            if (!primero)
                return false;
            break;
        default:
            // A document type declaration, and nothing else the parser could report here.
            return false;
        }
        primero = false;
    }
    return bool(raiz);
}

std::size_t ranura(QByteArrayView nombre, std::size_t ranuras)
{
    if (nombre.isEmpty())
        return 0;
    const auto mezcla = std::size_t(nombre.size()) * 31 + std::size_t(nombre.front()) * 7
        + std::size_t(nombre.back());
    return mezcla % ranuras;
}

} // namespace

Nombres::Nombres()
{
    m_nombres.reserve(cantidadMaxima);
}

QString Nombres::compartido(QByteArrayView nombre)
{
    Nombre *&reciente = m_recientes[ranura(nombre, cantidadRecientes)];
    if (reciente && reciente->utf8 == nombre)
        return reciente->texto;
    for (Nombre &conocido : m_nombres) {
        if (conocido.utf8 == nombre) {
            reciente = &conocido;
            return conocido.texto;
        }
    }
    QString nuevo = QString::fromUtf8(nombre);
    if (m_nombres.size() < cantidadMaxima)
        m_nombres.push_back({nombre.toByteArray(), nuevo});
    return nuevo;
}

bool recorrer(QByteArray bytes, Receptor &receptor)
{
    // Without a single byte there is no root; and an empty array may share a buffer that must
    // not be written.
    if (bytes.isEmpty() || !QByteArrayView(bytes).isValidUtf8() || !caracteresValidos(bytes))
        return false;

    // The parser works in place, and ends the last piece of text at a terminating zero: the one
    // after the bytes is handed over too. No other zero can be there; the check above refuses it.
    pugi::xml_document documento;
    const unsigned opciones = pugi::parse_fragment | pugi::parse_declaration | pugi::parse_doctype
        | pugi::parse_cdata | pugi::parse_ws_pcdata | pugi::parse_eol | pugi::parse_wconv_attribute;
    if (!documento.load_buffer_inplace(bytes.data(), std::size_t(bytes.size()) + 1, opciones,
                                       pugi::encoding_utf8))
        return false;
    pugi::xml_node raiz;
    if (!raizUnica(documento, raiz))
        return false;

    // Document order without recursion: down to the first child, else on to the next sibling,
    // else up, closing each element left behind.
    QList<Atributo> atributos;
    pugi::xml_node nodo = raiz;
    while (nodo) {
        switch (nodo.type()) {
        case pugi::node_element:
            if (!leerAtributos(nodo, atributos))
                return false;
            receptor.abrir(QByteArrayView(nodo.name()), atributos);
            if (nodo.first_child()) {
                nodo = nodo.first_child();
                continue;
            }
            receptor.cerrar();
            break;
        case pugi::node_pcdata: {
            const QByteArrayView crudo(nodo.value());
            if (crudo.contains("]]>"))
                return false;
            const std::optional<QString> texto = resuelto(crudo);
            if (!texto)
                return false;
            receptor.texto(*texto);
            break;
        }
        case pugi::node_cdata:
            receptor.texto(QString::fromUtf8(nodo.value()));
            break;
        case pugi::node_declaration:
            // An XML declaration belongs at the start of the document only.
            return false;
        default:
            break;
        }
        while (nodo != raiz && !nodo.next_sibling()) {
            nodo = nodo.parent();
            receptor.cerrar();
        }
        if (nodo == raiz)
            break;
        nodo = nodo.next_sibling();
    }
    return true;
}

} // namespace Xml
