// The title page at the head of a Fountain script: where it ends and its HTML.
#include "lectores/LectorFountainInterno.h"

#include "comun/Blancos.h"
#include "lectores/Php.h"

#include <QCoreApplication>
#include <QStringBuilder>

#include <algorithm>
#include <array>

namespace {

// A title page opens with one of the keys Fountain defines for it; any other "word:" line (CUT
// TO:, a note) is script.
bool esClavePortada(QStringView linea)
{
    static const std::array<QLatin1String, 11> claves {
        QLatin1String("title"),   QLatin1String("credit"),  QLatin1String("author"),
        QLatin1String("authors"), QLatin1String("source"),  QLatin1String("draft date"),
        QLatin1String("date"),    QLatin1String("contact"), QLatin1String("copyright"),
        QLatin1String("notes"),   QLatin1String("revision")};
    const qsizetype dosPuntos = linea.indexOf(u':');
    if (dosPuntos < 0)
        return false;
    const QStringView clave = Blancos::recortar(linea.first(dosPuntos));
    return std::any_of(claves.begin(), claves.end(), [clave](QLatin1String una) {
        return clave.compare(una, Qt::CaseInsensitive) == 0;
    });
}

// The lines of the text that start before `fin`, as views; the text's lines end in "\n" alone.
QList<QStringView> lineasHasta(QStringView texto, qsizetype fin)
{
    QList<QStringView> lineas;
    for (qsizetype inicio = 0; inicio < fin && inicio <= texto.size();) {
        qsizetype salto = texto.indexOf(u'\n', inicio);
        if (salto < 0)
            salto = texto.size();
        lineas.append(texto.sliced(inicio, salto - inicio));
        inicio = salto + 1;
    }
    return lineas;
}

// One "Key: value" of the title page; a value may run over several lines.
struct CampoPortada
{
    QString clave;
    QStringList lineas;
};

// A key after the first: a letter, then letters, digits and spaces, then ":". An indented line
// (three spaces or a tab) goes on with the value above it whatever it holds.
std::optional<qsizetype> dosPuntosDeClave(QStringView linea)
{
    if (linea.startsWith(u'\t') || linea.startsWith(QLatin1String("   ")))
        return std::nullopt;
    const qsizetype dosPuntos = linea.indexOf(u':');
    if (dosPuntos <= 0 || !(linea[0].unicode() < 0x80 && linea[0].isLetter()))
        return std::nullopt;
    const bool clave = std::all_of(linea.begin(), linea.begin() + dosPuntos, [](QChar c) {
        return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u' ');
    });
    return clave ? std::optional(dosPuntos) : std::nullopt;
}

// The title page's lines, up to the first blank one, without the writer's notes: a `[[…]]`, on
// one line or across several, is not printed, and a line that held nothing else is left out. An
// opening "[[" with no "]]" after it is text.
QStringList sinNotas(const QList<QStringView> &lineas)
{
    QStringList parrafo;
    for (const QStringView linea : lineas) {
        if (Blancos::recortar(linea).isEmpty())
            break;
        parrafo.append(linea.toString());
    }
    const QString texto = parrafo.join(u'\n');
    QString limpio;
    qsizetype desde = 0;
    for (;;) {
        const qsizetype abre = texto.indexOf(QLatin1String("[["), desde);
        const qsizetype cierra = abre < 0 ? -1 : texto.indexOf(QLatin1String("]]"), abre + 2);
        if (cierra < 0)
            break;
        limpio += QStringView(texto).sliced(desde, abre - desde);
        // The note's own line breaks stay, so that the lines around it stay apart.
        limpio += QString(QStringView(texto).sliced(abre, cierra - abre).count(u'\n'), u'\n');
        desde = cierra + 2;
    }
    limpio += QStringView(texto).sliced(desde);
    QStringList resultado;
    for (const QString &linea : limpio.split(u'\n'))
        if (!Blancos::recortar(linea).isEmpty())
            resultado.append(linea);
    return resultado;
}

QList<CampoPortada> camposDePortada(const QStringList &lineas)
{
    QList<CampoPortada> campos;
    for (qsizetype k = 0; k < lineas.size(); ++k) {
        const QStringView linea = lineas[k];
        const qsizetype primeros = linea.indexOf(u':');
        const std::optional<qsizetype> dosPuntos = k > 0
            ? dosPuntosDeClave(linea)
            : (primeros >= 0 ? std::optional(primeros) : std::nullopt);
        if (dosPuntos) {
            campos.append({Blancos::recortar(linea.first(*dosPuntos)).toString().toLower(), {}});
            const QStringView valor = Blancos::recortar(linea.sliced(*dosPuntos + 1));
            if (!valor.isEmpty())
                campos.last().lineas.append(valor.toString());
        } else if (!campos.isEmpty()) {
            campos.last().lineas.append(Blancos::recortar(linea).toString());
        }
    }
    return campos;
}

QString htmlDeLinea(const QString &linea)
{
    const LectorFountain::TextoYHtml leida = LectorFountain::enfasis(linea);
    return leida.html ? *leida.html : Php::escaparHtml(leida.texto);
}

QString div(const QString &estilo, const QString &contenido)
{
    return u"<div style=\"" % estilo % u"\">" % contenido % u"</div>";
}

// The title page as the title page editor stores it: title, credit, authors and source centred
// in the upper half, as the default title page has them; the draft date, the contact and every
// other key left-aligned and smaller near the foot, unknown keys with their name.
QString htmlDeCampos(const QList<CampoPortada> &campos)
{
    const auto lineasDe = [&campos](std::initializer_list<QLatin1String> claves) {
        QStringList lineas;
        for (const CampoPortada &campo : campos)
            if (std::any_of(claves.begin(), claves.end(),
                            [&campo](QLatin1String clave) { return campo.clave == clave; }))
                lineas.append(campo.lineas);
        return lineas;
    };
    const QStringList titulo = lineasDe({QLatin1String("title")});
    QStringList credito = lineasDe({QLatin1String("credit")});
    const QStringList autores = lineasDe({QLatin1String("author"), QLatin1String("authors")});
    const QStringList fuente = lineasDe({QLatin1String("source")});
    if (credito.isEmpty() && !autores.isEmpty())
        credito.append(QCoreApplication::translate("LectorFountain", "Escrito por"));

    const QString centro = QStringLiteral("text-align: center;");
    QStringList arriba;
    for (const QString &linea : titulo)
        arriba.append(div(QStringLiteral("text-align: center; font-weight: bold; "
                                         "text-decoration: underline; text-transform: uppercase;"),
                          htmlDeLinea(linea)));
    if (!arriba.isEmpty() && !(credito.isEmpty() && autores.isEmpty()))
        arriba.append(div(centro, QStringLiteral(" ")));
    for (const QString &linea : credito + autores)
        arriba.append(div(centro, htmlDeLinea(linea)));
    if (!fuente.isEmpty() && !arriba.isEmpty())
        arriba.append(div(centro, QStringLiteral(" ")));
    for (const QString &linea : fuente)
        arriba.append(div(centro, htmlDeLinea(linea)));

    static const QStringList centrales {QStringLiteral("title"), QStringLiteral("credit"),
                                        QStringLiteral("author"), QStringLiteral("authors"),
                                        QStringLiteral("source")};
    static const QStringList conocidas {QStringLiteral("draft date"), QStringLiteral("date"),
                                        QStringLiteral("contact"),    QStringLiteral("copyright"),
                                        QStringLiteral("revision"),   QStringLiteral("notes")};
    QStringList abajo;
    for (const CampoPortada &campo : campos) {
        if (centrales.contains(campo.clave) || campo.lineas.isEmpty())
            continue;
        QStringList lineas = campo.lineas;
        if (!conocidas.contains(campo.clave)) {
            QString nombre = campo.clave;
            nombre[0] = nombre[0].toUpper();
            lineas.first().prepend(nombre + QStringLiteral(": "));
        }
        for (const QString &linea : std::as_const(lineas))
            abajo.append(
                div(QStringLiteral("text-align: left; font-size: 10pt;"), htmlDeLinea(linea)));
    }
    // The upper block starts a third of the way down, the lower one near the foot, as on the
    // default title page.
    const auto bajar = [](QStringList &bloque, QLatin1String margen) {
        if (!bloque.isEmpty())
            bloque.first().insert(bloque.first().indexOf(u'"', 12), margen);
    };
    bajar(arriba, QLatin1String(" margin-top: 2.6in;"));
    bajar(abajo, QLatin1String(" margin-top: 3.5in;"));
    return arriba.join(QString()) + abajo.join(QString());
}

} // namespace

namespace LectorFountain::Interno {

qsizetype finDePortada(QStringView texto)
{
    const qsizetype primerSalto = texto.indexOf(u'\n');
    if (!esClavePortada(primerSalto < 0 ? texto : texto.first(primerSalto)))
        return 0;
    // The title page's lines, up to the first blank one, and the blank lines after them.
    qsizetype inicio = 0;
    bool enBlanco = false;
    while (inicio <= texto.size()) {
        qsizetype salto = texto.indexOf(u'\n', inicio);
        if (salto < 0)
            salto = texto.size();
        const bool blanca = Blancos::recortar(texto.sliced(inicio, salto - inicio)).isEmpty();
        if (enBlanco && !blanca)
            break;
        enBlanco = enBlanco || blanca;
        inicio = salto + 1;
    }
    return inicio;
}

QString portadaHtml(QStringView texto, qsizetype fin)
{
    return htmlDeCampos(camposDePortada(sinNotas(lineasHasta(texto, fin))));
}

} // namespace LectorFountain::Interno
