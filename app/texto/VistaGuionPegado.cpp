#include "VistaGuion.h"

#include "EstiloGuion.h"

#include "comun/Blancos.h"
#include "comun/ValorAjuste.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>

// Capitals at the start of a sentence while typing, and paste: pasted text is cleaned, split into
// paragraphs and each paragraph becomes a line of the type its shape and the line before it ask
// for.

namespace {

using namespace EstiloGuion;

const QString accionPegado = QStringLiteral("action");

const QString aperturas = QStringLiteral("¿¡\"'«“‘([—–-");
const QString cierres = QStringLiteral("\"'»”’)]");

// More words than this are a paste the writing tracker must not count.
constexpr int palabrasDePegadoLargo = 200;

const QLocale &espanol()
{
    static const QLocale locale(QLocale::Spanish);
    return locale;
}

bool esSaltoDeLinea(QChar c)
{
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == QChar(0x85)
        || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QString recortarSaltos(const QString &texto)
{
    int inicio = 0;
    int fin = texto.size();
    while (inicio < fin && esSaltoDeLinea(texto.at(inicio)))
        ++inicio;
    while (fin > inicio && esSaltoDeLinea(texto.at(fin - 1)))
        --fin;
    return texto.mid(inicio, fin - inicio);
}

bool esBlanco(const QString &texto)
{
    return Blancos::sinEspaciosNiTabuladores(texto).isEmpty();
}

// Every line break as a line feed ("\r\n" as one; the paragraph and line separators, vertical
// tabs, form feeds and next-line characters that other programs copy as well) and tabs as spaces:
// the form in which pasted text is split into paragraphs and its edges are looked at.
QString limpiarPegado(const QString &texto)
{
    QString limpio = texto;
    limpio.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar &c : limpio) {
        if (esSaltoDeLinea(c))
            c = u'\n';
        else if (c == u'\t')
            c = u' ';
    }
    return limpio;
}

// The one piece of a paste between its line breaks that is not blank, as it was copied: with its
// own spaces and tabs, without the breaks and blanks around it.
QString parrafoSolo(const QString &texto)
{
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= texto.size(); ++i) {
        if (i < texto.size() && !esSaltoDeLinea(texto.at(i)))
            continue;
        const QString pieza = texto.sliced(inicio, i - inicio);
        if (!esBlanco(pieza))
            return pieza;
        inicio = i + 1;
    }
    return {};
}

// The spaces a paste's last paragraph ends with (its tabs as spaces): it meets the text after
// the caret as a one-line paste does, and keeps them.
QString espaciosDelUltimo(const QString &texto)
{
    const QStringList piezas = limpiarPegado(texto).split(u'\n');
    for (auto pieza = piezas.crbegin(); pieza != piezas.crend(); ++pieza) {
        if (esBlanco(*pieza))
            continue;
        qsizetype fin = pieza->size();
        while (fin > 0 && pieza->at(fin - 1) == u' ')
            --fin;
        return pieza->sliced(fin);
    }
    return {};
}

// Text copied as whole lines brings its line breaks along: a break before its first paragraph,
// after its last one, or both, with nothing but spaces and tabs beside them.
struct SaltosEnBordes
{
    bool alInicio = false;
    bool alFinal = false;
};

SaltosEnBordes saltosEnBordes(const QString &texto)
{
    const QStringList piezas = limpiarPegado(texto).split(u'\n');
    if (piezas.size() < 2)
        return {};
    return {esBlanco(piezas.first()), esBlanco(piezas.last())};
}

bool enMayusculas(const QString &texto)
{
    const bool conLetra
        = std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isLetter(); });
    return conLetra && espanol().toUpper(texto) == texto;
}

int contarPalabras(const QString &texto)
{
    static const QRegularExpression espacios(QStringLiteral("\\s+"));
    const QStringList piezas = texto.split(espacios, Qt::SkipEmptyParts);
    return int(std::count_if(piezas.cbegin(), piezas.cend(), [](const QString &pieza) {
        return std::any_of(pieza.cbegin(), pieza.cend(),
                           [](QChar c) { return c.isLetterOrNumber(); });
    }));
}

// Paste and drop share the road: a long paste is announced before and after, so the bridge can
// keep the pasted words out of the writing count.
// What a line keeps in its format besides its id and type: a new line starts no sheet, hides no
// scene, joins no pair and proposes nothing.
constexpr Clave clavesDeRenglon[] = {saltoForzado, omitida, grupoDual, ladoDual, propuestaNueva};

void sinClavesDeRenglon(const QTextBlock &renglon)
{
    QTextBlockFormat formato = renglon.blockFormat();
    for (const Clave clave : clavesDeRenglon)
        formato.clearProperty(clave);
    QTextCursor(renglon).setBlockFormat(formato);
}

// The formats of the lines [inicio, fin) runs through, one per line, when `junto` (lines parted
// by '\n') is the very text there; nothing otherwise. Pasted back over themselves, those lines
// stay the lines they were: their ids and flags, and with the ids whatever the script keeps on a
// line (its notes, its marks), as a paste inside one line keeps them.
std::optional<QList<QTextBlockFormat>> renglonesIguales(const QTextDocument &documento, int inicio,
                                                        int fin, const QString &junto)
{
    QList<QTextBlockFormat> formatos;
    QString texto;
    for (QTextBlock bloque = documento.findBlock(inicio);
         bloque.isValid() && bloque.position() <= fin; bloque = bloque.next()) {
        const int desde = std::max(inicio, bloque.position()) - bloque.position();
        const int hasta
            = std::min(fin, bloque.position() + bloque.length() - 1) - bloque.position();
        if (!formatos.isEmpty())
            texto += u'\n';
        texto += bloque.text().mid(desde, hasta - desde);
        formatos.append(bloque.blockFormat());
    }
    if (formatos.size() < 2 || texto != junto)
        return std::nullopt;
    return formatos;
}

// The lines from the one at `inicio` take back the ids and flags of `formatos`, in order.
void devolverClaves(QTextDocument &documento, int inicio, const QList<QTextBlockFormat> &formatos)
{
    QTextBlock bloque = documento.findBlock(inicio);
    for (const QTextBlockFormat &antes : formatos) {
        if (!bloque.isValid())
            return;
        QTextBlockFormat formato = bloque.blockFormat();
        for (const Clave clave : clavesDeRenglon) {
            if (antes.hasProperty(clave))
                formato.setProperty(clave, antes.property(clave));
            else
                formato.clearProperty(clave);
        }
        if (antes.hasProperty(renglonId))
            formato.setProperty(renglonId, antes.property(renglonId));
        QTextCursor(bloque).setBlockFormat(formato);
        bloque = bloque.next();
    }
}

void pegarEnVista(VistaGuion &vista, const QString &texto,
                  const std::function<void(VistaGuion &)> &pegado)
{
    if (contarPalabras(texto) <= palabrasDePegadoLargo) {
        pegado(vista);
        return;
    }
    const QPointer<VistaGuion> debil(&vista);
    Q_EMIT vista.pegadoLargoEmpieza();
    if (!debil)
        return;
    pegado(vista);
    if (debil)
        Q_EMIT vista.pegadoLargoTermina();
}

void pegarEnVista(VistaGuion &vista, const QString &texto)
{
    pegarEnVista(vista, texto, [&texto](VistaGuion &destino) { destino.pegarTexto(texto); });
}

// The copied lines' text as the plain text beside them reads it.
QString textoCopiado(const QList<VistaGuion::RenglonCopiado> &renglones)
{
    QStringList lineas;
    for (const VistaGuion::RenglonCopiado &renglon : renglones)
        lineas.append(Renglon(QString(), renglon.tipo, renglon.tramos).texto());
    return lineas.join(u'\n');
}

} // namespace

bool VistaGuion::mayusculaInicial()
{
    return ValorAjuste::booleano(QSettings().value(QStringLiteral("mayusculaInicial")))
        .value_or(true);
}

bool VistaGuion::abreOracion(const QString &antes)
{
    QString texto = antes;
    texto.replace(QChar::Nbsp, u' ');
    while (!texto.isEmpty() && aperturas.contains(texto.back()))
        texto.chop(1);
    if (Blancos::sinEspaciosNiTabuladores(texto).isEmpty())
        return true;
    if (!texto.back().isSpace())
        return false;
    while (!texto.isEmpty() && (texto.back().isSpace() || cierres.contains(texto.back())))
        texto.chop(1);
    if (texto.endsWith(QLatin1String("..")) || texto.endsWith(QChar(0x2026)))
        return false;
    return !texto.isEmpty()
        && (texto.back() == u'.' || texto.back() == u'!' || texto.back() == u'?');
}

std::optional<QString> VistaGuion::conMayuscula(const QString &texto, const QString &antes)
{
    QString resultado;
    for (const QChar c : texto) {
        const QString letra(c);
        const QString mayuscula = espanol().toUpper(letra);
        const bool candidata
            = mayuscula != letra && espanol().toLower(letra) == letra && mayuscula.size() == 1;
        if (candidata && abreOracion(antes + resultado))
            resultado += mayuscula;
        else
            resultado += c;
    }
    if (resultado == texto)
        return std::nullopt;
    return resultado;
}

void VistaGuion::escribir(QTextCursor rango, const QString &texto)
{
    static const QStringList conMayusculas {accionPegado, QStringLiteral("dialogue"),
                                            QStringLiteral("general")};
    const QString parentetico = QStringLiteral("parenthetical");
    const QTextBlock deCaret = m_documento->findBlock(rango.selectionStart());
    // A speech line that opens with "(" is a parenthetical: it takes that type before the
    // character goes in, so that nothing capitalises what it says.
    if (texto.startsWith(u'(') && deCaret.length() <= 1 && tipoEnCursor() == u"dialogue")
        cambiarTipo(parentetico);
    // The ")" a new parenthetical was opened with is typed over, not doubled.
    if (texto == u")" && !rango.hasSelection() && tipoEnCursor() == parentetico) {
        const int enBloque = rango.position() - deCaret.position();
        if (enBloque == deCaret.text().size() - 1 && deCaret.text().endsWith(u')')) {
            rango.movePosition(QTextCursor::NextCharacter);
            ponerCursor(rango);
            return;
        }
    }
    if (texto.isEmpty() || !mayusculaInicial() || !conMayusculas.contains(tipoEnCursor())) {
        reemplazar(rango, texto);
        return;
    }
    const int posicion = rango.selectionStart();
    const QTextBlock bloque = m_documento->findBlock(posicion);
    QString antes = bloque.text().left(std::max(posicion - bloque.position(), 0));
    antes = antes.mid(antes.lastIndexOf(QChar::LineSeparator) + 1);
    reemplazar(rango, conMayuscula(texto, antes).value_or(texto));
}

const QString VistaGuion::tipoMimeRenglones = QStringLiteral("application/x-tavorline-renglones");

QList<VistaGuion::RenglonCopiado> VistaGuion::copiados(int inicio, int fin) const
{
    QList<RenglonCopiado> renglones;
    for (QTextBlock bloque = m_documento->findBlock(inicio); bloque.isValid();
         bloque = bloque.next()) {
        const int desde = std::max(inicio, bloque.position());
        const int hasta = std::min(fin, bloque.position() + bloque.length() - 1);
        RenglonCopiado renglon;
        renglon.tipo = textoDe(bloque.blockFormat(), renglonTipo);
        if (renglon.tipo.isEmpty())
            renglon.tipo = accionPegado;
        for (auto it = bloque.begin(); !it.atEnd(); ++it) {
            const QTextFragment pedazo = it.fragment();
            const int a = std::max(desde, pedazo.position());
            const int b = std::min(hasta, pedazo.position() + pedazo.length());
            // Letters a proposal strikes out are not in the text it proposes.
            if (a >= b || textoDe(pedazo.charFormat(), propuestaTramo) == u"borrado")
                continue;
            QString texto = pedazo.text().mid(a - pedazo.position(), b - a);
            texto.replace(QChar::LineSeparator, u'\n');
            renglon.tramos.append(Tramo {texto, formato(pedazo.charFormat(), renglon.tipo)});
        }
        renglon.tramos = Renglon::fusionar(renglon.tramos);
        renglones.append(renglon);
        if (bloque.position() + bloque.length() > fin)
            break;
    }
    return renglones;
}

std::optional<QList<VistaGuion::RenglonCopiado>>
VistaGuion::renglonesCopiados(const QMimeData &datos)
{
    if (!datos.hasFormat(tipoMimeRenglones))
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(datos.data(tipoMimeRenglones));
    if (!json.isArray() || json.array().isEmpty())
        return std::nullopt;
    QList<RenglonCopiado> renglones;
    for (const QJsonValue &valor : json.array()) {
        const QJsonObject registro = valor.toObject();
        const QString tipo = registro.value(QStringLiteral("tipo")).toString();
        const std::optional<QList<Tramo>> tramos
            = Tramo::lista(registro.value(QStringLiteral("tramos")).toArray());
        if (!Renglon::tipos().contains(tipo) || !tramos)
            return std::nullopt;
        renglones.append({tipo, Renglon::fusionar(*tramos)});
    }
    // Another program may have put its own text over ours and left our lines behind.
    if (textoCopiado(renglones) != datos.text())
        return std::nullopt;
    return renglones;
}

void VistaGuion::pegar(QClipboard::Mode modo)
{
    if (!m_editable)
        return;
    const QMimeData *datos = QApplication::clipboard()->mimeData(modo);
    if (!datos)
        return;
    const QString texto = datos->text();
    if (texto.isEmpty())
        return;
    const Orden orden(*this);
    // The paste takes only what its writer selected, not what others put into it since.
    if (!soloLoSeleccionado())
        return;
    const std::optional<QList<RenglonCopiado>> renglones = renglonesCopiados(*datos);
    if (!renglones) {
        pegarEnVista(*this, texto);
        return;
    }
    pegarEnVista(*this, texto,
                 [&renglones](VistaGuion &vista) { vista.pegarRenglones(*renglones); });
}

void VistaGuion::soltar(const QString &texto, int posicion)
{
    if (!m_editable || texto.isEmpty())
        return;
    const Orden orden(*this);
    QTextCursor punto(m_documento);
    punto.setPosition(std::clamp(posicion, 0, m_documento->characterCount() - 1));
    ponerCursor(punto);
    pegarEnVista(*this, texto);
}

void VistaGuion::pegarTexto(const QString &texto)
{
    const QList<ParrafoPegado> parrafos = parrafosPegados(texto);
    QStringList textos;
    for (const ParrafoPegado &parrafo : parrafos)
        textos.append(parrafo.texto);
    if (!textos.isEmpty())
        textos.last() += espaciosDelUltimo(texto);

    // A proposal is made inside the caret's line: the paragraphs join into it.
    if (sugiriendo) {
        escribir(cursor(), textos.join(u' '));
        return;
    }

    const QTextCursor rango = cursor();
    const int inicio = rango.selectionStart();
    const int fin = rango.selectionEnd();
    const QTextBlock bloque = m_documento->findBlock(posicionCursor());
    const QTextBlock ultimo = m_documento->findBlock(fin);
    const int w = bloque.position();
    const QString propio = recortarSaltos(bloque.text());
    const bool completo = esBlanco(propio) || (inicio == w && fin - inicio >= propio.size());
    const bool antesBlanco = esBlanco(bloque.text().left(inicio - w));

    // A break at an edge of the paste parts the pasted lines from the caret line's text on that
    // side. With no text there it would only leave an empty line, which a script has no use for,
    // so it is dropped and the paste goes on as without it.
    const SaltosEnBordes bordes = saltosEnBordes(texto);
    const bool conParrafos = !parrafos.isEmpty();
    const bool saltoInicial = conParrafos && bordes.alInicio && !antesBlanco;
    const bool saltoFinal
        = conParrafos && bordes.alFinal && !esBlanco(ultimo.text().mid(fin - ultimo.position()));
    const bool enRenglones = parrafos.size() >= 2 || saltoInicial || saltoFinal;
    if (!enRenglones || bloque.blockFormat().hasProperty(grupoDual)) {
        // One paragraph goes in as it was copied, with its own spaces, as if the breaks around it
        // were not there; of several, a dual dialogue takes the first.
        const bool varios
            = std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return esSaltoDeLinea(c); });
        if (!varios)
            escribir(cursor(), texto);
        else
            escribir(cursor(), parrafos.size() == 1 ? parrafoSolo(texto) : textos.value(0));
        return;
    }

    // Lines: the first may stay part of the caret's line; every other one is a new line. The
    // first is a line of its own when it takes the caret's whole line, or when the caret stood at
    // the line's start and the text after it moves below.
    const bool primeroAparte = !saltoInicial && (completo || (saltoFinal && antesBlanco));
    const auto idDe = [](const QTextBlock &renglon) {
        const QString id = textoDe(renglon.blockFormat(), renglonId);
        return id.isEmpty() ? Renglon::nuevoId() : id;
    };
    // The text after the selection stays the line it was, with its type; its id goes with it
    // unless the caret line's text before the paste keeps that id, as after Enter.
    const bool restoEnElRenglon = ultimo == bloque;
    QString tipoResto = textoDe(ultimo.blockFormat(), renglonTipo);
    if (tipoResto.isEmpty())
        tipoResto = accionPegado;
    const QString idResto = !restoEnElRenglon || primeroAparte ? idDe(ultimo) : Renglon::nuevoId();
    const QString idPrimero = saltoFinal && restoEnElRenglon ? Renglon::nuevoId() : idDe(bloque);

    QString junto = textos.join(u'\n');
    if (saltoInicial)
        junto.prepend(u'\n');
    if (saltoFinal)
        junto.append(u'\n');
    const auto iguales = renglonesIguales(*m_documento, inicio, fin, junto);
    if (!permitirCambio(inicio, fin - inicio, junto))
        return;

    QTextCursor escritor = rango;
    escritor.beginEditBlock();
    // A paragraph break copies the block format: every pasted line starts as the caret's line.
    escritor.insertText(junto);
    QString anterior = textoDe(m_documento->findBlock(w).blockFormat(), renglonTipo);
    if (anterior.isEmpty())
        anterior = accionPegado;
    QTextBlock actual = m_documento->findBlock(w);
    // After a leading break the caret's line keeps only its own text, id and type.
    if (saltoInicial)
        actual = actual.next();
    for (int i = 0; i < parrafos.size() && actual.isValid(); ++i, actual = actual.next()) {
        const Rango parrafo = parrafoEn(actual.position());
        if (i == 0 && !saltoInicial) {
            if (!primeroAparte)
                continue;
            const QString tipo = tipoPegado(parrafos.at(i), std::nullopt);
            aplicarTipo(tipo, idPrimero, parrafo);
            anterior = tipo;
            continue;
        }
        sinClavesDeRenglon(actual);
        const QString tipo = tipoPegado(parrafos.at(i), anterior);
        aplicarTipo(tipo, Renglon::nuevoId(), parrafo);
        anterior = tipo;
    }
    if (saltoFinal && actual.isValid()) {
        sinClavesDeRenglon(actual);
        // It holds only the text after the selection, which keeps its runs.
        aplicarTipo(tipoResto, idResto, parrafoEn(actual.position()), tipoResto);
    }
    if (iguales)
        devolverClaves(*m_documento, inicio, *iguales);
    escritor.endEditBlock();

    QTextCursor despues(m_documento);
    despues.setPosition(std::min(inicio + int(junto.size()), m_documento->characterCount() - 1));
    ponerCursor(despues);
    revisarFinalVacio();
    textoCambiado();
    programarPaginacion();
}

void VistaGuion::pegarRenglones(const QList<RenglonCopiado> &renglones)
{
    const QString texto = textoCopiado(renglones);
    const QTextBlock bloque = m_documento->findBlock(posicionCursor());
    // A proposal is text only, and a dual dialogue takes a single paragraph: both take the lines
    // as any pasted text.
    if (sugiriendo || (renglones.size() > 1 && bloque.blockFormat().hasProperty(grupoDual))) {
        pegarTexto(texto);
        return;
    }

    // The text before the selection in its line and after it in its own; the selection without
    // what others put into it.
    if (!soloLoSeleccionado())
        return;
    const QTextCursor rango = cursor();
    const int inicio = rango.selectionStart();
    const int fin = rango.selectionEnd();
    const QTextBlock ultimo = m_documento->findBlock(fin);
    const auto tipoDe = [](const QTextBlock &renglon) {
        const QString tipo = textoDe(renglon.blockFormat(), renglonTipo);
        return tipo.isEmpty() ? accionPegado : tipo;
    };
    const auto idDe = [](const QTextBlock &renglon) {
        const QString id = textoDe(renglon.blockFormat(), renglonId);
        return id.isEmpty() ? Renglon::nuevoId() : id;
    };
    const QString tipoAntes = tipoDe(bloque);
    const QString tipoDespues = tipoDe(ultimo);
    const QString idAntes = idDe(bloque);
    const QString idDespues = idDe(ultimo);
    const QTextBlockFormat formatoDespues = ultimo.blockFormat();
    const bool conAntes = !esBlanco(bloque.text().left(inicio - bloque.position()));
    const bool conDespues = !esBlanco(ultimo.text().mid(fin - ultimo.position()));
    const qsizetype n = renglones.size() - 1;

    // Each line's type and id. A joined line keeps the type of the script's text in it and is
    // the pasted line's only where that text is blank; the caret line's id stays with its text.
    QStringList tipos;
    QStringList textos;
    for (const RenglonCopiado &renglon : renglones) {
        tipos.append(renglon.tipo);
        textos.append(Renglon(QString(), renglon.tipo, renglon.tramos).texto());
    }
    if (n == 0) {
        tipos[0] = conAntes || conDespues || textos.first().isEmpty() ? tipoAntes : tipos.first();
    } else {
        if (conAntes || textos.first().isEmpty())
            tipos[0] = tipoAntes;
        if (conDespues || textos.last().isEmpty())
            tipos[n] = tipoDespues;
    }
    QStringList ids;
    for (qsizetype i = 0; i <= n; ++i)
        ids.append(Renglon::nuevoId());
    const bool restoAparte = n > 0 && ultimo == bloque && !conAntes && conDespues;
    ids[0] = restoAparte ? ids.first() : idAntes;
    if (restoAparte)
        ids[n] = idAntes;
    else if (n > 0 && ultimo != bloque && conDespues)
        ids[n] = idDespues;

    QString junto;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i > 0)
            junto += u'\n';
        junto += QString(textos.at(i)).replace(u'\n', QChar::LineSeparator);
    }
    const auto iguales = renglonesIguales(*m_documento, inicio, fin, junto);
    if (iguales) {
        for (qsizetype i = 0; i <= n; ++i) {
            const QString id = textoDe(iguales->at(i), renglonId);
            if (!id.isEmpty())
                ids[i] = id;
        }
    }
    if (!permitirCambio(inicio, fin - inicio, junto))
        return;

    QTextCursor escritor = rango;
    escritor.beginEditBlock();
    // A paragraph break copies the block format: every pasted line starts as the caret's line.
    escritor.insertText(junto);
    int desde = inicio;
    for (qsizetype i = 0; i <= n; ++i) {
        const QTextBlock renglon = m_documento->findBlock(desde);
        const bool propio = ids.at(i) == idAntes || ids.at(i) == idDespues;
        // The line the text after the selection came from keeps its flags along with its id.
        if (i == n && n > 0 && ids.at(i) == idDespues && ultimo != bloque)
            QTextCursor(renglon).setBlockFormat(formatoDespues);
        if (!propio)
            sinClavesDeRenglon(renglon);
        aplicarTipo(tipos.at(i), ids.at(i), parrafoEn(desde), tipos.at(i));
        // The text that was there before keeps its runs, as they read in the line's type...
        if (i == 0 && tipos.at(i) != tipoAntes)
            llevarTramos(renglon.position(), inicio, tipoAntes, tipos.at(i));
        const int final = desde + int(textos.at(i).size());
        if (i == n && tipos.at(i) != tipoDespues)
            llevarTramos(final, renglon.position() + renglon.length() - 1, tipoDespues,
                         tipos.at(i));
        // ...and the pasted runs their own.
        int posicion = desde;
        for (const Tramo &tramo : renglones.at(i).tramos) {
            escritor.setPosition(posicion);
            posicion += int(tramo.texto.size());
            escritor.setPosition(posicion, QTextCursor::KeepAnchor);
            escritor.setCharFormat(atributos(tramo, tipos.at(i), ids.at(i), false).caracter);
        }
        desde = final + 1;
    }
    if (iguales)
        devolverClaves(*m_documento, inicio, *iguales);
    escritor.endEditBlock();

    QTextCursor despues(m_documento);
    despues.setPosition(std::min(inicio + int(junto.size()), m_documento->characterCount() - 1));
    ponerCursor(despues);
    revisarFinalVacio();
    textoCambiado();
    programarPaginacion();
}

QList<VistaGuion::ParrafoPegado> VistaGuion::parrafosPegados(const QString &texto)
{
    QList<ParrafoPegado> parrafos;
    bool blanco = true;
    for (const QString &pieza : limpiarPegado(texto).split(u'\n')) {
        const QString recortado = Blancos::sinEspaciosNiTabuladores(pieza);
        if (recortado.isEmpty()) {
            blanco = true;
            continue;
        }
        parrafos.append({recortado, blanco || parrafos.isEmpty()});
        blanco = false;
    }
    return parrafos;
}

QString VistaGuion::tipoPegado(const ParrafoPegado &parrafo, const std::optional<QString> &anterior)
{
    static const QRegularExpression encabezado(
        QStringLiteral("^(INT|EXT|INT\\.?/EXT|EXT\\.?/INT|I/E)[.\\s]"),
        QRegularExpression::CaseInsensitiveOption);
    const QString &texto = parrafo.texto;
    const QString previo = anterior.value_or(QString());
    const bool mayusculas = enMayusculas(texto);
    const bool corto = texto.size() <= 40;
    if (encabezado.match(texto).hasMatch())
        return QStringLiteral("scene_heading");
    if (mayusculas && corto
        && (texto.endsWith(u':') || texto.startsWith(QLatin1String("FADE"))
            || texto.startsWith(QLatin1String("FUNDIDO"))))
        return QStringLiteral("transition");
    const bool deHabla = previo == QLatin1String("character") || previo == QLatin1String("dialogue")
        || previo == QLatin1String("parenthetical");
    if (texto.startsWith(u'(') && texto.endsWith(u')') && deHabla)
        return QStringLiteral("parenthetical");
    if (previo == QLatin1String("character") || previo == QLatin1String("parenthetical"))
        return QStringLiteral("dialogue");
    if (previo == QLatin1String("dialogue") && !parrafo.trasBlanco)
        return QStringLiteral("dialogue");
    const bool final = texto.endsWith(u'.') || texto.endsWith(u'!') || texto.endsWith(u'?')
        || texto.endsWith(QChar(0x2026));
    if (mayusculas && corto && !final && parrafo.trasBlanco)
        return QStringLiteral("character");
    return accionPegado;
}
