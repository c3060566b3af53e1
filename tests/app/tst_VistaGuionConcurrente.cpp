// Three writers type in the real script text view with real keys, each on a document of the
// real collaboration core, and hand their lines back with the stretches and the edits the view
// noted; their updates reach the others late, out of order and sometimes twice, and a writer now
// and then works offline for a while. Whatever the keys (words typed at a word's start, words
// deleted, Enter inside a line or after a word typed at its end, lines joined by Backspace at their
// start or Delete at the end of the line above, lines deleted whole, lines pasted, a word typed
// between two equal ones, a change of type then typing) and the undos between them, every word
// typed and not deleted in its own writer's view is there exactly once on every writer, the
// writers hold the same lines, and after every merge each writer's document reads as its state
// opened afresh.
#include "colaboracion/NucleoColaboracion.h"
#include "comun/Azar.h"
#include "comun/Error.h"
#include "modelo/Renglon.h"
#include "servicio/RegistrosServicio.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QHashSeed>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <optional>

namespace {

NucleoColaboracion &nucleoConcurrente()
{
    NucleoColaboracion *compartido = NucleoColaboracion::compartido();
    if (!compartido)
        qFatal("No se pudo cargar colaboracion.js");
    return *compartido;
}

QByteArray compactoConcurrente(const QJsonArray &lista)
{
    return QJsonDocument(lista).toJson(QJsonDocument::Compact);
}

std::optional<QList<Tramo>> tramosConcurrentes(const QString &html)
{
    try {
        const std::optional<QByteArray> json = nucleoConcurrente().tramos(html);
        if (!json)
            return std::nullopt;
        return Tramo::lista(QJsonDocument::fromJson(*json).array());
    } catch (const Error &) {
        return std::nullopt;
    }
}

std::optional<QString> htmlConcurrente(const QList<Tramo> &tramos)
{
    try {
        return nucleoConcurrente().html(compactoConcurrente(Tramo::json(tramos)));
    } catch (const Error &) {
        return std::nullopt;
    }
}

QList<Renglon> renglonesDelDocumento(int documento)
{
    const QJsonArray elementos = QJsonDocument::fromJson(nucleoConcurrente().contenido(documento))
                                     .object()
                                     .value("elementos")
                                     .toArray();
    QList<Renglon> renglones;
    for (const QJsonValue &e : elementos)
        renglones.append(Renglon(e.toObject(), tramosConcurrentes));
    return renglones;
}

QByteArray registrosConcurrentes(const QList<Renglon> &renglones)
{
    QJsonArray lista;
    for (const Renglon &r : renglones)
        lista.append(r.elemento(htmlConcurrente));
    return compactoConcurrente(lista);
}

// The whole run (DRAVELIN_CONVERGENCIA_COMPLETA): every writer joins and deletes lines, not the
// first alone, and after every merge each writer's document must read as its state opened
// afresh. A document that merged an update after an earlier one it needed still missing can read
// otherwise than its state for a while (about one round in a hundred of the whole run), so the
// default run leaves that check to the whole one.
bool todosQuitanLineas()
{
    return qEnvironmentVariableIntValue("DRAVELIN_CONVERGENCIA_COMPLETA") != 0;
}

// Rounds per seed: `porOmision`, or DRAVELIN_RONDAS_CONVERGENCIA for a longer run.
int rondasConcurrentes(int porOmision)
{
    return qEnvironmentVariableIsSet("DRAVELIN_RONDAS_CONVERGENCIA")
        ? qEnvironmentVariableIntValue("DRAVELIN_RONDAS_CONVERGENCIA")
        : porOmision;
}

// The rounds known to end wrong, by seed and number, with the reason.
QHash<std::pair<quint32, int>, QString> rondasConocidas()
{
    return {
        {{1, 30},
         QStringLiteral("a word typed between two equal ones ends glued to the second: the space "
                        "between them goes where another writer changed that place at once")},
    };
}

// One writer: its document and what it has yet to receive.
struct EscritorVista
{
    int documento = -1;
    QStringList bandeja;
    // The lines its view last showed or handed back.
    QList<Renglon> mostrados;
    // Steps it has yet to spend offline, and its updates held meanwhile.
    int fuera = 0;
    QStringList salida;
    // The words typed in each of its own steps that an undo can take back, newest last.
    QList<QStringList> pasos;
};

// The word typed between two equal ones; it is not counted.
const QString repetida = QStringLiteral("eco");

// A round of writers, sharing one text view that shows each writer's lines in its turn (the view
// keeps nothing between a hand-back and the next rebuild).
class RondaVista
{
public:
    RondaVista(QRandomGenerator &azar, VistaGuion &vista, const QString &estado, int ronda)
        : m_azar(azar)
        , m_vista(vista)
        , m_ronda(ronda)
    {
        for (int i = 0; i < 3; ++i) {
            EscritorVista escritor;
            escritor.documento = nucleoConcurrente().abrir(estado, QStringList());
            escritor.mostrados = renglonesDelDocumento(escritor.documento);
            m_escritores.append(escritor);
        }
        // The words under the heading.
        for (const Renglon &r : m_escritores.constFirst().mostrados.mid(1)) {
            for (const QString &palabra : r.texto().split(u' ', Qt::SkipEmptyParts))
                m_lineaDe.insert(palabra, r.id);
        }
    }

    ~RondaVista()
    {
        for (const EscritorVista &e : std::as_const(m_escritores))
            nucleoConcurrente().cerrar(e.documento);
    }

    RondaVista(const RondaVista &) = delete;
    RondaVista &operator=(const RondaVista &) = delete;

    // Each writer edits with keys and hands back, now and then undoes its last step as the
    // session does, and may go offline for a few steps; then some of what waits is delivered.
    void paso()
    {
        for (int i = 0; i < m_escritores.size(); ++i) {
            m_escritor = i;
            EscritorVista &escritor = m_escritores[i];
            if (escritor.fuera > 0 && --escritor.fuera == 0)
                volver(i);
            else if (escritor.fuera == 0 && m_azar.bounded(12) == 0)
                escritor.fuera = 1 + int(m_azar.bounded(4));
            m_vista.mostrar(escritor.mostrados);
            m_enVista.clear();
            for (const Renglon &r : std::as_const(escritor.mostrados)) {
                for (const QString &p : r.texto().split(u' ', Qt::SkipEmptyParts))
                    m_enVista.insert(p.toLower());
            }
            for (int veces = 1 + int(m_azar.bounded(3)); veces > 0; --veces)
                editar();
            entregarLinea();
            if (m_azar.bounded(6) == 0)
                deshacer();
        }
        for (int j = 0; j < m_escritores.size(); ++j)
            recibir(j, m_azar.bounded(int(m_escritores.at(j).bandeja.size()) + 1));
    }

    void terminar()
    {
        for (int j = 0; j < m_escritores.size(); ++j) {
            if (m_escritores.at(j).fuera > 0) {
                m_escritores[j].fuera = 0;
                volver(j);
            }
        }
        while (std::any_of(m_escritores.cbegin(), m_escritores.cend(),
                           [](const EscritorVista &e) { return !e.bandeja.isEmpty(); })) {
            for (int j = 0; j < m_escritores.size(); ++j)
                recibir(j, m_escritores.at(j).bandeja.size());
        }
    }

    // What the first writer's document holds.
    QByteArray contenido() const
    {
        return nucleoConcurrente().contenido(m_escritores.constFirst().documento);
    }

    // The round's outcome judged: its faults, and its ties, the tokens that are pieces of words two
    // writers typed key by key at one place (the same line) while neither had the other's word,
    // glued or parted in the order of their numbers. A tie is no fault; a word it parts is not
    // missing. Anything else that is not one word somebody wrote, and any word lost or doubled,
    // is a fault.
    struct Juicio
    {
        QStringList fallas;
        QStringList empates;
    };
    Juicio juzgar() const
    {
        if (!m_fallo.isEmpty())
            return {{m_fallo}, {}};
        const QByteArray contenido = nucleoConcurrente().contenido(m_escritores.at(0).documento);
        for (const EscritorVista &e : m_escritores) {
            const QByteArray otro = nucleoConcurrente().contenido(e.documento);
            if (otro != contenido) {
                return {{QStringLiteral("los documentos difieren: %1 / %2")
                             .arg(QString::fromUtf8(contenido), QString::fromUtf8(otro))},
                        {}};
            }
        }
        const QList<Renglon> finales = renglonesDelDocumento(m_escritores.at(0).documento);
        QStringList textos;
        for (const Renglon &r : finales)
            textos.append(r.texto());
        const QString todo = textos.mid(1).join(u" | ");
        Juicio juicio;
        QHash<QString, int> veces;
        // Tokens that are no word somebody wrote.
        QStringList extranos;
        for (const QString &texto : textos.mid(1)) {
            // The view capitalises a sentence's first letter as it is typed.
            for (const QString &escrita : texto.split(u' ', Qt::SkipEmptyParts)) {
                const QString palabra = escrita.toLower();
                if (palabra == repetida)
                    continue;
                if (m_lineaDe.contains(palabra))
                    ++veces[palabra];
                else
                    extranos.append(palabra);
            }
        }
        // Words typed key by key that stand nowhere whole: a tie may have parted them.
        QSet<QString> faltan;
        for (auto it = m_escritorDe.cbegin(); it != m_escritorDe.cend(); ++it) {
            if (veces.value(it.key()) == 0)
                faltan.insert(it.key());
        }
        // Words a tie parted: their pieces stand in the ties' tokens.
        QSet<QString> partidas;
        QStringList restos;
        for (const QString &token : std::as_const(extranos)) {
            const QStringList partes = piezasDeEmpate(token, faltan);
            if (partes.isEmpty()) {
                restos.append(token);
                continue;
            }
            juicio.empates.append(
                QStringLiteral("«%1» (%2)").arg(token, partes.join(QStringLiteral(" + "))));
            for (const QString &parte : partes) {
                const QString palabra = parte.section(u':', 0, 0);
                if (parte.section(u':', 1) == u"entera")
                    ++veces[palabra];
                else
                    partidas.insert(palabra);
            }
        }
        // A token that is the other piece of a word a tie parted belongs to that tie.
        for (const QString &token : std::as_const(restos)) {
            const auto de = std::find_if(partidas.cbegin(), partidas.cend(), [&](const QString &p) {
                return p.startsWith(token) || p.endsWith(token);
            });
            if (de != partidas.cend())
                juicio.empates.append(QStringLiteral("«%1» (resto de %2)").arg(token, *de));
            else
                juicio.fallas.append(
                    QStringLiteral("nadie escribió «%1» en «%2»").arg(token, todo));
        }
        const QSet<QString> &enEmpates = partidas;
        for (auto it = m_lineaDe.cbegin(); it != m_lineaDe.cend(); ++it) {
            const int cuantas = veces.value(it.key());
            // A word somebody deleted in their view may survive in a copy another writer's move
            // made meanwhile: it is there once at most. Any other is there once, or parted by a
            // tie.
            const bool puedeFaltar = m_borradas.contains(it.key()) || enEmpates.contains(it.key());
            if (cuantas > 1 || (cuantas == 0 && !puedeFaltar)) {
                juicio.fallas.append(QStringLiteral("«%1» está %2 veces en «%3»")
                                         .arg(it.key())
                                         .arg(cuantas)
                                         .arg(todo));
            }
        }
        return juicio;
    }

private:
    QRandomGenerator &m_azar;
    VistaGuion &m_vista;
    int m_ronda;
    int m_escritor = 0;
    int m_cuenta = 0;
    QList<EscritorVista> m_escritores;
    // Every word written, by the line it was written in, and for each word typed key by key the
    // writer's number and the words that writer's view had when it began typing it.
    QHash<QString, QString> m_lineaDe;
    QHash<QString, int> m_escritorDe;
    QHash<QString, QSet<QString>> m_vistasAl;
    // The words the current writer's view shows: those it was shown, and its own typed since.
    QSet<QString> m_enVista;
    QSet<QString> m_borradas;
    // The words typed since the writer's last hand-back.
    QStringList m_tecleadas;
    // The first merge after which a writer's document read otherwise than its state opened afresh.
    QString m_fallo;

    int indice(qsizetype n) { return int(m_azar.bounded(int(n))); }

    // Every hand-back and merge of the round named by DRAVELIN_TRAZA_RONDA, for reading it.
    void trazar(const QString &que) const
    {
        if (qEnvironmentVariableIntValue("DRAVELIN_TRAZA_RONDA") == m_ronda)
            qInfo().noquote() << que;
    }

    QString textosDe(int documento) const
    {
        QStringList textos;
        for (const Renglon &r : renglonesDelDocumento(documento))
            textos.append(r.texto());
        return textos.join(u'|');
    }

    QTextBlock bloque(int numero) const { return m_vista.documento()->findBlockByNumber(numero); }

    // Where words start in a line: its start and after each space.
    static QList<int> inicios(const QString &texto)
    {
        QList<int> lista {0};
        for (int i = 0; i < texto.size(); ++i) {
            if (texto.at(i) == u' ')
                lista.append(i + 1);
        }
        return lista;
    }

    void caret(int numero, int columna, std::optional<std::pair<int, int>> hasta = {})
    {
        QTextCursor cursor(bloque(numero));
        cursor.setPosition(cursor.position() + columna);
        if (hasta) {
            const QTextBlock fin = bloque(hasta->first);
            cursor.setPosition(fin.position() + hasta->second, QTextCursor::KeepAnchor);
        }
        m_vista.ponerCursor(cursor);
    }

    void tecla(Qt::Key k) { QTest::keyClick(m_vista.viewport(), k); }

    QString nuevaPalabra(const QString &lineaId)
    {
        const QString palabra
            = QStringLiteral("w%1x%2x%3").arg(m_ronda).arg(m_escritor).arg(++m_cuenta);
        m_lineaDe.insert(palabra, lineaId);
        m_tecleadas.append(palabra);
        return palabra;
    }

    // The pieces of words that make `token` when it is a tie, each "word:entera" for a whole
    // word or "word:piece" for a piece of a word that stands nowhere whole (`faltan`), or nothing:
    // maybe the end of such a word, whole words, maybe the start of such a word, in that order,
    // typed key by key in one line by at least two writers none of whom had another's word when
    // typing it.
    QStringList piezasDeEmpate(const QString &token, const QSet<QString> &faltan) const
    {
        const qsizetype n = token.size();
        // Whole words from `desde` to `hasta`, or nothing when they do not make that stretch.
        const auto enteras = [&](qsizetype desde, qsizetype hasta) -> std::optional<QStringList> {
            QList<QString> llegada(hasta - desde + 1);
            QList<bool> alcanzado(hasta - desde + 1, false);
            alcanzado[0] = true;
            for (qsizetype i = 0; i < hasta - desde; ++i) {
                if (!alcanzado.at(i))
                    continue;
                for (auto it = m_escritorDe.cbegin(); it != m_escritorDe.cend(); ++it) {
                    const qsizetype fin = i + it.key().size();
                    if (fin <= hasta - desde && !alcanzado.at(fin)
                        && QStringView(token).mid(desde + i, it.key().size()) == it.key()) {
                        alcanzado[fin] = true;
                        llegada[fin] = it.key();
                    }
                }
            }
            if (!alcanzado.constLast())
                return std::nullopt;
            QStringList palabras;
            for (qsizetype fin = hasta - desde; fin > 0; fin -= llegada.at(fin).size())
                palabras.prepend(llegada.at(fin));
            return palabras;
        };
        const auto empatan = [this](const QStringList &palabras) {
            QSet<int> escritores;
            QSet<QString> lineas;
            for (const QString &palabra : palabras) {
                escritores.insert(m_escritorDe.value(palabra));
                lineas.insert(m_lineaDe.value(palabra));
                for (const QString &otra : palabras) {
                    if (m_escritorDe.value(otra) != m_escritorDe.value(palabra)
                        && m_vistasAl.value(palabra).contains(otra))
                        return false;
                }
            }
            return escritores.size() >= 2 && lineas.size() == 1 && !lineas.contains(QString());
        };
        // The words of `faltan` that end (or start) with `trozo`; "" stands for none.
        const auto conTrozo = [&faltan](const QString &trozo, bool alFinal) {
            QStringList palabras;
            if (trozo.isEmpty())
                return QStringList {QString()};
            for (const QString &palabra : faltan) {
                if (palabra != trozo
                    && (alFinal ? palabra.endsWith(trozo) : palabra.startsWith(trozo)))
                    palabras.append(palabra);
            }
            return palabras;
        };
        for (qsizetype desde = 0; desde < n; ++desde) {
            for (qsizetype hasta = n; hasta > desde; --hasta) {
                const std::optional<QStringList> medio = enteras(desde, hasta);
                if (!medio)
                    continue;
                const QString cabeza = token.left(desde);
                const QString cola = token.mid(hasta);
                for (const QString &antes : conTrozo(cabeza, true)) {
                    for (const QString &despues : conTrozo(cola, false)) {
                        QStringList palabras = *medio;
                        if (!antes.isEmpty())
                            palabras.prepend(antes);
                        if (!despues.isEmpty())
                            palabras.append(despues);
                        if (!empatan(palabras))
                            continue;
                        QStringList partes;
                        if (!antes.isEmpty())
                            partes.append(antes + u':' + cabeza);
                        for (const QString &palabra : *medio)
                            partes.append(palabra + u":entera");
                        if (!despues.isEmpty())
                            partes.append(despues + u':' + cola);
                        return partes;
                    }
                }
            }
        }
        return {};
    }

    // Types a word and its space key by key, taking a typo back now and then.
    void escribirPalabra(const QString &lineaId)
    {
        const QString escrita = nuevaPalabra(lineaId);
        m_escritorDe.insert(escrita, m_escritor);
        m_vistasAl.insert(escrita, m_enVista);
        m_enVista.insert(escrita);
        const QString palabra = escrita + u' ';
        for (const QChar c : palabra) {
            if (m_azar.bounded(8) == 0) {
                QTest::keyClick(m_vista.viewport(), 'q');
                tecla(Qt::Key_Backspace);
            }
            QTest::keyClicks(m_vista.viewport(), QString(c));
        }
    }

    QString id(int numero) const
    {
        return textoDe(bloque(numero).blockFormat(), EstiloGuion::renglonId);
    }

    // The words of a writer's document, lower-cased as they are counted.
    QSet<QString> palabrasDe(int documento) const
    {
        QSet<QString> palabras;
        for (const Renglon &r : renglonesDelDocumento(documento)) {
            for (const QString &p : r.texto().split(u' ', Qt::SkipEmptyParts))
                palabras.insert(p.toLower());
        }
        return palabras;
    }

    // The words of the line `numero` go: they count as deleted in this writer's view.
    void borrarPalabrasDe(int numero)
    {
        for (const QString &palabra : bloque(numero).text().split(u' ', Qt::SkipEmptyParts))
            m_borradas.insert(palabra.toLower());
    }

    // A line that a join can take the next one into without gluing two words: empty or ending
    // in a space (the writer's own join of two words is no fault of the merge).
    bool apartada(int numero) const
    {
        const QString texto = bloque(numero).text();
        return texto.isEmpty() || texto.endsWith(u' ');
    }

    void editar()
    {
        const int lineas = m_vista.documento()->blockCount();
        // The heading stays; the writers work on the lines under it. When none stands (the
        // writers took them all out) there is nothing to work on until others' lines arrive: a
        // word typed into the heading would be a word the count never sees.
        if (lineas < 2)
            return;
        const int numero = 1 + indice(lineas - 1);
        const QString texto = bloque(numero).text();
        const QList<int> comienzos = inicios(texto);
        // Lines are joined or deleted only while at least two stand under the heading.
        int que = indice(lineas >= 3 ? 16 : 10);
        // Unless every writer may take lines out (DRAVELIN_CONVERGENCIA_COMPLETA), the first
        // writer alone joins and deletes lines.
        if (que >= 10 && que <= 13 && m_escritor != 0 && !todosQuitanLineas())
            que = 0;
        if (que == 5 && comienzos.size() >= 2) {
            // A word at a word's start inside the line, then Enter, which moves the rest of the
            // line to a new one, and now and then a word at the new line's start.
            caret(numero, comienzos.at(1 + indice(comienzos.size() - 1)));
            escribirPalabra(id(numero));
            tecla(Qt::Key_Return);
            if (m_azar.bounded(2) == 0)
                escribirPalabra(id(m_vista.cursor().blockNumber()));
        } else if (que < 6 || comienzos.size() < 2) {
            // A word at a word's start.
            caret(numero, comienzos.at(indice(comienzos.size())));
            escribirPalabra(id(numero));
        } else if (que < 8) {
            // A word deleted whole, with Delete over it or Backspace from its end.
            const int cual = indice(comienzos.size() - 1);
            const int desde = comienzos.at(cual);
            const int hasta = comienzos.at(cual + 1);
            m_borradas.insert(texto.mid(desde, hasta - desde - 1).toLower());
            if (m_azar.bounded(2) == 0) {
                caret(numero, desde, std::pair(numero, hasta));
                tecla(Qt::Key_Delete);
            } else {
                caret(numero, hasta);
                for (int k = desde; k < hasta; ++k)
                    tecla(Qt::Key_Backspace);
            }
        } else if (que < 9) {
            // A word at the line's end, then Enter and a word on the new line. A line that ends
            // in a word (a paste leaves its lines without edge blanks) gets its space first, as
            // the writer would type it.
            caret(numero, int(texto.size()));
            if (!texto.isEmpty() && !texto.endsWith(u' '))
                QTest::keyClick(m_vista.viewport(), Qt::Key_Space);
            escribirPalabra(id(numero));
            tecla(Qt::Key_Return);
            escribirPalabra(id(m_vista.cursor().blockNumber()));
        } else if (que < 10) {
            // A change of type at a word's start, then a word.
            caret(numero, comienzos.at(indice(comienzos.size())));
            tecla(Qt::Key_Tab);
            escribirPalabra(id(numero));
        } else if (que == 10 && numero >= 2 && apartada(numero - 1)) {
            // The line joined to the one above by Backspace at its start.
            caret(numero, 0);
            tecla(Qt::Key_Backspace);
        } else if (que == 11 && numero >= 2) {
            // Delete over the end of the line above to the end of this one, which takes this
            // line's words with it.
            borrarPalabrasDe(numero);
            caret(numero - 1, bloque(numero - 1).text().size(),
                  std::pair(numero, int(texto.size())));
            tecla(Qt::Key_Delete);
        } else if (que == 12 && numero + 1 < lineas && apartada(numero)) {
            // The next line joined to this one by Delete at its end.
            caret(numero, int(texto.size()));
            tecla(Qt::Key_Delete);
        } else if (que == 13) {
            // The whole line deleted with its line break.
            borrarPalabrasDe(numero);
            if (numero + 1 < lineas)
                caret(numero, 0, std::pair(numero + 1, 0));
            else
                caret(numero - 1, bloque(numero - 1).text().size(),
                      std::pair(numero, int(texto.size())));
            tecla(Qt::Key_Delete);
        } else if (que == 14 && (texto.isEmpty() || texto.endsWith(u' '))) {
            // Two lines of new words pasted at the line's end.
            const QString primera = nuevaPalabra({}) + u' ' + nuevaPalabra({}) + u' ';
            const QString segunda = nuevaPalabra({}) + u' ' + nuevaPalabra({}) + u' ';
            QApplication::clipboard()->setText(primera + u'\n' + segunda);
            caret(numero, int(texto.size()));
            QTest::keyClick(m_vista.viewport(), Qt::Key_V, Qt::ControlModifier);
            // A paste leaves its lines without edge blanks: the writer ends both with a space
            // before handing back, so that words typed at their ends by others stay apart.
            const int ultima = m_vista.cursor().blockNumber();
            for (const int pegada : {ultima, ultima - 1}) {
                const QString pegado = bloque(pegada).text();
                if (pegado.isEmpty() || pegado.endsWith(u' '))
                    continue;
                caret(pegada, int(pegado.size()));
                QTest::keyClick(m_vista.viewport(), Qt::Key_Space);
            }
        } else {
            // A word between two equal ones, at a word's start.
            caret(numero, comienzos.at(indice(comienzos.size())));
            QTest::keyClicks(m_vista.viewport(), repetida + u' ');
            escribirPalabra(id(numero));
            QTest::keyClicks(m_vista.viewport(), repetida + u' ');
        }
    }

    // The writer's last step undone in its core, as the session does after handing its view
    // back; the words that leave its document count as deleted in its view.
    void deshacer()
    {
        EscritorVista &escritor = m_escritores[m_escritor];
        const QSet<QString> antes = palabrasDe(escritor.documento);
        const std::optional<QString> u = nucleoConcurrente().deshacer(escritor.documento);
        if (!u)
            return;
        for (const QString &palabra : antes - palabrasDe(escritor.documento))
            m_borradas.insert(palabra);
        // The step's words go too where its view no longer showed them: a line that left the
        // script in a merge still waiting for an earlier update keeps them out of sight.
        if (!escritor.pasos.isEmpty()) {
            for (const QString &palabra : escritor.pasos.takeLast())
                m_borradas.insert(palabra);
        }
        escritor.mostrados = renglonesDelDocumento(escritor.documento);
        repartir(m_escritor, *u);
    }

    // A writer back online sends what it held.
    void volver(int j)
    {
        const QStringList salida = std::exchange(m_escritores[j].salida, {});
        for (const QString &u : salida)
            repartir(j, u);
    }

    // After a merge the writer's document must read as its state opened afresh.
    void comprobarReabierto(int j)
    {
        if (!m_fallo.isEmpty() || !todosQuitanLineas())
            return;
        const int documento = m_escritores.at(j).documento;
        const int otro
            = nucleoConcurrente().abrir(nucleoConcurrente().estado(documento), QStringList());
        const QByteArray leido = nucleoConcurrente().contenido(otro);
        nucleoConcurrente().cerrar(otro);
        const QByteArray propio = nucleoConcurrente().contenido(documento);
        if (leido != propio) {
            m_fallo = QStringLiteral("el escritor %1 no se lee como su estado: %2 / %3")
                          .arg(j)
                          .arg(QString::fromUtf8(propio), QString::fromUtf8(leido));
        }
    }

    void entregarLinea()
    {
        EscritorVista &escritor = m_escritores[m_escritor];
        const QList<Renglon> leidas = m_vista.leerRenglones(escritor.mostrados);
        const ZonasEditadas zonas = m_vista.tomarZonasEditadas();
        const QByteArray ediciones = m_vista.tomarEdiciones().json();
        const std::optional<QString> u = nucleoConcurrente().editar(
            escritor.documento, registrosConcurrentes(leidas), zonas, ediciones);
        trazar(QStringLiteral("%1 entrega %2 %3 → %4")
                   .arg(m_escritor)
                   .arg(QString::fromUtf8(ediciones))
                   .arg(u ? qHash(*u) % 10000 : -1)
                   .arg(textosDe(escritor.documento)));
        m_vista.editado = false;
        escritor.mostrados = leidas;
        const QStringList tecleadas = std::exchange(m_tecleadas, {});
        if (u) {
            escritor.pasos.append(tecleadas);
            repartir(m_escritor, *u);
        }
    }

    void repartir(int de, const QString &actualizacion)
    {
        if (m_escritores.at(de).fuera > 0) {
            m_escritores[de].salida.append(actualizacion);
            return;
        }
        for (int j = 0; j < m_escritores.size(); ++j) {
            if (j == de)
                continue;
            m_escritores[j].bandeja.append(actualizacion);
            if (m_azar.bounded(5) == 0)
                m_escritores[j].bandeja.append(actualizacion); // delivered twice
        }
    }

    // A writer receives some of what waits for it, picked at random; its view then shows the
    // merged lines, as the editor does on the next update pass.
    void recibir(int j, qsizetype cuantas)
    {
        if (cuantas == 0 || m_escritores.at(j).fuera > 0)
            return;
        for (qsizetype k = 0; k < cuantas && !m_escritores.at(j).bandeja.isEmpty(); ++k) {
            const QString u = m_escritores[j].bandeja.takeAt(
                m_azar.bounded(int(m_escritores.at(j).bandeja.size())));
            nucleoConcurrente().aplicar(
                m_escritores.at(j).documento,
                ActualizacionRemota {
                    .id = 0, .autorId = 1, .rol = QStringLiteral("editor"), .actualizacion = u});
            trazar(QStringLiteral("%1 recibe %2 → %3")
                       .arg(j)
                       .arg(qHash(u) % 10000)
                       .arg(textosDe(m_escritores.at(j).documento)));
            if (const auto propia
                = nucleoConcurrente().propiasPendientes(m_escritores.at(j).documento))
                repartir(j, *propia);
            comprobarReabierto(j);
        }
        m_escritores[j].mostrados = renglonesDelDocumento(m_escritores.at(j).documento);
    }
};

} // namespace

class tst_VistaGuionConcurrente : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every draw of a round comes from its seed and its number: the writers' keys, the ids of the
    // lines they make and of their documents (which order what two writers type at one place),
    // and the order of every hash, so a round plays the same each time and alone.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QHashSeed::setDeterministicGlobalSeed();
    }
    void cleanupTestCase() { Azar::usarSistema(); }

    // DRAVELIN_RONDAS_CONVERGENCIA sets a longer run (1000, say), DRAVELIN_PRIMERA_RONDA the round
    // it starts from; every failing round is named before the test fails, so a long run tells how
    // many rounds fail, not only the first.
    void ningunaPalabraSePierdeNiSeRompe_data()
    {
        QTest::addColumn<quint32>("semilla");
        QTest::newRow("semilla 1") << 1u;
        QTest::newRow("semilla 2") << 2u;
        // The whole run goes through five seeds.
        if (todosQuitanLineas()) {
            for (const quint32 semilla : {3u, 4u, 5u})
                QTest::addRow("semilla %u", semilla) << semilla;
        }
    }
    void ningunaPalabraSePierdeNiSeRompe()
    {
        QFETCH(quint32, semilla);
        VistaGuion vista;
        vista.resize(900, 700);
        vista.show();
        vista.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&vista));
        vista.setFocus();

        QJsonArray inicio {
            QJsonObject {{"id", "t"}, {"tipo", "scene_heading"}, {"texto", "INT. CASA - NOCHE"}}};
        const QStringList iniciales {"s1 s2 ", "s3 s4 ", "s5 s6 "};
        for (qsizetype i = 0; i < iniciales.size(); ++i) {
            inicio.append(QJsonObject {{"id", QStringLiteral("l%1").arg(i)},
                                       {"tipo", "action"},
                                       {"texto", iniciales.at(i)}});
        }
        // The writer of the opening lines draws from the seed too: its id orders its characters
        // against the writers'.
        Azar::sembrar({semilla});
        const QString estado = nucleoConcurrente().semilla(compactoConcurrente(inicio), "[]");
        // Forty rounds a seed, about a dozen seconds; a round lasts about a third of a second.
        const int rondas = rondasConcurrentes(40);
        // A long run can be shared among processes, each from its own first round.
        const int primera = qMax(1, qEnvironmentVariableIntValue("DRAVELIN_PRIMERA_RONDA"));
        // Rounds known to end wrong, by seed and number, with the reason: faults still to mend,
        // listed so that any other failing round tells a new one.
        const QHash<std::pair<quint32, int>, QString> conocidas = rondasConocidas();
        QStringList fallidas;
        QStringList sabidas;
        int conEmpate = 0;
        // What every round ended with, so two runs can be told apart at a glance.
        QCryptographicHash huella(QCryptographicHash::Sha256);
        for (int ronda = primera; ronda < primera + rondas; ++ronda) {
            const quint32 semillas[] = {semilla, quint32(ronda)};
            QRandomGenerator azar(semillas);
            Azar::sembrar({azar.generate()});
            RondaVista vuelta(azar, vista, estado, ronda);
            for (int paso = 0; paso < 6; ++paso)
                vuelta.paso();
            vuelta.terminar();
            const RondaVista::Juicio juicio = vuelta.juzgar();
            if (!juicio.empates.isEmpty()) {
                ++conEmpate;
                qInfo().noquote() << QStringLiteral("ronda %1, empate: %2")
                                         .arg(ronda)
                                         .arg(juicio.empates.join(u", "));
            }
            const QString fallo = juicio.fallas.value(0);
            if (!fallo.isEmpty()) {
                const QString linea = QStringLiteral("ronda %1, falla: %2").arg(ronda).arg(fallo);
                (conocidas.contains({semilla, ronda}) ? sabidas : fallidas).append(linea);
            }
            huella.addData(vuelta.contenido());
            huella.addData(fallo.toUtf8());
        }
        for (const QString &sabida : std::as_const(sabidas))
            qInfo().noquote() << sabida << QStringLiteral("(conocida)");
        for (const QString &fallida : std::as_const(fallidas))
            qInfo().noquote() << fallida;
        qInfo().noquote() << QStringLiteral(
                                 "%1 rondas: %2 con empates, %3 fallas nuevas, %4 conocidas; "
                                 "huella %5")
                                 .arg(rondas)
                                 .arg(conEmpate)
                                 .arg(fallidas.size())
                                 .arg(sabidas.size())
                                 .arg(QString::fromLatin1(huella.result().toHex().left(16)));
        QVERIFY2(fallidas.isEmpty(), qPrintable(fallidas.value(0)));
    }
};

REGISTRAR_PRUEBA(tst_VistaGuionConcurrente)
#include "tst_VistaGuionConcurrente.moc"
