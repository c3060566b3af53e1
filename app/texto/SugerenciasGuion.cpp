#include "SugerenciasGuion.h"

#include "comun/Error.h"
#include "modelo/FechaRegistro.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

// The records of proposals, how a line with proposals is shown and how the paragraphs are read
// back into records. The typing rules are in SugerenciasGuionEscritura.cpp.

namespace {

using namespace EstiloGuion;
using SugerenciasGuion::Partes;
using SugerenciasGuion::Pieza;
using SugerenciasGuion::TextoMarcado;

const QString igual = QStringLiteral("igual");
const QString borrado = QStringLiteral("borrado");
const QString agregado = QStringLiteral("agregado");
const QString claveId = QStringLiteral("id");
const QString claveTexto = QStringLiteral("texto");
const QString claveTipo = QStringLiteral("elTipo");
const QString claveFecha = QStringLiteral("fecha");
const QString clavePropuesta = QStringLiteral("propuesta");
const QString claveNuevas = QStringLiteral("propuestasNuevas");
// Only between reading the paragraphs back and folding the proposed lines: never stored.
const QString claveMarcaNueva = QStringLiteral("__propuestaNueva");
const QString accion = QStringLiteral("action");

NucleoColaboracion *nucleoPrestado = nullptr;

std::optional<QString> textoDeSugerencias(const QJsonObject &objeto, const QString &clave)
{
    const QJsonValue valor = objeto.value(clave);
    return valor.isString() ? std::optional(valor.toString()) : std::nullopt;
}

QString conSeparadores(QString texto)
{
    texto.replace(u'\n', QChar::LineSeparator);
    return texto;
}

QString conSaltos(QString texto)
{
    texto.replace(QChar::LineSeparator, u'\n');
    return texto;
}

QString ahora()
{
    return FechaRegistro::sello(QDateTime::currentDateTimeUtc());
}

bool reconstruyen(const QList<Pieza> &piezas, const QString &original, const QString &propuesto)
{
    QString primero;
    QString segundo;
    for (const Pieza &pieza : piezas) {
        if (pieza.tipo != agregado)
            primero += pieza.texto;
        if (pieza.tipo != borrado)
            segundo += pieza.texto;
    }
    return primero == original && segundo == propuesto;
}

bool deLaPalabra(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

bool todoPalabra(const QString &texto)
{
    return std::all_of(texto.cbegin(), texto.cend(), deLaPalabra);
}

// How many characters at the end of `texto` belong to a word that goes on after it.
qsizetype colaDePalabra(const QString &texto)
{
    qsizetype n = 0;
    while (n < texto.size() && deLaPalabra(texto.at(texto.size() - 1 - n)))
        ++n;
    return n;
}

// How many characters at the start of `texto` finish a word that began before it.
qsizetype cabezaDePalabra(const QString &texto)
{
    qsizetype n = 0;
    while (n < texto.size() && deLaPalabra(texto.at(n)))
        ++n;
    return n;
}

// A character difference finds the fewest letters to change, so a rewritten word comes out as
// letters kept, struck and added in turn ("nueva an~~o~~a2" for "uno" rewritten as "nueva
// ana2"), which nobody can read and which copies as neither text. Where one stretch of words has
// both struck and added letters, it is shown as the words struck whole and then the words added
// whole; a plain insertion or deletion keeps its letters, as typed.
QList<Pieza> enPalabrasEnteras(const QList<Pieza> &piezas)
{
    QList<Pieza> resultado;
    qsizetype i = 0;
    while (i < piezas.size()) {
        if (piezas.at(i).tipo == igual) {
            resultado.append(piezas.at(i++));
            continue;
        }
        // The stretch of changes joined by kept letters inside words.
        qsizetype fin = i + 1;
        bool quita = piezas.at(i).tipo == borrado;
        bool pone = piezas.at(i).tipo == agregado;
        while (fin < piezas.size()) {
            const Pieza &pieza = piezas.at(fin);
            if (pieza.tipo == igual) {
                if (fin + 1 >= piezas.size() || !todoPalabra(pieza.texto))
                    break;
            } else {
                quita = quita || pieza.tipo == borrado;
                pone = pone || pieza.tipo == agregado;
            }
            ++fin;
        }
        if (!(quita && pone)) {
            while (i < fin)
                resultado.append(piezas.at(i++));
            continue;
        }
        // The kept letters on either side that belong to the stretch's first and last words.
        QString antes;
        if (!resultado.isEmpty() && resultado.last().tipo == igual) {
            Pieza &previa = resultado.last();
            const qsizetype cola = colaDePalabra(previa.texto);
            antes = previa.texto.right(cola);
            previa.texto.chop(cola);
            if (previa.texto.isEmpty())
                resultado.removeLast();
        }
        QString despues;
        if (fin < piezas.size() && piezas.at(fin).tipo == igual) {
            Pieza siguiente = piezas.at(fin);
            const qsizetype cabeza = cabezaDePalabra(siguiente.texto);
            despues = siguiente.texto.left(cabeza);
        }
        QString original = antes;
        QString propuesto = antes;
        for (qsizetype k = i; k < fin; ++k) {
            const Pieza &pieza = piezas.at(k);
            if (pieza.tipo != agregado)
                original += pieza.texto;
            if (pieza.tipo != borrado)
                propuesto += pieza.texto;
        }
        resultado.append({borrado, original + despues});
        resultado.append({agregado, propuesto + despues});
        i = fin;
        if (!despues.isEmpty()) {
            Pieza resto = piezas.at(fin);
            resto.texto.remove(0, despues.size());
            if (!resto.texto.isEmpty())
                resultado.append(resto);
            ++i;
        }
    }
    return resultado;
}

QTextLayout::FormatRange rango(int inicio, int largo, const QTextCharFormat &formato)
{
    QTextLayout::FormatRange r;
    r.start = inicio;
    r.length = largo;
    r.format = formato;
    return r;
}

QColor verde()
{
    return QColor(21, 128, 61);
}

QColor fondoVerde()
{
    QColor fondo(22, 163, 74);
    fondo.setAlphaF(0.08);
    return fondo;
}

QTextCharFormat formatoAgregado()
{
    QTextCharFormat formato;
    formato.setForeground(verde());
    formato.setFontUnderline(true);
    formato.setBackground(fondoVerde());
    return formato;
}

QTextCharFormat formatoBorrado()
{
    QTextCharFormat formato;
    formato.setForeground(QColor(185, 28, 28));
    formato.setFontStrikeOut(true);
    return formato;
}

// A fragment of a paragraph with the mark its characters carry (empty when none).
struct Marcado
{
    int inicio = 0;
    QString texto;
    QString marca;
    bool conMarca = false; // of any value
};

QList<Marcado> marcados(const QTextBlock &bloque)
{
    QList<Marcado> lista;
    for (auto it = bloque.begin(); !it.atEnd(); ++it) {
        const QTextFragment pedazo = it.fragment();
        if (!pedazo.isValid())
            continue;
        const QTextCharFormat formato = pedazo.charFormat();
        lista.append({pedazo.position(), pedazo.text(),
                      EstiloGuion::textoDe(formato, propuestaTramo),
                      formato.hasProperty(propuestaTramo)});
    }
    return lista;
}

} // namespace

namespace SugerenciasGuion {

QString TextoMarcado::plano() const
{
    QString texto;
    for (const Pedazo &pedazo : pedazos)
        texto += pedazo.texto;
    return texto;
}

// ---- Records and display

QList<Pieza> diferencia(const QString &original, const QString &propuesto)
{
    if (original == propuesto)
        return original.isEmpty() ? QList<Pieza>() : QList<Pieza> {{igual, original}};
    NucleoColaboracion *nucleo = nucleoPrestado ? nucleoPrestado : NucleoColaboracion::compartido();
    if (nucleo) {
        try {
            const QList<Pieza> piezas = nucleo->diferenciaCaracteres(original, propuesto);
            if (reconstruyen(piezas, original, propuesto))
                return enPalabrasEnteras(piezas);
        } catch (const Error &) {
            // The whole-text difference below stands in for the core's.
        }
    }
    QList<Pieza> piezas;
    if (!original.isEmpty())
        piezas.append({borrado, original});
    if (!propuesto.isEmpty())
        piezas.append({agregado, propuesto});
    return piezas;
}

NucleoPrestado::NucleoPrestado(NucleoColaboracion &nucleo)
{
    nucleoPrestado = &nucleo;
}

NucleoPrestado::~NucleoPrestado()
{
    nucleoPrestado = nullptr;
}

std::optional<QString> propuestoDe(const Renglon &renglon)
{
    const QJsonValue valor = renglon.resto.value(clavePropuesta);
    if (!valor.isObject())
        return std::nullopt;
    const QJsonObject propuesta = valor.toObject();
    if (propuesta.value(QStringLiteral("tipo")) == QJsonValue(QStringLiteral("borrar")))
        return QString();
    return textoDeSugerencias(propuesta, claveTexto).value_or(QString());
}

QList<QJsonObject> nuevasDe(const Renglon &renglon)
{
    QList<QJsonObject> nuevas;
    for (const QJsonValue &entrada : renglon.resto.value(claveNuevas).toArray()) {
        if (entrada.isObject())
            nuevas.append(entrada.toObject());
    }
    return nuevas;
}

TextoMarcado textoConPropuesta(const QString &original, const QString &propuesto,
                               const QString &tipo, const QString &id, bool primero)
{
    const Atributos base = atributos(Tramo {}, tipo, id, primero);
    TextoMarcado texto;
    texto.parrafo = base.parrafo;
    texto.caracter = base.caracter;
    for (const Pieza &pieza : diferencia(original, propuesto)) {
        if (pieza.texto.isEmpty())
            continue;
        QTextCharFormat formato = base.caracter;
        if (pieza.tipo != igual)
            formato.setProperty(propuestaTramo, pieza.tipo);
        texto.pedazos.append({conSeparadores(pieza.texto), formato});
    }
    return texto;
}

Atributos atributosNuevo(const QString &tipo, const QString &id)
{
    Atributos nuevo = atributos(Tramo {}, tipo, id, false);
    nuevo.parrafo.setProperty(propuestaNueva, true);
    return nuevo;
}

TextoMarcado parrafoNuevo(const QJsonObject &entrada)
{
    const Atributos nuevo
        = atributosNuevo(textoDeSugerencias(entrada, claveTipo).value_or(accion),
                         textoDeSugerencias(entrada, claveId).value_or(Renglon::nuevoId()));
    TextoMarcado texto;
    texto.parrafo = nuevo.parrafo;
    texto.caracter = nuevo.caracter;
    const QString contenido = textoDeSugerencias(entrada, claveTexto).value_or(QString());
    if (!contenido.isEmpty())
        texto.pedazos.append({conSeparadores(contenido), nuevo.caracter});
    return texto;
}

void insertar(QTextCursor &cursor, const TextoMarcado &texto)
{
    for (const TextoMarcado::Pedazo &pedazo : texto.pedazos)
        cursor.insertText(pedazo.texto, pedazo.formato);
}

bool escribirPropuesta(QTextCursor &cursor, const Renglon &renglon, bool primero)
{
    const std::optional<QString> propuesto = propuestoDe(renglon);
    if (!propuesto)
        return false;
    insertar(cursor,
             textoConPropuesta(renglon.texto(), *propuesto, renglon.tipo, renglon.id, primero));
    return true;
}

void escribirNuevas(QTextCursor &cursor, const Renglon &renglon, QHash<QString, QJsonObject> &sinId)
{
    for (const QJsonObject &entrada : nuevasDe(renglon)) {
        const TextoMarcado parrafo = parrafoNuevo(entrada);
        if (!textoDeSugerencias(entrada, claveId))
            sinId.insert(EstiloGuion::textoDe(parrafo.parrafo, renglonId), entrada);
        cursor.insertBlock(parrafo.parrafo, parrafo.caracter);
        insertar(cursor, parrafo);
    }
}

QList<QTextLayout::FormatRange> pintarSugerencias(const QTextBlock &bloque)
{
    QList<QTextLayout::FormatRange> formatos;
    if (verdadero(bloque.blockFormat(), propuestaNueva)) {
        formatos.append(rango(0, bloque.length(), formatoAgregado()));
        return formatos;
    }
    const int inicio = bloque.position();
    for (const Marcado &m : marcados(bloque)) {
        if (m.marca == borrado)
            formatos.append(rango(m.inicio - inicio, int(m.texto.size()), formatoBorrado()));
        else if (m.marca == agregado)
            formatos.append(rango(m.inicio - inicio, int(m.texto.size()), formatoAgregado()));
    }
    return formatos;
}

// ---- The text view's paragraphs

bool esNuevo(const QTextDocument &documento, int posicion)
{
    if (posicion < 0 || posicion > documento.characterCount() - 1)
        return false;
    return verdadero(documento.findBlock(posicion).blockFormat(), propuestaNueva);
}

bool tienePropuesta(const QTextDocument &documento, int inicio, int largo)
{
    const int fin = inicio + largo;
    for (QTextBlock bloque = documento.findBlock(inicio);
         bloque.isValid() && bloque.position() < fin; bloque = bloque.next()) {
        for (const Marcado &m : marcados(bloque)) {
            if (m.conMarca && m.inicio < fin && m.inicio + m.texto.size() > inicio)
                return true;
        }
    }
    return false;
}

Partes partes(const QTextDocument &documento, int inicio, int largo)
{
    Partes textos;
    const int fin = inicio + largo;
    for (const Marcado &m : marcados(documento.findBlock(inicio))) {
        const int desde = std::max(m.inicio, inicio);
        const int hasta = std::min(m.inicio + int(m.texto.size()), fin);
        if (hasta <= desde)
            continue;
        const QString texto = m.texto.mid(desde - m.inicio, hasta - desde);
        if (m.marca != agregado)
            textos.original += texto;
        if (m.marca != borrado)
            textos.propuesto += texto;
    }
    textos.original = conSaltos(textos.original);
    textos.propuesto = conSaltos(textos.propuesto);
    return textos;
}

std::optional<Renglon> leerSugerencia(const QTextBlock &bloque, const QString &id,
                                      const QString &tipo, const Renglon *anterior,
                                      const std::optional<Autor> &autor)
{
    // In this document the empty last paragraph keeps its block format, so a proposed line
    // there is read like any other.
    if (!bloque.isValid())
        return std::nullopt;
    const int contenido = bloque.length() - 1;

    // A proposed new line, to be folded into the line above it.
    if (verdadero(bloque.blockFormat(), propuestaNueva)) {
        return Renglon(id, tipo, {Tramo {conSaltos(bloque.text()), {}}}, std::nullopt,
                       QJsonObject {{claveMarcaNueva, true}});
    }

    // The two texts: from the marks, or the previous line's text when its proposal lost them.
    Partes textos;
    if (contenido > 0 && tienePropuesta(*bloque.document(), bloque.position(), contenido))
        textos = partes(*bloque.document(), bloque.position(), contenido);
    else if (anterior && anterior->resto.contains(clavePropuesta))
        textos = {anterior->texto(), anterior->texto()};
    else
        return std::nullopt;

    // The line's own runs stay when its text is the original one.
    QJsonObject resto = anterior ? anterior->resto : QJsonObject();
    const bool mismoTexto = anterior && anterior->texto() == textos.original;
    const QList<Tramo> tramos
        = mismoTexto ? anterior->tramos : QList<Tramo> {Tramo {textos.original, {}}};
    const std::optional<QString> html = mismoTexto ? anterior->htmlCrudo : std::nullopt;

    if (textos.original == textos.propuesto) {
        // A proposal typed back to the line's text is no proposal.
        resto.remove(clavePropuesta);
    } else {
        // An unchanged proposal keeps its id, author and date; a changed one is the
        // current writer's, under the same id.
        const QJsonValue previa = resto.value(clavePropuesta);
        Renglon conPrevia;
        conPrevia.resto = resto;
        if (!previa.isObject() || propuestoDe(conPrevia) != textos.propuesto) {
            QJsonObject propuesta {
                {claveId,
                 textoDeSugerencias(previa.toObject(), claveId).value_or(Renglon::nuevoId())},
                {QStringLiteral("tipo"),
                 textos.propuesto.isEmpty() ? QStringLiteral("borrar") : QStringLiteral("cambio")},
                {QStringLiteral("autorId"), autor ? autor->first : 0},
                {QStringLiteral("autorNombre"), autor ? autor->second : QString()},
                {claveFecha, ahora()}};
            if (!textos.propuesto.isEmpty())
                propuesta.insert(claveTexto, textos.propuesto);
            resto.insert(clavePropuesta, propuesta);
        }
    }

    // A line that reads back the same is the previous one, so callers can tell nothing changed.
    Renglon renglon(id, tipo, tramos, html, resto);
    if (anterior) {
        renglon.textoOriginal = anterior->textoOriginal;
        if (renglon == *anterior)
            return *anterior;
    }
    return renglon;
}

QList<Renglon> agruparNuevas(const QList<Renglon> &renglones, const QList<Renglon> &anteriores,
                             const std::optional<Autor> &autor,
                             const QHash<QString, QJsonObject> &sinId)
{
    // Nothing to group when no line is a proposed new one now or was before.
    const auto esNueva = [](const Renglon &r) {
        return r.resto.value(claveMarcaNueva).toBool();
    };
    const bool hayNuevas = std::any_of(renglones.cbegin(), renglones.cend(), esNueva);
    const bool habia = std::any_of(anteriores.cbegin(), anteriores.cend(),
                                   [](const Renglon &r) { return r.resto.contains(claveNuevas); });
    if (!hayNuevas && !habia)
        return renglones;

    // The entries shown last, by id; those shown under a fresh id are found under it.
    QHash<QString, QJsonObject> conocidas = sinId;
    for (const Renglon &anterior : anteriores) {
        for (const QJsonObject &entrada : nuevasDe(anterior)) {
            if (const std::optional<QString> id = textoDeSugerencias(entrada, claveId))
                conocidas.insert(*id, entrada);
        }
    }

    // Each proposed line joins the entries of the real line above it, in display order.
    QList<Renglon> resultado;
    resultado.reserve(renglones.size());
    for (const Renglon &renglon : renglones) {
        if (!esNueva(renglon)) {
            Renglon real = renglon;
            real.resto.remove(claveNuevas);
            resultado.append(std::move(real));
            continue;
        }
        if (resultado.isEmpty())
            continue;
        QJsonObject entrada = conocidas.value(renglon.id);
        if (!conocidas.contains(renglon.id)) {
            entrada
                = QJsonObject {{claveId, renglon.id},
                               {QStringLiteral("autorId"), autor ? autor->first : 0},
                               {QStringLiteral("autorNombre"), autor ? autor->second : QString()}};
        }
        const QString texto = renglon.texto();
        if (textoDeSugerencias(entrada, claveTexto) != texto
            || textoDeSugerencias(entrada, claveTipo) != renglon.tipo) {
            entrada.insert(claveTexto, texto);
            entrada.insert(claveTipo, renglon.tipo);
            entrada.insert(claveFecha, ahora());
        }
        Renglon &arriba = resultado.last();
        QJsonArray lista = arriba.resto.value(claveNuevas).toArray();
        lista.append(entrada);
        arriba.resto.insert(claveNuevas, lista);
    }
    return resultado;
}

} // namespace SugerenciasGuion
