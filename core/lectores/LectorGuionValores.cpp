#include "lectores/LectorGuionValores.h"

#include "comun/Blancos.h"
#include "comun/Grafemas.h"
#include "comun/Numeros.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>

#include <array>

using namespace Qt::StringLiterals;

namespace LectorGuion::Valores {

bool esBlanco(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool esBlancoOSalto(QChar c)
{
    return Blancos::esBlanco(c);
}

QString recortado(QStringView texto)
{
    return recortar(texto, esBlanco).toString();
}

QString recortadoConSaltos(QStringView texto)
{
    return recortar(texto, esBlancoOSalto).toString();
}

const QString *atributo(const Nodo *nodo, QStringView nombre)
{
    return nodo ? nodo->atributo(nombre) : nullptr;
}

bool noVacio(const QString *valor)
{
    return valor && !valor->isEmpty();
}

QStringView vista(const QString *valor)
{
    return valor ? QStringView(*valor) : QStringView();
}

QString texto(const QString *valor, const QString &siFalta)
{
    return valor ? *valor : siFalta;
}

QString noVacioO(const QString *valor, const QString &siVacio)
{
    return noVacio(valor) ? *valor : siVacio;
}

bool bandera(const QString *valor, bool siFalta)
{
    return valor ? *valor == u"1" : siFalta;
}

std::optional<qint64> entero(const QString *valor)
{
    return valor ? Numeros::entero(*valor) : std::nullopt;
}

// Absent or empty text gives nothing; otherwise any JSON value, bare scalars included. The text
// is wrapped in an array because the Qt parser only takes objects and arrays at the top: a
// well-formed one-element array exists exactly when the text alone is one JSON value.
std::optional<QJsonValue> json(const QString *valor)
{
    if (!noVacio(valor))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson('[' + valor->toUtf8() + ']', &error);
    if (error.error != QJsonParseError::NoError || !documento.isArray())
        return std::nullopt;
    const QJsonArray lista = documento.array();
    if (lista.size() != 1)
        return std::nullopt;
    return lista.first();
}

QJsonObject objetoJson(const QString *valor)
{
    const std::optional<QJsonValue> leido = json(valor);
    return leido && leido->isObject() ? leido->toObject() : QJsonObject();
}

// The first 8 hexadecimal digits of a random (version 4) UUID are 32 random bits, so they are
// drawn directly from the same secure source instead of building a whole UUID per line. The
// source is asked for many at once: one request per id cost more than the rest of the id.
QString idNuevo()
{
    static constexpr char16_t cifras[] = u"0123456789abcdef";
    thread_local std::array<quint32, 256> reserva;
    thread_local std::size_t usados = reserva.size();
    if (usados == reserva.size()) {
        QRandomGenerator::system()->fillRange(reserva.data(), reserva.size());
        usados = 0;
    }
    quint32 bits = reserva[usados++];
    QString id(9, u'e');
    for (qsizetype i = 8; i >= 1; --i, bits >>= 4)
        id[i] = cifras[bits & 0xF];
    return id;
}

QString idONuevo(const QString *valor)
{
    return valor ? *valor : idNuevo();
}

void fusionar(QJsonObject &destino, const QJsonObject &origen)
{
    for (auto it = origen.begin(); it != origen.end(); ++it) {
        if (!destino.contains(it.key()))
            destino.insert(it.key(), it.value());
    }
}

namespace {

bool letraAscii(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

// Rules 1 to 3 of free-data keys: a plain identifier, not one the reader fills itself, and not a
// path, link or HTML (those would let a file steer what the application opens or renders).
bool claveAdmitida(const QString &clave, const QSet<QString> &conocidas)
{
    if (clave.isEmpty() || clave.size() > 64 || !letraAscii(clave.front()))
        return false;
    for (const QChar c : QStringView(clave).sliced(1)) {
        if (!letraAscii(c) && !(c >= u'0' && c <= u'9') && c != u'_')
            return false;
    }
    if (conocidas.contains(clave))
        return false;
    return !clave.endsWith(u"ruta", Qt::CaseInsensitive)
        && !clave.endsWith(u"url", Qt::CaseInsensitive)
        && !clave.endsWith(u"html", Qt::CaseInsensitive);
}

QList<std::pair<QString, QJsonValue>> camposSimples(const QJsonObject &datos,
                                                    const QSet<QString> &conocidas)
{
    QList<std::pair<QString, QJsonValue>> campos;
    for (auto it = datos.begin(); it != datos.end(); ++it) {
        if (!claveAdmitida(it.key(), conocidas))
            continue;
        const QJsonValue valor = it.value();
        if (valor.isString())
            campos.append({it.key(), Grafemas::primeros(valor.toString(), 5000)});
        else if (valor.isDouble() || valor.isBool())
            campos.append({it.key(), valor});
    }
    return campos;
}

} // namespace LectorGuion::Valores
