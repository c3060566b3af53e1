#include "lectores/LectorGuionRegistro.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>

namespace LectorGuion {
namespace {

// Whether an ASCII character goes into a JSON string as it is.
constexpr std::array<bool, 0x80> simples = [] {
    std::array<bool, 0x80> tabla {};
    for (char16_t c = 0x20; c < 0x80; ++c)
        tabla[c] = c != u'"' && c != u'\\';
    return tabla;
}();

// The bytes `escribirTexto` writes for the text.
qsizetype bytesExactos(QStringView texto)
{
    qsizetype bytes = 2;
    for (const QChar caracter : texto) {
        const char16_t c = caracter.unicode();
        if (c < 0x80)
            bytes += simples[c] ? 1 : c < 0x20 ? 6 : 2;
        else if (c < 0x800)
            bytes += 2;
        else
            bytes += QChar::isSurrogate(c) ? 6 : 3;
    }
    return bytes;
}

// The room a text is given. No code unit takes more than six bytes ("\uXXXX"), so a short text
// gets that much and the unused tail is cut off afterwards, which is cheaper than measuring it; a
// long one is measured, so that the room stays close to what it needs.
qsizetype bytesMaximos(QStringView texto)
{
    return texto.size() <= 1024 ? 2 + 6 * texto.size() : bytesExactos(texto);
}

char *escape(char *p, char16_t c)
{
    static constexpr char cifras[] = "0123456789abcdef";
    *p++ = '\\';
    *p++ = 'u';
    *p++ = cifras[(c >> 12) & 0xF];
    *p++ = cifras[(c >> 8) & 0xF];
    *p++ = cifras[(c >> 4) & 0xF];
    *p++ = cifras[c & 0xF];
    return p;
}

// The text as a JSON string in UTF-8. Surrogates go out as escapes, one code unit each: the
// parser puts them back unit by unit, so even a lone one (which UTF-8 cannot carry) survives
// unchanged.
char *escribirTexto(char *p, QStringView texto)
{
    *p++ = '"';
    const char16_t *c = texto.utf16();
    const char16_t *const fin = c + texto.size();
    while (c != fin) {
        // Most of a script is plain ASCII: copy runs of it without looking further.
        while (c != fin && *c < 0x80 && simples[*c])
            *p++ = char(*c++);
        if (c == fin)
            break;
        const char16_t u = *c++;
        if (u == u'"' || u == u'\\') {
            *p++ = '\\';
            *p++ = char(u);
        } else if (u < 0x20 || QChar::isSurrogate(u)) {
            p = escape(p, u);
        } else if (u < 0x800) {
            *p++ = char(0xC0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3F));
        } else {
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        }
    }
    *p++ = '"';
    return p;
}

char *copiar(char *p, const QByteArray &bytes)
{
    return std::copy(bytes.cbegin(), bytes.cend(), p);
}

QJsonValue leido(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(json, &error);
    // The text is this file's own writing; a parse error here is a fault in it.
    Q_ASSERT_X(error.error == QJsonParseError::NoError, "Registro",
               qPrintable(error.errorString()));
    if (documento.isArray())
        return documento.array();
    return documento.object();
}

} // namespace

Registro::Registro()
{
    // Room for a typical line, so that writing one seldom has to grow the buffer.
    json.reserve(256);
    json.append("{}", 2);
}

void Registro::vaciar()
{
    json.truncate(0);
    json.append("{}", 2);
    claves.clear();
    valores.clear();
}

char *Registro::abrir(QStringView clave, qsizetype bytesValor)
{
    Q_ASSERT(!contiene(clave));
    claves.append(clave);
    const bool primera = json.size() == 2;
    const qsizetype antes = json.size();
    json.resize(antes + 1 + bytesMaximos(clave) + 1 + bytesValor + 1);
    // Over the closing brace, which `cerrar` puts back after the new member.
    char *p = json.data() + antes - 1;
    if (!primera)
        *p++ = ',';
    p = escribirTexto(p, clave);
    *p++ = ':';
    return p;
}

void Registro::cerrar(char *fin)
{
    *fin++ = '}';
    json.truncate(fin - json.constData());
}

void Registro::insertar(QStringView clave, QStringView texto)
{
    cerrar(escribirTexto(abrir(clave, bytesMaximos(texto)), texto));
}

void Registro::insertar(QStringView clave, bool valor)
{
    const QByteArrayView literal = valor ? QByteArrayView("true") : QByteArrayView("false");
    cerrar(std::copy(literal.begin(), literal.end(), abrir(clave, literal.size())));
}

void Registro::insertar(QStringView clave, qint64 valor)
{
    char cifras[24];
    const char *fin = std::to_chars(std::begin(cifras), std::end(cifras), valor).ptr;
    cerrar(std::copy(static_cast<const char *>(cifras), fin, abrir(clave, fin - cifras)));
}

void Registro::insertar(QStringView clave, std::nullptr_t)
{
    static constexpr QByteArrayView nulo("null");
    cerrar(std::copy(nulo.begin(), nulo.end(), abrir(clave, nulo.size())));
}

void Registro::insertar(QStringView clave, const QStringList &textos)
{
    qsizetype bytes = 2 + textos.size();
    for (const QString &texto : textos)
        bytes += bytesMaximos(texto);
    char *p = abrir(clave, bytes);
    *p++ = '[';
    for (qsizetype i = 0; i < textos.size(); ++i) {
        if (i > 0)
            *p++ = ',';
        p = escribirTexto(p, textos.at(i));
    }
    *p++ = ']';
    cerrar(p);
}

void Registro::insertar(QStringView clave, const Registro &registro)
{
    if (!registro.soloTexto()) {
        insertarValor(clave.toString(), registro.objeto());
        return;
    }
    cerrar(copiar(abrir(clave, registro.json.size()), registro.json));
}

void Registro::insertar(QStringView clave, const QList<Registro> &registros)
{
    if (!std::all_of(registros.cbegin(), registros.cend(), std::mem_fn(&Registro::soloTexto))) {
        QJsonArray lista;
        for (const Registro &registro : registros)
            lista.append(registro.objeto());
        insertarValor(clave.toString(), lista);
        return;
    }
    qsizetype bytes = 2 + registros.size();
    for (const Registro &registro : registros)
        bytes += registro.json.size();
    char *p = abrir(clave, bytes);
    *p++ = '[';
    for (qsizetype i = 0; i < registros.size(); ++i) {
        if (i > 0)
            *p++ = ',';
        p = copiar(p, registros.at(i).json);
    }
    *p++ = ']';
    cerrar(p);
}

void Registro::insertarValor(const QString &clave, const QJsonValue &valor)
{
    Q_ASSERT(!contiene(clave));
    valores.append({clave, valor});
}

void Registro::fusionar(const QJsonObject &origen)
{
    for (auto it = origen.begin(); it != origen.end(); ++it) {
        if (!contiene(it.key()))
            insertarValor(it.key(), it.value());
    }
}

void Registro::fusionar(const QList<std::pair<QString, QJsonValue>> &origen)
{
    for (const auto &[clave, valor] : origen) {
        if (!contiene(clave))
            insertarValor(clave, valor);
    }
}

bool Registro::contiene(QStringView clave) const
{
    for (const QStringView escrita : claves) {
        if (escrita == clave)
            return true;
    }
    for (const auto &[otra, valor] : valores) {
        if (otra == clave)
            return true;
    }
    return false;
}

QJsonObject Registro::objeto() const
{
    QJsonObject objeto = leido(json).toObject();
    for (const auto &[clave, valor] : valores)
        objeto.insert(clave, valor);
    return objeto;
}

ListaRegistros::ListaRegistros()
{
    json.append("[]", 2);
}

void ListaRegistros::agregar(const Registro &registro)
{
    const qsizetype antes = json.size();
    json.resize(antes + (cantidad > 0 ? 1 : 0) + registro.json.size());
    char *p = json.data() + antes - 1;
    if (cantidad > 0)
        *p++ = ',';
    *copiar(p, registro.json) = ']';
    if (!registro.soloTexto())
        valores.append({cantidad, registro.valores});
    ++cantidad;
}

QJsonArray ListaRegistros::arreglo() const
{
    QJsonArray lista = leido(json).toArray();
    for (const auto &[posicion, valoresRegistro] : valores) {
        QJsonObject objeto = lista.at(posicion).toObject();
        for (const auto &[clave, valor] : valoresRegistro)
            objeto.insert(clave, valor);
        lista.replace(posicion, objeto);
    }
    return lista;
}

} // namespace LectorGuion
