/*
 * Turns a run's CSS-like map of properties into Qt text formats and back, and supplies the fonts,
 * colours, type tables and view settings around it. atributos() joins a character format from
 * formatoDeTramo() with a paragraph format from parrafo(); formato() reads the map back, and
 * conAspecto() swaps the look of an existing run. Weight, italics and decorations are read from
 * the format itself, while the other properties travel as text under formatoWeb. Paragraph
 * formats, plain character formats, family lookups and the night setting are cached in static
 * storage without a lock; cambiado() from avisoModoNoche() drops the cached night value.
 */
#include "EstiloGuion.h"

#include "comun/Blancos.h"
#include "comun/Numeros.h"
#include "produccion/ColorGuardado.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>

namespace {

// Gives a font size in points, or nothing when the text is not a plain positive number. Pixels
// count as 0.75 pt: "16px" gives 12, "100px" gives 75 and is cut to 72, and "4pt" is raised to 6.
std::optional<qreal> tamanoPedido(const QString &valor)
{
    QString texto = Blancos::sinEspaciosNiTabuladores(valor);
    const bool pixeles = texto.endsWith(QLatin1String("px"));
    // Without "px" the number is taken as points, so "16" and "16pt" mean the same. Any other unit
    // stays in the text and fails the pattern below.
    texto.remove(pixeles ? QLatin1String("px") : QLatin1String("pt"));
    // Admits digits with an optional sign and one decimal point, so "12em", "1e3" and an empty
    // text are refused before any conversion.
    static const QRegularExpression decimalLlano(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!decimalLlano.match(texto).hasMatch())
        return std::nullopt;
    const auto numero = Numeros::decimal(texto);
    if (!numero || *numero <= 0)
        return std::nullopt;
    // A size from the web editor is kept within what a 13.8 pt line can hold sensibly.
    return std::clamp(pixeles ? *numero * 0.75 : *numero, 6.0, 72.0);
}

bool esNegrita(const QMap<QString, QString> &formato, const QString &tipo)
{
    const QString peso = formato.value(QStringLiteral("font-weight"));
    if (peso == QLatin1String("bold"))
        return true;
    // A type that is bold by default stays bold unless the run says "normal" or "400"; a heading
    // without a weight is therefore bold.
    if (EstiloGuion::negrita().contains(tipo) && peso != QLatin1String("normal")
        && peso != QLatin1String("400"))
        return true;
    // For the remaining cases 600 is the threshold, the value of QFont::DemiBold that formato()
    // tests on the way back: "700" in an action is bold, "500" is not.
    const auto numero = Numeros::entero(peso);
    return numero && *numero >= 600;
}

} // namespace

namespace EstiloGuion {

QString nombreClave(Clave clave)
{
    switch (clave) {
    case renglonId:
        return QStringLiteral("tlRenglonId");
    case renglonTipo:
        return QStringLiteral("tlRenglonTipo");
    case formatoWeb:
        return QStringLiteral("tlFormatoWeb");
    case saltoForzado:
        return QStringLiteral("tlSaltoForzado");
    case omitida:
        return QStringLiteral("tlOmitida");
    case grupoDual:
        return QStringLiteral("tlGrupoDual");
    case ladoDual:
        return QStringLiteral("tlLadoDual");
    case propuestaTramo:
        return QStringLiteral("tlPropuestaTramo");
    case propuestaNueva:
        return QStringLiteral("tlPropuestaNueva");
    }
    // Reached only by a value outside the enumerators. Leaving out a default label lets the
    // compiler warn when a new key has no name here.
    return {};
}

QString textoDe(const QTextFormat &formato, Clave clave)
{
    const QVariant valor = formato.property(clave);
    // The stored type is checked first because QVariant would otherwise convert, turning a number
    // or a flag into text.
    return valor.typeId() == QMetaType::QString ? valor.toString() : QString();
}

bool verdadero(const QTextFormat &formato, Clave clave)
{
    const QVariant valor = formato.property(clave);
    return valor.typeId() == QMetaType::Bool && valor.toBool();
}

QFont fuente()
{
    static const QFont guion = [] {
        QFont f(QStringLiteral("Courier New"));
        f.setStyleHint(QFont::TypeWriter);
        f.setPointSizeF(12);
        f.setWeight(QFont::Normal);
        return f;
    }();
    // Returned by value, so a caller can change its copy, as the overload below does, without
    // touching the shared font.
    return guion;
}

// Starts from the script font and replaces only what the run asks for and can be met. The first
// family of the comma-separated list that existeFamilia() accepts wins; if none does, Courier New
// stays. An unusable size likewise leaves 12 pt.
QFont fuente(const QMap<QString, QString> &formato)
{
    QFont f = fuente();
    if (const auto it = formato.constFind(QStringLiteral("font-family")); it != formato.cend()) {
        for (const QString &pieza : it->split(u',', Qt::SkipEmptyParts)) {
            qsizetype inicio = 0;
            qsizetype fin = pieza.size();
            const auto recorte = [](QChar c) {
                return c == u'"' || c == u'\'' || c == u' ';
            };
            // Trims quotes and spaces from both ends. The bounds check lets a piece made only of
            // those characters shrink to an empty name, which is then skipped.
            while (inicio < fin && recorte(pieza.at(inicio)))
                ++inicio;
            while (fin > inicio && recorte(pieza.at(fin - 1)))
                --fin;
            const QString familia = pieza.mid(inicio, fin - inicio);
            if (!familia.isEmpty() && existeFamilia(familia)) {
                f.setFamily(familia);
                break;
            }
        }
    }
    if (const auto it = formato.constFind(QStringLiteral("font-size")); it != formato.cend()) {
        if (const auto tamano = tamanoPedido(*it))
            f.setPointSizeF(*tamano);
    }
    return f;
}

QColor colorTexto()
{
    return QColor::fromRgbF(0.094, 0.094, 0.106);
}

QColor textoNoche()
{
    return QColor::fromRgbF(228 / 255.0, 228 / 255.0, 231 / 255.0);
}

QColor hojaNoche()
{
    return QColor::fromRgbF(24 / 255.0, 24 / 255.0, 27 / 255.0);
}

QColor zonaNoche()
{
    return QColor::fromRgbF(9 / 255.0, 9 / 255.0, 11 / 255.0);
}

QColor zonaDia()
{
    return QColor::fromRgbF(0.831, 0.831, 0.847);
}

const QSet<QString> &mayusculas()
{
    static const QSet<QString> tipos {QStringLiteral("scene_heading"), QStringLiteral("character"),
                                      QStringLiteral("transition"), QStringLiteral("shot"),
                                      QStringLiteral("act")};
    return tipos;
}

// Both esNegrita() and formato() take the default weight from this set. They must agree, as
// formato() leaves the weight out when it matches the default and esNegrita() has to restore it.
const QSet<QString> &negrita()
{
    static const QSet<QString> tipos {QStringLiteral("scene_heading"), QStringLiteral("shot"),
                                      QStringLiteral("act")};
    return tipos;
}

const QSet<QString> &pegado()
{
    static const QSet<QString> tipos {QStringLiteral("parenthetical"), QStringLiteral("dialogue")};
    return tipos;
}

// formato() derives these from the character format. A second copy in formatoWeb could go stale:
// after bold is removed from an action, the old "bold" would come back from the map.
const QSet<QString> &deLaFuente()
{
    static const QSet<QString> propiedades {QStringLiteral("font-weight"),
                                            QStringLiteral("font-style"),
                                            QStringLiteral("text-decoration")};
    return propiedades;
}

// The same nine types are the keys of nombres(), so a new type belongs in both. It also needs an
// entry in the sets above, or in the table of parrafo(), wherever it departs from the defaults.
const QStringList &orden()
{
    static const QStringList tipos {QStringLiteral("act"),       QStringLiteral("scene_heading"),
                                    QStringLiteral("action"),    QStringLiteral("general"),
                                    QStringLiteral("character"), QStringLiteral("parenthetical"),
                                    QStringLiteral("dialogue"),  QStringLiteral("transition"),
                                    QStringLiteral("shot")};
    return tipos;
}

// Built anew on each call, so the names follow the translator installed at that moment. QMap sorts
// by key, hence menu order has to come from orden().
QMap<QString, QString> nombres()
{
    const auto tr = [](const char *texto) {
        return QCoreApplication::translate("EstiloGuion", texto);
    };
    return {{QStringLiteral("act"), tr("Acto")},
            {QStringLiteral("scene_heading"), tr("Escena")},
            {QStringLiteral("action"), tr("Acción")},
            {QStringLiteral("general"), tr("Texto")},
            {QStringLiteral("character"), tr("Personaje")},
            {QStringLiteral("parenthetical"), tr("Paréntesis")},
            {QStringLiteral("dialogue"), tr("Diálogo")},
            {QStringLiteral("transition"), tr("Transición")},
            {QStringLiteral("shot"), tr("Toma")}};
}

namespace {

// Layout asks for night mode once per paragraph; the user default is read again only after the
// night-mode notification, which every switch of the setting posts.
std::optional<bool> nocheLeida;

} // namespace

// The first call after a notification reads the setting and keeps it; an absent value counts as
// off. A receiver of cambiado() that asks here refills the cache at once, so the setting must be
// stored before the signal is emitted, or the old value would stay until the next one.
bool modoNoche()
{
    // Called for its side effect: the connection that empties the cache exists before a value is
    // put into it.
    avisoModoNoche();
    if (!nocheLeida) {
        const QVariant valor = QSettings().value(QStringLiteral("modoNoche"));
        // The ini back end reads booleans back as the texts it wrote.
        nocheLeida = valor.typeId() == QMetaType::Bool
            ? valor.toBool()
            : valor.typeId() == QMetaType::QString && valor.toString() == QLatin1String("true");
    }
    return *nocheLeida;
}

bool modoNoche(const ModoPintura &modo)
{
    // Printing decides first, so the setting is not even read then.
    return !modo.imprimiendo && modoNoche();
}

AvisoModoNoche &avisoModoNoche()
{
    static AvisoModoNoche aviso;
    // A static initialiser runs once, so repeated calls do not add further connections. Qt calls
    // directly connected slots in the order they were connected.
    static const bool conectado = [] {
        // Connected before any other receiver, so they all read the new value.
        QObject::connect(&aviso, &AvisoModoNoche::cambiado, [] { nocheLeida.reset(); });
        return true;
    }();
    Q_UNUSED(conectado);
    return aviso;
}

bool barraMinutos()
{
    // The ini back end reads booleans back as the texts it wrote.
    const QVariant valor = QSettings().value(QStringLiteral("barraMinutos"));
    if (valor.typeId() == QMetaType::Bool)
        return valor.toBool();
    // Unlike night mode this defaults to on: only a stored false, as a Boolean or as the text
    // "false", hides the bar. Nothing is cached, so each call sees the current setting.
    return !(valor.typeId() == QMetaType::QString && valor.toString() == QLatin1String("false"));
}

AvisoBarraMinutos &avisoBarraMinutos()
{
    static AvisoBarraMinutos aviso;
    return aviso;
}

std::optional<QColor> color(const QString &texto)
{
    return ColorGuardado::leer(texto);
}

// Builds the paragraph geometry of a type. A type without an entry in the table gets the whole
// column, left aligned, with the usual space above. The result is a copy, so atributos() can add a
// line's id without altering the cached format.
QTextBlockFormat parrafo(const QString &tipo, bool primero)
{
    // Showing a script builds one format per line: they are made once per type.
    static QHash<QString, QTextBlockFormat> hechos[2];
    // The first paragraph has its own cache because its top margin differs for the same type.
    QHash<QString, QTextBlockFormat> &cache = hechos[primero ? 1 : 0];
    if (const auto it = cache.constFind(tipo); it != cache.cend())
        return *it;
    struct Medidas
    {
        qreal sangria = 0;
        qreal cola = 0; // 0: to the end of the column
        Qt::Alignment alineacion = Qt::AlignLeft;
    };
    static const QHash<QString, Medidas> tabla {
        {QStringLiteral("act"), {0, 0, Qt::AlignHCenter}},
        {QStringLiteral("character"), {158.4, 0, Qt::AlignLeft}},
        {QStringLiteral("parenthetical"), {115.2, 259.2, Qt::AlignLeft}},
        {QStringLiteral("dialogue"), {72, 324, Qt::AlignLeft}},
        {QStringLiteral("transition"), {0, 0, Qt::AlignRight}},
    };
    const Medidas medidas = tabla.value(tipo);
    QTextBlockFormat bloque;
    bloque.setLeftMargin(medidas.sangria);
    // The tail is measured from the left edge of the column, whereas Qt wants a margin from the
    // right edge. Dialogue ends at 324 of 432, which gives a margin of 108 and a text width of 252
    // after the indent of 72.
    bloque.setRightMargin(medidas.cola > 0 ? anchoColumna - medidas.cola : 0);
    // AlignAbsolute keeps left and right as written, since Qt would otherwise mirror them in a
    // right-to-left paragraph.
    bloque.setAlignment(medidas.alineacion | Qt::AlignAbsolute);
    bloque.setTopMargin(primero || pegado().contains(tipo) ? 0 : espacioAntes);
    bloque.setBottomMargin(0);
    bloque.setLineHeight(altoRenglon, QTextBlockFormat::FixedHeight);
    // Types are a closed set; anything else is cached too but cannot grow without bound.
    if (cache.size() < 64)
        cache.insert(tipo, bloque);
    return bloque;
}

namespace {

// Builds the complete look of a run. Family, size, weight, italics and foreground are set in every
// case, while underline, strike-out, background and formatoWeb are set only when asked for;
// conAspecto() has to allow for that difference.
QTextCharFormat formatoDeTramo(const QMap<QString, QString> &formato, const QString &tipo)
{
    QTextCharFormat caracter;
    const QFont f = fuente(formato);
    caracter.setFontFamilies(QStringList {f.family()});
    caracter.setFontStyleHint(QFont::TypeWriter);
    caracter.setFontPointSize(f.pointSizeF());
    caracter.setFontWeight(esNegrita(formato, tipo) ? QFont::Bold : QFont::Normal);
    caracter.setFontItalic(formato.value(QStringLiteral("font-style")) == QLatin1String("italic"));
    caracter.setForeground(color(formato.value(QStringLiteral("color"))).value_or(colorTexto()));
    const QString decoracion = formato.value(QStringLiteral("text-decoration"));
    if (decoracion.contains(QLatin1String("underline")))
        caracter.setFontUnderline(true);
    if (decoracion.contains(QLatin1String("line-through")))
        caracter.setFontStrikeOut(true);
    if (const auto fondo = color(formato.value(QStringLiteral("background-color"))))
        caracter.setBackground(*fondo);
    // Keeps the original text of the other properties, because the font holds only the converted
    // result: "200px" is drawn at 72 pt, yet formato() still returns "200px". A run with nothing
    // to keep carries no such property.
    QVariantMap web;
    for (auto it = formato.cbegin(); it != formato.cend(); ++it) {
        if (!deLaFuente().contains(it.key()))
            web.insert(it.key(), it.value());
    }
    if (!web.isEmpty())
        caracter.setProperty(EstiloGuion::formatoWeb, web);
    return caracter;
}

} // namespace

Atributos atributos(const Tramo &tramo, const QString &tipo, const QString &id, bool primero)
{
    Atributos resultado;
    if (tramo.formato.isEmpty()) {
        // Most runs carry no format of their own: one character format per type serves them.
        static QHash<QString, QTextCharFormat> llanos;
        auto it = llanos.constFind(tipo);
        if (it == llanos.cend() && llanos.size() < 64)
            it = llanos.insert(tipo, formatoDeTramo({}, tipo));
        // Once 64 types are stored, a new one leaves the iterator at the end and its format is
        // built on each call.
        resultado.caracter = it != llanos.cend() ? *it : formatoDeTramo({}, tipo);
    } else {
        resultado.caracter = formatoDeTramo(tramo.formato, tipo);
    }
    resultado.parrafo = parrafo(tipo, primero);
    // Id and type go onto this line's own copy; textoDe() reads them back from the block.
    resultado.parrafo.setProperty(renglonId, id);
    resultado.parrafo.setProperty(renglonTipo, tipo);
    return resultado;
}

// Inverse of formatoDeTramo(), giving an equivalent map, not always the same text: weight "700" in
// an action returns as "bold", and decorations come out with underline first.
QMap<QString, QString> formato(const QTextCharFormat &caracter, const QString &tipo)
{
    QMap<QString, QString> resultado;
    const QVariant web = caracter.property(formatoWeb);
    if (web.typeId() == QMetaType::QVariantMap) {
        const QVariantMap mapa = web.toMap();
        for (auto it = mapa.cbegin(); it != mapa.cend(); ++it) {
            if (it->typeId() == QMetaType::QString)
                resultado.insert(it.key(), it->toString());
        }
    }
    const bool bold
        = caracter.hasProperty(QTextFormat::FontWeight) && caracter.fontWeight() >= QFont::DemiBold;
    // The weight is written only where it departs from the type: a bold action gives "bold", a
    // heading that is not bold gives "normal", and a bold heading gives no entry.
    if (bold && !negrita().contains(tipo))
        resultado.insert(QStringLiteral("font-weight"), QStringLiteral("bold"));
    else if (!bold && negrita().contains(tipo))
        resultado.insert(QStringLiteral("font-weight"), QStringLiteral("normal"));
    if (caracter.fontItalic())
        resultado.insert(QStringLiteral("font-style"), QStringLiteral("italic"));
    QStringList decoracion;
    if (caracter.fontUnderline())
        decoracion.append(QStringLiteral("underline"));
    if (caracter.fontStrikeOut())
        decoracion.append(QStringLiteral("line-through"));
    if (!decoracion.isEmpty())
        resultado.insert(QStringLiteral("text-decoration"), decoracion.join(u' '));
    return resultado;
}

QTextCharFormat conAspecto(QTextCharFormat caracter, const QMap<QString, QString> &formato,
                           const QString &tipo)
{
    // properties() returns a separate map, so clearing entries of the format does not disturb the
    // loop.
    const QMap<int, QVariant> propiedades = caracter.properties();
    for (auto it = propiedades.cbegin(); it != propiedades.cend(); ++it) {
        const int clave = it.key();
        if (clave >= QTextFormat::FirstFontProperty && clave <= QTextFormat::LastFontProperty)
            caracter.clearProperty(clave);
    }
    // These lie outside the font range cleared above. merge() adds and overwrites but does not
    // remove, so without this a run whose new map has no background would keep its old one.
    for (const int clave :
         {int(QTextFormat::TextUnderlineStyle), int(QTextFormat::TextUnderlineColor),
          int(QTextFormat::ForegroundBrush), int(QTextFormat::BackgroundBrush), int(formatoWeb)})
        caracter.clearProperty(clave);
    caracter.merge(formatoDeTramo(formato, tipo));
    return caracter;
}

// fontconfig answers every family request with some face, so "exists" means: the request
// resolves to something other than what a made-up name resolves to. That keeps metric aliases
// ("Courier New" served by Liberation Mono, "Courier" by Nimbus Mono PS) counting as present.
bool existeFamilia(const QString &familia)
{
    // Answers are kept for the life of the process under the lower-case name, so "Arial" and
    // "arial" share one and a font installed later does not change it.
    static QHash<QString, bool> conocidas;
    const QString clave = familia.toLower();
    if (const auto it = conocidas.constFind(clave); it != conocidas.cend())
        return *it;
    bool existe = QFontDatabase::hasFamily(familia);
    if (!existe) {
        // Resolved once, when the first family absent from the font database is asked for.
        static const QString sustituta
            = QFontInfo(QFont(QStringLiteral("Tavorline-familia-inexistente"))).family();
        existe = QFontInfo(QFont(familia)).family() != sustituta;
    }
    conocidas.insert(clave, existe);
    return existe;
}

} // namespace EstiloGuion
