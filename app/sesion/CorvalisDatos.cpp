// What the consultant knows of the project from its sheet and the script, which decides whether
// the project data form still has something to ask; and which answer is the conversation's
// first.

#include "Corvalis.h"

#include "comun/ValorAjuste.h"
#include "sesion/SesionGuion.h"

#include <QJsonValue>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// A message's id when it is a number, whole or not.
std::optional<double> numeroDe(const QJsonValue &valor)
{
    return valor.isDouble() ? std::optional(valor.toDouble()) : std::nullopt;
}

// Spaces and tabs at both ends; a line break is no part of the trimming.
QString sinBordes(const QString &texto)
{
    qsizetype desde = 0;
    qsizetype hasta = texto.size();
    const auto blanco = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    while (desde < hasta && blanco(texto.at(desde)))
        ++desde;
    while (hasta > desde && blanco(texto.at(hasta - 1)))
        --hasta;
    return texto.mid(desde, hasta - desde);
}

} // namespace

bool Corvalis::esPrimeraRespuesta(const QJsonObject &m) const
{
    std::optional<double> primera;
    for (const QJsonObject &mensaje : mensajes()) {
        if (mensaje.value(u"rol") == QJsonValue(u"corvalis"_s)
            && mensaje.value(u"estado") == QJsonValue(u"listo"_s)) {
            primera = numeroDe(mensaje.value(u"id"));
            break;
        }
    }
    // Both none counts as the same: a message not yet numbered, in a conversation without a
    // finished answer, is the first.
    return primera == numeroDe(m.value(u"id"));
}

QJsonObject Corvalis::delGuion() const
{
    return ficha().value(u"delGuion").toObject();
}

bool Corvalis::formatoConocido() const
{
    static const QStringList conocidos {u"cortometraje"_s, u"largometraje"_s, u"serie"_s};
    const QJsonValue formato = delGuion().value(u"formato");
    return (formato.isString() && conocidos.contains(formato.toString()))
        || !valorFicha(u"formato"_s).isEmpty();
}

bool Corvalis::duracionConocida() const
{
    const QJsonObject guion = delGuion();
    return (guion.contains(u"duracion") && !guion.value(u"duracion").isNull())
        || !valorFicha(u"duracion"_s).isEmpty();
}

bool Corvalis::esSerie() const
{
    // A sheet format of "Miniserie" or "serie web" counts.
    return delGuion().value(u"formato") == QJsonValue(u"serie"_s)
        || valorFicha(u"formato"_s).contains(u"serie", Qt::CaseInsensitive);
}

QStringList Corvalis::generos() const
{
    QStringList lista;
    for (const QString &pieza : valorFicha(u"generos"_s).split(u',')) {
        const QString genero = sinBordes(pieza);
        if (!genero.isEmpty())
            lista.append(genero);
    }
    return lista;
}

bool Corvalis::faltanDatos() const
{
    // 1-2. Closed by the writer: for this consultant's life, and for the script from then on.
    if (datosCerrados)
        return false;
    const QVariant cerrado = QSettings().value(claveDatosCerrados + codigo());
    if (ValorAjuste::booleano(cerrado) == true)
        return false;
    // 3-6.
    if (!formatoConocido() || !duracionConocida())
        return true;
    if (valorFicha(u"generos"_s).isEmpty())
        return true;
    if (!esSerie())
        return false;
    return valorFicha(u"episodios"_s).isEmpty();
}
