// Showing lines in the text view. The lines are written into a document of their own, the way
// the view shows them, and the view's text is then brought to that document by changing only
// what differs: whole paragraphs that came or went, and inside a paragraph that changed, the one
// stretch between what stayed at its start and what stayed at its end. So another writer's word
// costs the paragraph it went into. The caret and the selection are followed apart from those
// edits, through each changed stretch of paragraphs as a whole (`SeguimientoCaret`), so they stay
// on the characters they were on across splits, joins and lines that moved.

#include "VistaGuion.h"

#include "EstiloGuion.h"
#include "SeguimientoCaret.h"
#include "SugerenciasGuion.h"
#include "TextoGuion.h"

#include <QJsonValue>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSet>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace {

using namespace EstiloGuion;

bool verdaderoEnResto(const QJsonObject &resto, const QString &clave)
{
    const QJsonValue valor = resto.value(clave);
    return valor.isBool() && valor.toBool();
}

// Writes the lines [desde, hasta) of the script into `documento`, which holds nothing yet: one
// block per line, each with its line's formats (the script's first line has its own), then the
// proposals that go with it.
void escribirRenglones(QTextDocument &documento, const QList<Renglon> &renglones, qsizetype desde,
                       qsizetype hasta, QHash<QString, QJsonObject> &nuevasSinId)
{
    QTextCursor escritor(&documento);
    escritor.beginEditBlock();
    if (renglones.isEmpty()) {
        // The document always keeps one paragraph; an empty script leaves it without a line.
        escritor.setBlockFormat(parrafo(QStringLiteral("action"), true));
        escritor.setBlockCharFormat(atributos({}, QStringLiteral("action"), {}, true).caracter);
    }
    for (qsizetype f = desde; f < hasta; ++f) {
        const Renglon &renglon = renglones.at(f);
        const Atributos base = atributos({}, renglon.tipo, renglon.id, f == 0);
        QTextBlockFormat bloque = base.parrafo;
        const bool conTexto = std::any_of(renglon.tramos.cbegin(), renglon.tramos.cend(),
                                          [](const Tramo &t) { return !t.texto.isEmpty(); });
        if (conTexto && verdaderoEnResto(renglon.resto, QStringLiteral("saltoPaginaForzado")))
            bloque.setProperty(saltoForzado, true);
        if (conTexto && renglon.tipo == QLatin1String("scene_heading")
            && verdaderoEnResto(renglon.resto, QStringLiteral("omitida")))
            bloque.setProperty(omitida, true);
        const QJsonValue grupo = renglon.resto.value(QStringLiteral("grupoDialogoDual"));
        const QJsonValue lado = renglon.resto.value(QStringLiteral("ladoDialogoDual"));
        if (grupo.isString() && lado.isString()) {
            bloque.setProperty(grupoDual, grupo.toString());
            bloque.setProperty(ladoDual, lado.toString());
        }
        if (f == desde) {
            escritor.setBlockFormat(bloque);
            escritor.setBlockCharFormat(base.caracter);
        } else {
            escritor.insertBlock(bloque, base.caracter);
        }
        // A line with a proposal shows it marked; its proposed lines follow it.
        const bool marcada = SugerenciasGuion::escribirPropuesta(escritor, renglon, f == 0);
        for (const Tramo &t : renglon.tramos) {
            if (t.texto.isEmpty() || marcada)
                continue;
            QString texto = t.texto;
            texto.replace(u'\n', QChar::LineSeparator);
            escritor.insertText(texto, atributos(t, renglon.tipo, renglon.id, f == 0).caracter);
        }
        SugerenciasGuion::escribirNuevas(escritor, renglon, nuevasSinId);
    }
    escritor.endEditBlock();
}

// A paragraph's characters as runs of one format each, from its start; neighbouring pieces of
// the same format are one run, however the document happens to split them.
struct Corrida
{
    int fin = 0;
    QTextCharFormat formato;
};

QList<Corrida> corridasDe(const QTextBlock &bloque)
{
    QList<Corrida> corridas;
    const int inicio = bloque.position();
    for (auto it = bloque.begin(); !it.atEnd(); ++it) {
        const QTextFragment pedazo = it.fragment();
        const int fin = pedazo.position() - inicio + pedazo.length();
        const QTextCharFormat formato = pedazo.charFormat();
        if (!corridas.isEmpty() && corridas.last().formato == formato)
            corridas.last().fin = fin;
        else
            corridas.append({fin, formato});
    }
    return corridas;
}

// A paragraph as compared, taken before any change: its start, text, runs and two formats.
struct Parrafo
{
    int inicio = 0;
    QString texto;
    QList<Corrida> corridas;
    QTextBlockFormat formato;
    QTextCharFormat formatoCaracter;
    QString id;

    explicit Parrafo(const QTextBlock &b)
        : inicio(b.position())
        , texto(b.text())
        , corridas(corridasDe(b))
        , formato(b.blockFormat())
        , formatoCaracter(b.charFormat())
        , id(textoDe(formato, renglonId))
    { }

    bool igualA(const Parrafo &otro) const
    {
        if (texto != otro.texto || corridas.size() != otro.corridas.size()
            || formato != otro.formato || formatoCaracter != otro.formatoCaracter)
            return false;
        for (qsizetype k = 0; k < corridas.size(); ++k) {
            if (corridas.at(k).fin != otro.corridas.at(k).fin
                || corridas.at(k).formato != otro.corridas.at(k).formato)
                return false;
        }
        return true;
    }
};

// The format of character `i` of a paragraph, walked forwards or backwards one character at a
// time: the run index only moves when the walk leaves its run.
class LectorCorridas
{
public:
    explicit LectorCorridas(const QList<Corrida> &corridas)
        : m_corridas(corridas)
    { }

    const QTextCharFormat *en(int i)
    {
        if (m_corridas.isEmpty())
            return nullptr;
        m_k = std::clamp(m_k, qsizetype(0), m_corridas.size() - 1);
        while (m_k + 1 < m_corridas.size() && m_corridas.at(m_k).fin <= i)
            ++m_k;
        while (m_k > 0 && m_corridas.at(m_k - 1).fin > i)
            --m_k;
        return &m_corridas.at(m_k).formato;
    }

private:
    const QList<Corrida> &m_corridas;
    qsizetype m_k = 0;
};

bool mismoCaracter(const Parrafo &a, LectorCorridas &enA, int i, const Parrafo &b,
                   LectorCorridas &enB, int j)
{
    if (a.texto.at(i) != b.texto.at(j))
        return false;
    const QTextCharFormat *fa = enA.en(i);
    const QTextCharFormat *fb = enB.en(j);
    return fa && fb && *fa == *fb;
}

// Whether `i` falls between the two halves of a surrogate pair of `texto`.
bool entrePar(const QString &texto, qsizetype i)
{
    return i > 0 && i < texto.size() && texto.at(i).isLowSurrogate()
        && texto.at(i - 1).isHighSurrogate();
}

// The caret's two ends, followed through each stretch of paragraphs that changes, before the
// document changes (the rules are `SeguimientoCaret`'s). Positions above a stretch stay, those
// below it move by what it grew or shrank.
struct Seguimiento
{
    int ancla = 0;
    int posicion = 0;

    // The paragraphs `viejos` of the document become `nuevos`; the first `i` and those from
    // `finViejos` on (`finNuevos` among the new ones) stay as they are. New paragraphs with no
    // old one changing go in at `insercion`.
    void seguir(const QList<Parrafo> &viejos, const QList<Parrafo> &nuevos, qsizetype i,
                qsizetype finViejos, qsizetype finNuevos, int insercion)
    {
        int agregados = 0;
        for (qsizetype k = i; k < finNuevos; ++k)
            agregados += int(nuevos.at(k).texto.size()) + 1;
        if (i == finViejos) {
            for (int *p : {&ancla, &posicion}) {
                if (*p >= insercion)
                    *p += agregados;
            }
            return;
        }
        const int inicio = viejos.at(i).inicio;
        const int fin
            = viejos.at(finViejos - 1).inicio + int(viejos.at(finViejos - 1).texto.size());
        if (std::max(ancla, posicion) < inicio)
            return;
        const int crece = agregados - (fin - inicio + 1);

        QList<SeguimientoCaret::Parrafo> antes;
        QList<SeguimientoCaret::Parrafo> despues;
        const auto lugarNuevo = [&](int p, SeguimientoCaret::Extremo extremo) {
            if (antes.isEmpty()) {
                for (const Parrafo &v : viejos)
                    antes.append({v.texto, v.id});
                for (const Parrafo &n : nuevos)
                    despues.append({n.texto, n.id});
            }
            const auto primero
                = std::upper_bound(viejos.cbegin() + i, viejos.cbegin() + finViejos, p,
                                   [](int valor, const Parrafo &v) { return valor < v.inicio; });
            const qsizetype k = (primero - viejos.cbegin()) - 1;
            const std::optional<SeguimientoCaret::Lugar> lugar
                = SeguimientoCaret::seguir(antes, despues, {k, p - viejos.at(k).inicio}, extremo);
            // Every paragraph of the stretch went: the caret stays at the end of the one before.
            if (!lugar)
                return inicio > 0 ? inicio - 1 : 0;
            if (lugar->parrafo < i)
                return viejos.at(lugar->parrafo).inicio + int(lugar->columna);
            int donde = inicio;
            for (qsizetype t = i; t < lugar->parrafo; ++t)
                donde += int(nuevos.at(t).texto.size()) + 1;
            return donde + int(lugar->columna);
        };

        const bool seleccion = ancla != posicion;
        const int primera = std::min(ancla, posicion);
        for (int *p : {&ancla, &posicion}) {
            if (*p < inicio)
                continue;
            if (*p > fin) {
                *p += crece;
                continue;
            }
            using SeguimientoCaret::Extremo;
            *p = lugarNuevo(*p,
                            !seleccion          ? Extremo::Caret
                                : *p == primera ? Extremo::InicioSeleccion
                                                : Extremo::FinSeleccion);
        }
    }
};

// Brings `documento` to the paragraphs of `destino`, change by change (see the top of the file).
class Igualacion
{
public:
    Igualacion(VistaGuion &vista, QTextDocument &documento, Seguimiento &caret)
        : m_vista(vista)
        , m_documento(documento)
        , m_caret(caret)
    { }

    // The paragraphs [desde, hasta) of the document become those of `destino` (none when it is
    // null).
    void igualar(const QTextDocument *destino, int desde, int hasta)
    {
        QList<Parrafo> viejos;
        QList<Parrafo> nuevos;
        for (QTextBlock b = m_documento.findBlockByNumber(desde);
             b.isValid() && b.blockNumber() < hasta; b = b.next())
            viejos.append(Parrafo(b));
        if (destino) {
            for (QTextBlock b = destino->begin(); b.isValid(); b = b.next())
                nuevos.append(Parrafo(b));
        }

        // What is the same at both ends stays untouched.
        const qsizetype n = viejos.size();
        const qsizetype m = nuevos.size();
        qsizetype i = 0;
        while (i < n && i < m && viejos.at(i).igualA(nuevos.at(i)))
            ++i;
        qsizetype j = 0;
        while (j < n - i && j < m - i && viejos.at(n - 1 - j).igualA(nuevos.at(m - 1 - j)))
            ++j;
        if (i == n && i == m)
            return;
        // Each stretch of neighbouring changes is one edit for the layout, which then lays out
        // those paragraphs once; paragraphs that stay between two changes end the stretch.
        const auto cerrar = qScopeGuard([this] { cerrarLote(); });

        // In between, a paragraph is changed in place into the next new one with its line id (the
        // paragraphs before it go), or, when its own id is gone, into the next new one that finds
        // no paragraph of its id; the new paragraphs left over come in.
        const qsizetype finViejos = n - j;
        const qsizetype finNuevos = m - j;
        QHash<QString, QList<qsizetype>> lugares;
        for (qsizetype k = i; k < finViejos; ++k)
            lugares[viejos.at(k).id].append(k);
        QSet<QString> idsNuevos;
        for (qsizetype k = i; k < finNuevos; ++k)
            idsNuevos.insert(nuevos.at(k).id);

        int posicion = i < n                   ? viejos.at(i).inicio
            : hasta < m_documento.blockCount() ? m_documento.findBlockByNumber(hasta).position()
                                               : m_documento.characterCount();
        m_caret.seguir(viejos, nuevos, i, finViejos, finNuevos, posicion);
        qsizetype p = i;
        for (qsizetype k = i; k < finNuevos; ++k) {
            const Parrafo &nuevo = nuevos.at(k);
            qsizetype q = -1;
            if (p < finViejos && viejos.at(p).id == nuevo.id) {
                q = p;
            } else if (!nuevo.id.isEmpty()) {
                for (const qsizetype lugar : lugares.value(nuevo.id)) {
                    if (lugar >= p) {
                        q = lugar;
                        break;
                    }
                }
            }
            if (q < 0 && p < finViejos && !idsNuevos.contains(viejos.at(p).id))
                q = p;
            if (q < 0) {
                posicion = insertar(posicion, nuevo);
                continue;
            }
            for (; p < q; ++p)
                quitar(posicion);
            posicion = cambiar(posicion, viejos.at(q), nuevo);
            p = q + 1;
        }
        for (; p < finViejos; ++p)
            quitar(posicion);
    }

private:
    VistaGuion &m_vista;
    QTextDocument &m_documento;
    Seguimiento &m_caret;
    QTextCursor m_lote {&m_documento};
    bool m_loteAbierto = false;

    void abrirLote()
    {
        if (m_loteAbierto)
            return;
        m_lote.beginEditBlock();
        m_loteAbierto = true;
    }
    void cerrarLote()
    {
        if (!m_loteAbierto)
            return;
        m_lote.endEditBlock();
        m_loteAbierto = false;
    }

    // One change of the text, told first to pagination's splits.
    void anunciar(int desde, int quitados, const QString &nuevo)
    {
        abrirLote();
        m_vista.correrCortes(desde, quitados, nuevo);
    }

    // Inserts the characters [desde, hasta) of a paragraph at the cursor, with their formats.
    static void escribir(QTextCursor &cursor, const Parrafo &origen, int desde, int hasta)
    {
        int inicio = 0;
        for (const Corrida &corrida : origen.corridas) {
            const int a = std::max(inicio, desde);
            const int b = std::min(corrida.fin, hasta);
            if (a < b)
                cursor.insertText(origen.texto.mid(a, b - a), corrida.formato);
            inicio = corrida.fin;
        }
    }

    // The paragraph at `posicion` becomes `nuevo`: its formats where they differ, and the
    // stretch of characters between what both share at the start and at the end. Returns where
    // the next paragraph starts.
    int cambiar(int posicion, const Parrafo &viejo, const Parrafo &nuevo)
    {
        if (viejo.igualA(nuevo)) {
            cerrarLote();
            return posicion + int(nuevo.texto.size()) + 1;
        }
        QTextCursor cursor(&m_documento);
        cursor.setPosition(posicion);
        if (viejo.formato != nuevo.formato) {
            abrirLote();
            cursor.setBlockFormat(nuevo.formato);
        }
        if (viejo.formatoCaracter != nuevo.formatoCaracter) {
            abrirLote();
            cursor.setBlockCharFormat(nuevo.formatoCaracter);
        }

        const int largoViejo = int(viejo.texto.size());
        const int largoNuevo = int(nuevo.texto.size());
        LectorCorridas enViejo(viejo.corridas);
        LectorCorridas enNuevo(nuevo.corridas);
        int prefijo = 0;
        const int tope = std::min(largoViejo, largoNuevo);
        while (prefijo < tope && mismoCaracter(viejo, enViejo, prefijo, nuevo, enNuevo, prefijo))
            ++prefijo;
        if (entrePar(viejo.texto, prefijo) || entrePar(nuevo.texto, prefijo))
            --prefijo;
        const auto comunAlFinal = [&](int limite) {
            int sufijo = 0;
            while (sufijo < limite
                   && mismoCaracter(viejo, enViejo, largoViejo - 1 - sufijo, nuevo, enNuevo,
                                    largoNuevo - 1 - sufijo))
                ++sufijo;
            if (entrePar(viejo.texto, largoViejo - sufijo)
                || entrePar(nuevo.texto, largoNuevo - sufijo))
                --sufijo;
            return sufijo;
        };
        const int sufijo = comunAlFinal(tope - prefijo);

        const int quitados = largoViejo - prefijo - sufijo;
        const int agregados = largoNuevo - prefijo - sufijo;
        if (quitados > 0 || agregados > 0) {
            const int desde = posicion + prefijo;
            anunciar(desde, quitados, nuevo.texto.mid(prefijo, agregados));
            cursor.setPosition(desde);
            if (quitados > 0) {
                cursor.setPosition(desde + quitados, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            }
            escribir(cursor, nuevo, prefijo, prefijo + agregados);
        }
        return posicion + largoNuevo + 1;
    }

    // A new paragraph before the one at `posicion` (or after the last one). It goes in at the end
    // of the paragraph before it, so that paragraph keeps its own layout data.
    int insertar(int posicion, const Parrafo &nuevo)
    {
        QTextCursor cursor(&m_documento);
        if (posicion > 0) {
            anunciar(posicion - 1, 0, QChar(QChar::ParagraphSeparator) + nuevo.texto);
            cursor.setPosition(posicion - 1);
            cursor.insertBlock(nuevo.formato, nuevo.formatoCaracter);
            escribir(cursor, nuevo, 0, int(nuevo.texto.size()));
            return posicion + int(nuevo.texto.size()) + 1;
        }
        // At the very top the new text goes in front of the first paragraph, which then splits
        // off with its own formats.
        const QTextBlock primero = m_documento.firstBlock();
        const QTextBlockFormat formato = primero.blockFormat();
        const QTextCharFormat formatoCaracter = primero.charFormat();
        anunciar(0, 0, nuevo.texto + QChar(QChar::ParagraphSeparator));
        cursor.setPosition(0);
        escribir(cursor, nuevo, 0, int(nuevo.texto.size()));
        cursor.insertBlock(formato, formatoCaracter);
        cursor.setPosition(0);
        cursor.setBlockFormat(nuevo.formato);
        cursor.setBlockCharFormat(nuevo.formatoCaracter);
        QTextBlock arriba = m_documento.firstBlock();
        arriba.setUserData(nullptr);
        return int(nuevo.texto.size()) + 1;
    }

    // The paragraph at `posicion` goes, with the break before it (the break after it for the
    // first paragraph, whose follower then takes the first place with its own formats).
    void quitar(int posicion)
    {
        const QTextBlock bloque = m_documento.findBlock(posicion);
        QTextCursor cursor(&m_documento);
        if (posicion > 0) {
            const int largo = bloque.length();
            // Removing the break after an empty paragraph keeps the block after it, formats and
            // all: the paragraph above is put back as it was, or it would take the line id of
            // the one that went.
            const QTextBlock arriba = bloque.previous();
            const QTextBlockFormat formato = arriba.blockFormat();
            const QTextCharFormat formatoCaracter = arriba.charFormat();
            anunciar(posicion - 1, largo, QString());
            cursor.setPosition(posicion - 1);
            cursor.setPosition(posicion - 1 + largo, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            if (cursor.blockFormat() != formato || cursor.block().charFormat() != formatoCaracter) {
                cursor.setBlockFormat(formato);
                cursor.setBlockCharFormat(formatoCaracter);
                cursor.block().setUserData(nullptr);
            }
            return;
        }
        const QTextBlock siguiente = bloque.next();
        if (!siguiente.isValid())
            return;
        const QTextBlockFormat formato = siguiente.blockFormat();
        const QTextCharFormat formatoCaracter = siguiente.charFormat();
        anunciar(0, bloque.length(), QString());
        cursor.setPosition(0);
        cursor.setPosition(bloque.length(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setBlockFormat(formato);
        cursor.setBlockCharFormat(formatoCaracter);
        QTextBlock arriba = m_documento.firstBlock();
        arriba.setUserData(nullptr);
    }
};

// Lines [desde, hastaVieja) of the lines the text shows, whose place lines [desde, hastaNueva)
// of the new ones take.
struct Reemplazo
{
    qsizetype desde = 0;
    qsizetype hastaVieja = 0;
    qsizetype hastaNueva = 0;
};

// What differs between the lines the text shows, one paragraph each, and the new ones, from the
// last stretch to the first; nothing when the text is to be written whole. Lines that only
// changed in place are stretches of their own, so that two changes far apart cost no more than
// each one does.
bool conNuevas(const Renglon &renglon)
{
    return renglon.resto.contains(QStringLiteral("propuestasNuevas"));
}

// `viejasConNuevas`: whether a line of `viejas` holds proposed new lines.
std::optional<QList<Reemplazo>> reemplazos(const QList<Renglon> &viejas,
                                           const QList<Renglon> &nuevas, bool viejasConNuevas)
{
    if (viejas.isEmpty() || nuevas.isEmpty() || viejasConNuevas)
        return std::nullopt;

    const qsizetype nv = viejas.size();
    const qsizetype nn = nuevas.size();
    auto [a, b] = extremosIguales(viejas, nuevas);
    // Proposed new lines add paragraphs of their own, some under fresh ids, and are rare enough
    // to rebuild for. The new lines outside [a, nn - b) are old ones.
    if (std::any_of(nuevas.cbegin() + a, nuevas.cend() - b, conNuevas))
        return std::nullopt;
    // The script's first line is shown apart from the others: when lines come or go at the top,
    // the line that was or becomes the first one is shown again too.
    if (a == 0 && b > 0 && (nv - b == 0 || nn - b == 0))
        --b;
    if (nv - b - a != nn - b - a)
        return QList<Reemplazo> {{a, nv - b, nn - b}};
    QList<Reemplazo> lista;
    for (qsizetype k = nv - b - 1; k >= a; --k) {
        if (viejas.at(k) == nuevas.at(k))
            continue;
        if (!lista.isEmpty() && lista.last().desde == k + 1)
            lista.last().desde = k;
        else
            lista.append({k, k + 1, k + 1});
    }
    return lista;
}

// `posicion` if it stands between two whole letters, else the nearest place that does, forwards
// or backwards: a letter that somebody else's combining accent lengthened is never cut.
int entreLetras(const QTextDocument &documento, int posicion, bool haciaAtras)
{
    const QTextBlock bloque = documento.findBlock(posicion);
    if (!bloque.isValid())
        return posicion;
    QTextBoundaryFinder letras(QTextBoundaryFinder::Grapheme, bloque.text());
    letras.setPosition(posicion - bloque.position());
    if (letras.isAtBoundary())
        return posicion;
    const qsizetype borde = haciaAtras ? letras.toPreviousBoundary() : letras.toNextBoundary();
    return borde < 0 ? posicion : bloque.position() + int(borde);
}

} // namespace

QList<QTextCursor> VistaGuion::huecosDe(const QList<Renglon> &renglones,
                                        const InsertadosAjenos &ajenos) const
{
    QList<QTextCursor> huecos;
    if (ajenos.isEmpty())
        return huecos;
    qsizetype faltan = ajenos.size();
    for (qsizetype k = 0; k < renglones.size() && faltan > 0; ++k) {
        const auto tramos = ajenos.constFind(renglones.at(k).id);
        if (tramos == ajenos.constEnd())
            continue;
        --faltan;
        const QTextBlock bloque = m_documento->findBlockByNumber(int(k));
        if (!bloque.isValid())
            continue;
        const int largo = bloque.length() - 1;
        for (const auto &[desde, cuantos] : *tramos) {
            // A mark that joins a letter already there makes one letter with it, which goes
            // with the selection as a whole.
            const int a = entreLetras(*m_documento,
                                      bloque.position() + std::clamp(desde, 0, largo), false)
                - bloque.position();
            const int b = std::clamp(desde + cuantos, a, largo);
            if (a >= b)
                continue;
            QTextCursor hueco(m_documento);
            hueco.setPosition(bloque.position() + a);
            hueco.setPosition(bloque.position() + b, QTextCursor::KeepAnchor);
            huecos.append(hueco);
        }
    }
    return huecos;
}

void VistaGuion::mostrar(const QList<Renglon> &renglones,
                         const InsertadosAjenos &ajenos)
{
    // 1. The caret and the selection, followed through the changes below (`Seguimiento`), and
    // whether the selection is still the one the holes were noted in.
    const QTextCursor anterior = cursor();
    Seguimiento caret {anterior.anchor(), anterior.position()};
    const bool retenida = seleccionRetenida();
    // What the view shows at its top stays there: nothing scrolls for another writer's change.
    if (!m_anclaVista)
        m_anclaVista = anclaActual();

    // 2-3. The lines as the view shows them, written apart: those that differ from the lines the
    // text is known to show, one paragraph each, or all of them. Only what differs changes then.
    // Showing lines is nobody's typing.
    std::optional<QList<Reemplazo>> cambios;
    const bool conocidasAlDia = m_conocidas.size() == m_documento->blockCount();
    if (m_mostrados && nuevasSinId.isEmpty() && m_documento->blockCount() == m_mostrados->size())
        cambios = reemplazos(*m_mostrados, renglones, m_mostradosConNuevas);
    {
        const QScopedValueRollback<bool> mostrando(m_mostrando, true);
        Igualacion igualacion(*this, *m_documento, caret);
        if (cambios) {
            // From the last stretch up, so the paragraphs of the others keep their numbers.
            for (const Reemplazo &r : std::as_const(*cambios)) {
                QTextDocument destino;
                destino.setUndoRedoEnabled(false);
                QHash<QString, QJsonObject> ninguna;
                if (r.hastaNueva > r.desde)
                    escribirRenglones(destino, renglones, r.desde, r.hastaNueva, ninguna);
                igualacion.igualar(r.hastaNueva > r.desde ? &destino : nullptr, int(r.desde),
                                   int(r.hastaVieja));
            }
        } else {
            QTextDocument destino;
            destino.setUndoRedoEnabled(false);
            nuevasSinId.clear();
            escribirRenglones(destino, renglones, 0, renglones.size(), nuevasSinId);
            igualacion.igualar(&destino, 0, m_documento->blockCount());
        }
    }
    m_mostrados = renglones;
    m_mostradosConNuevas = !cambios && std::any_of(renglones.cbegin(), renglones.cend(), conNuevas);
    // What the text shows now came from the lines, not from a reading.
    m_lectura.reset();

    // 4. Omitted scenes hide their paragraphs; a paragraph that came in among them hides too.
    actualizarOmitidas();
    QList<int> cambiados;
    for (QTextBlock bloque = m_documento->begin(); bloque.isValid(); bloque = bloque.next()) {
        const bool visible = !m_ocultos.contains(bloque.position());
        if (bloque.isVisible() != visible) {
            bloque.setVisible(visible);
            cambiados.append(bloque.position());
        }
    }
    refrescar(cambiados);

    // 5. The caret and the selection stay on their characters; their ends fall between whole
    // letters, a selection taking in a letter it cut.
    const int ultima = m_documento->characterCount() - 1;
    QTextCursor nuevo = cursor();
    caret.ancla = std::clamp(caret.ancla, 0, ultima);
    caret.posicion = std::clamp(caret.posicion, 0, ultima);
    const int primera = std::min(caret.ancla, caret.posicion);
    const bool seleccion = caret.ancla != caret.posicion;
    caret.ancla = entreLetras(*m_documento, caret.ancla, seleccion && caret.ancla == primera);
    caret.posicion
        = entreLetras(*m_documento, caret.posicion, seleccion && caret.posicion == primera);
    if (nuevo.anchor() != caret.ancla || nuevo.position() != caret.posicion) {
        nuevo.setPosition(caret.ancla);
        nuevo.setPosition(caret.posicion, QTextCursor::KeepAnchor);
        m_texto->setTextCursor(nuevo);
    }
    // What another writer put in while a selection is held is not selected, wherever it came:
    // the writer selected the text that was there, and the keys that go on selecting from the
    // same anchor pass over it without taking it in.
    // So is what comes into text being dragged, until the drop. With neither, nothing is looked
    // up: a merge while the writer only types costs its lines.
    const bool conSeleccion = seleccion && anterior.hasSelection();
    const QList<QTextCursor> huecos
        = conSeleccion || m_arrastre ? huecosDe(renglones, ajenos) : QList<QTextCursor>();
    if (m_arrastre)
        m_arrastre->huecos.append(huecos);
    if (!conSeleccion) {
        m_huecosSeleccion.clear();
    } else {
        if (!retenida)
            m_huecosSeleccion.clear();
        m_huecosSeleccion.append(huecos);
        m_seleccionConHuecos = cursor();
    }
    seleccionCambiada(true);
    volverAlAncla();
    asegurarCursorVisible();
    m_zonasEditadas.clear();
    m_ediciones = QList<EdicionRenglon>();
    if (!cambios || !conocidasAlDia) {
        conocerTexto();
        return;
    }
    // 6. What the text holds now, known again only where lines were shown anew. The stretches go
    // from the last up, so the known lines above each one still stand where the text had them
    // before; in the text now, each stretch's paragraphs stand below those the stretches above it
    // left.
    qsizetype corrimiento = 0;
    for (const Reemplazo &r : std::as_const(*cambios))
        corrimiento += r.hastaNueva - r.hastaVieja;
    for (const Reemplazo &r : std::as_const(*cambios)) {
        corrimiento -= r.hastaNueva - r.hastaVieja;
        QList<LineaConocida> nuevas;
        nuevas.reserve(r.hastaNueva - r.desde);
        QTextBlock bloque = m_documento->findBlockByNumber(int(r.desde + corrimiento));
        for (qsizetype k = r.desde; k < r.hastaNueva && bloque.isValid(); ++k) {
            const QString id = textoDe(bloque.blockFormat(), renglonId);
            nuevas.append({id, bloque.text(), id});
            bloque = bloque.next();
        }
        m_conocidas.remove(r.desde, r.hastaVieja - r.desde);
        m_conocidas.insert(r.desde, nuevas.size(), LineaConocida());
        std::move(nuevas.begin(), nuevas.end(), m_conocidas.begin() + r.desde);
    }
    for (LineaConocida &linea : m_conocidas) {
        linea.nombre = linea.id;
        linea.cambiada = false;
    }
    if (m_conocidas.size() != m_documento->blockCount())
        conocerTexto();
}
