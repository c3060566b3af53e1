/*
 * Turns a script line's element record into formatted runs and back, keeping what the runs cannot
 * express. Building a line stores the record in `resto`, reads its HTML through the caller's
 * conversion and sets that HTML aside in `htmlCrudo` when the runs could not replace it.
 * `elemento` later starts from `resto` and overwrites the fields the line owns, using
 * `textoOriginal`, fixed at construction, to choose between the stored HTML and a new one. The
 * other helpers make ids, list the types, carry line breaks across the HTML boundary and find the
 * unchanged ends of two versions of a script.
 */
#include "Renglon.h"

#include "comun/Azar.h"
#include "comun/JsonIgual.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString claveId = QStringLiteral("id");
const QString claveTipo = QStringLiteral("tipo");
const QString claveTexto = QStringLiteral("texto");
const QString claveHtml = QStringLiteral("html");

// A private-use code point: Unicode gives it no meaning, and it needs no escaping in HTML.
constexpr char16_t marcaSalto = u'\uE000';

QString unir(const QList<Tramo> &tramos)
{
    QString texto;
    for (const Tramo &tramo : tramos)
        texto += tramo.texto;
    return texto;
}

// An empty text still gives one run, so the list has an element to edit.
QList<Tramo> tramoPlano(const QString &texto)
{
    return {Tramo {texto, {}}};
}

// Unstyled text without breaks is fully told by the record's "texto"; a style or a break is what
// calls for HTML beside it.
bool necesitaHtml(const QList<Tramo> &tramos)
{
    for (const Tramo &tramo : tramos) {
        if (!tramo.formato.isEmpty() || tramo.texto.contains(u'\n'))
            return true;
    }
    return false;
}

// A uniform index below `limite`: a 64-bit draw scaled by multiplication, with the draws that
// would favour the low indices rejected (Lemire's method).
quint64 indiceUniforme(quint64 limite)
{
    // Unsigned wrap-around makes this 2^64 mod `limite`. For 36 it is 16, so a draw whose product
    // has a low half under 16 is repeated. `limite` must not be 0, which would divide by zero.
    const quint64 umbral = (0 - limite) % limite;
    while (true) {
        const quint64 x = Azar::generar64();
        const unsigned __int128 producto = static_cast<unsigned __int128>(x) * limite;
        if (static_cast<quint64>(producto) >= umbral)
            return static_cast<quint64>(producto >> 64);
    }
}

} // namespace

// `textoOriginal` is computed from `this->tramos` because the parameter of the same name has
// already been moved from. The member must stay declared before `textoOriginal`, since declaration
// order decides which is filled first.
Renglon::Renglon(QString id, QString tipo, QList<Tramo> tramos, std::optional<QString> htmlCrudo,
                 QJsonObject resto)
    : id(std::move(id))
    , tipo(std::move(tipo))
    , tramos(std::move(tramos))
    , htmlCrudo(std::move(htmlCrudo))
    , textoOriginal(unir(this->tramos))
    , resto(std::move(resto))
{ }

Renglon::Renglon(const QJsonObject &elemento, const TramosDeHtml &tramosDeHtml)
    : resto(elemento)
{
    const QJsonValue valorId = elemento.value(claveId);
    // A record without a string id gets a new one, so reading it twice gives two lines with
    // different ids.
    id = valorId.isString() ? valorId.toString() : nuevoId();
    const QJsonValue valorTipo = elemento.value(claveTipo);
    tipo = valorTipo.isString() ? valorTipo.toString() : QStringLiteral("action");

    const QString texto = elemento.value(claveTexto).toString();
    const QJsonValue valorHtml = elemento.value(claveHtml);
    const QString html = valorHtml.isString() ? valorHtml.toString() : QString();

    // The fallback, which stays when the HTML is absent, refused or yields no runs.
    tramos = tramoPlano(texto);
    if (!html.isEmpty()) {
        // An empty conversion function counts as unreadable HTML, so the HTML is kept verbatim.
        const std::optional<QList<Tramo>> leidos = tramosDeHtml ? tramosDeHtml(html) : std::nullopt;
        if (!leidos) {
            htmlCrudo = html;
        } else {
            // The core may give a break where the record's plain text has a space; both stand
            // for the same line.
            const QString unido = unir(*leidos);
            // Runs spelling "a\nb" are accepted for the plain text "a b"; runs spelling "ab" are
            // not.
            const bool aceptados = unido == texto || QString(unido).replace(u'\n', u' ') == texto;
            if (!aceptados)
                htmlCrudo = html;
            else if (!leidos->isEmpty())
                tramos = *leidos;
        }
    }
    // Taken from the runs and not from the record: with "a\nb" accepted for "a b", comparing
    // against the record would make an untouched line look edited.
    textoOriginal = unir(tramos);
}

QJsonObject Renglon::elemento(const HtmlDeTramos &htmlDeTramos) const
{
    // Starting from the stored record is what carries the extra attributes through.
    QJsonObject registro = resto;
    const QString actual = texto();
    registro.insert(claveId, id);
    registro.insert(claveTipo, tipo);
    registro.insert(claveTexto, actual);

    const bool textoCambiado = actual != textoOriginal;
    // The stored HTML holds the old text, so it is good only while the text is the same; after an
    // edit the runs supply the HTML.
    if (htmlCrudo && !textoCambiado) {
        registro.insert(claveHtml, *htmlCrudo);
        return registro;
    }

    // Stays empty for a plain line, without a conversion function, or when the conversion fails.
    std::optional<QString> html;
    if (!tramos.isEmpty() && necesitaHtml(tramos) && htmlDeTramos)
        html = htmlDeTramos(tramos);
    if (html)
        registro.insert(claveHtml, *html);
    else if (textoCambiado)
        // The record's old HTML still holds the old text; passing it on beside the new text
        // would let a reader take the stale version.
        registro.remove(claveHtml);
    return registro;
}

QString Renglon::texto() const
{
    return unir(tramos);
}

bool Renglon::operator==(const Renglon &otro) const
{
    // Copies of a line share its attributes, which Qt's own comparison sees at once; the loose
    // comparison looks every key up, which down a long script costs more than the rest together.
    return id == otro.id && tipo == otro.tipo && tramos == otro.tramos
        && htmlCrudo == otro.htmlCrudo
        && (resto == otro.resto || JsonIgual::iguales(resto, otro.resto));
}

QList<Tramo> Renglon::fusionar(const QList<Tramo> &tramos)
{
    QList<Tramo> resultado;
    for (const Tramo &tramo : tramos) {
        // Skipped before styles are compared, so bold "ab", an empty plain run and bold "cd"
        // become a single bold "abcd".
        if (tramo.texto.isEmpty())
            continue;
        if (!resultado.isEmpty() && resultado.last().formato == tramo.formato)
            resultado.last().texto += tramo.texto;
        else
            resultado.append(tramo);
    }
    if (resultado.isEmpty())
        resultado = tramoPlano(QString());
    return resultado;
}

QString Renglon::nuevoId()
{
    static constexpr char16_t alfabeto[] = u"abcdefghijklmnopqrstuvwxyz0123456789";
    // The array counts the terminating null, 37 units in all, so the last one is left out to draw
    // from 36.
    constexpr quint64 tamano = std::size(alfabeto) - 1;
    // The characters start uninitialized: index 0 and the loop over 1 to 8 must together fill all
    // nine.
    QString resultado(9, Qt::Uninitialized);
    resultado[0] = u'e';
    for (int i = 1; i < 9; ++i)
        resultado[i] = alfabeto[indiceUniforme(tamano)];
    return resultado;
}

const QStringList &Renglon::tipos()
{
    static const QStringList lista {
        QStringLiteral("scene_heading"), QStringLiteral("action"),   QStringLiteral("character"),
        QStringLiteral("parenthetical"), QStringLiteral("dialogue"), QStringLiteral("transition"),
        QStringLiteral("shot"),          QStringLiteral("general"),  QStringLiteral("act"),
    };
    return lista;
}

const QHash<QString, QString> &Renglon::siguienteAlEnter()
{
    // The keys are the same nine types as in `tipos()`; another type has no entry, and `value()`
    // gives an empty string for it.
    static const QHash<QString, QString> tabla {
        {QStringLiteral("act"), QStringLiteral("action")},
        {QStringLiteral("scene_heading"), QStringLiteral("action")},
        {QStringLiteral("action"), QStringLiteral("action")},
        {QStringLiteral("general"), QStringLiteral("general")},
        {QStringLiteral("character"), QStringLiteral("dialogue")},
        {QStringLiteral("dialogue"), QStringLiteral("action")},
        {QStringLiteral("parenthetical"), QStringLiteral("dialogue")},
        {QStringLiteral("transition"), QStringLiteral("action")},
        {QStringLiteral("shot"), QStringLiteral("action")},
    };
    return tabla;
}

QString Renglon::saltosAntesDeLeer(const QString &html)
{
    // Accepts spaces and a slash before the bracket, but no attributes.
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"),
                                       QRegularExpression::CaseInsensitiveOption);
    return QString(html).replace(br, QStringLiteral("\n"));
}

// The list is taken by value, so the caller's runs keep their "\n".
QList<Tramo> Renglon::saltosAntesDeEscribir(QList<Tramo> tramos)
{
    for (Tramo &tramo : tramos)
        tramo.texto.replace(u'\n', QChar(marcaSalto));
    return tramos;
}

QString Renglon::saltosDespuesDeEscribir(QString html)
{
    return html.replace(QChar(marcaSalto), QStringLiteral("<br>"));
}

QString Renglon::htmlPlano(const QList<Tramo> &tramos)
{
    QString html = unir(tramos);
    // "&" goes first, or the "&" of "&lt;" would be escaped again; "\n" goes last, or the brackets
    // of "<br>" would be. "a<b\nc" gives "a&lt;b<br>c".
    html.replace(u'&', QStringLiteral("&amp;"));
    html.replace(u'<', QStringLiteral("&lt;"));
    html.replace(u'>', QStringLiteral("&gt;"));
    html.replace(u'\n', QStringLiteral("<br>"));
    return html;
}

ExtremosIguales extremosIguales(const QList<Renglon> &antes, const QList<Renglon> &despues)
{
    const qsizetype na = antes.size();
    const qsizetype nd = despues.size();
    ExtremosIguales extremos;
    while (extremos.inicio < na && extremos.inicio < nd
           && antes.at(extremos.inicio) == despues.at(extremos.inicio))
        ++extremos.inicio;
    // What the shorter list has left after the shared start. Going from [A] to [A, A] gives a
    // start of 1 and leaves 0 here, so the same A is not counted at the end too.
    const qsizetype resto = std::min(na, nd) - extremos.inicio;
    while (extremos.fin < resto
           && antes.at(na - 1 - extremos.fin) == despues.at(nd - 1 - extremos.fin))
        ++extremos.fin;
    return extremos;
}
