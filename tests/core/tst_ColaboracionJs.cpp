// The real collaboration core (the colaboracion.js bundle embedded in the application) run inside
// JavaScriptCore through its host: documents converging under concurrent edits, the own undo
// history, HTML and runs, and the document operations' guarantees.
#include "colaboracion/ErrorJSON.h"
#include "colaboracion/NucleoColaboracion.h"
#include "comun/Azar.h"
#include "comun/JsonIgual.h"
#include "modelo/EdicionRenglon.h"
#include "modelo/Renglon.h"
#include "servicio/RegistrosServicio.h"

#include "EscritorDeActualizacion.h"
#include "FusionEsperada.h"
#include "LineasDeVista.h"
#include "RegistroPruebas.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <array>
#include <functional>
#include <tuple>

namespace {

// A service record with only what the core reads.
ActualizacionRemota remota(std::optional<QString> actualizacion, std::optional<QString> rol = {},
                           std::optional<qint64> autorId = {})
{
    return ActualizacionRemota {.id = 0,
                                .autorId = autorId,
                                .rol = std::move(rol),
                                .actualizacion = std::move(actualizacion)};
}

NucleoColaboracion &nucleo()
{
    NucleoColaboracion *compartido = NucleoColaboracion::compartido();
    if (!compartido)
        qFatal("No se pudo cargar colaboracion.js");
    return *compartido;
}

QByteArray compacto(const QJsonArray &lista)
{
    return QJsonDocument(lista).toJson(QJsonDocument::Compact);
}

// The two HTML conversions as the script session hands them to the line model.
std::optional<QList<Tramo>> tramosDeHtml(const QString &html)
{
    try {
        const std::optional<QByteArray> json = nucleo().tramos(html);
        if (!json)
            return std::nullopt;
        return Tramo::lista(QJsonDocument::fromJson(*json).array());
    } catch (const Error &) {
        return std::nullopt;
    }
}

std::optional<QString> htmlDeTramos(const QList<Tramo> &tramos)
{
    try {
        return nucleo().html(compacto(Tramo::json(tramos)));
    } catch (const Error &) {
        return std::nullopt;
    }
}

QJsonObject contenido(int documento)
{
    return QJsonDocument::fromJson(nucleo().contenido(documento)).object();
}

QJsonArray elementos(int documento)
{
    return contenido(documento).value("elementos").toArray();
}

QList<Renglon> lineas(int documento)
{
    QList<Renglon> resultado;
    for (const QJsonValue &e : elementos(documento))
        resultado.append(Renglon(e.toObject(), tramosDeHtml));
    return resultado;
}

QByteArray registros(const QList<Renglon> &renglones)
{
    QJsonArray lista;
    for (const Renglon &r : renglones)
        lista.append(r.elemento(htmlDeTramos));
    return compacto(lista);
}

std::optional<QString> editar(int documento, const QList<Renglon> &renglones)
{
    return nucleo().editar(documento, registros(renglones));
}

QJsonObject linea(const char *id, const QString &texto, QJsonObject extra = {})
{
    extra.insert("id", QString::fromLatin1(id));
    extra.insert("tipo", QStringLiteral("action"));
    extra.insert("texto", texto);
    return extra;
}

int abrirCon(const QJsonArray &lineas, const QJsonArray &catalogo = {})
{
    const QString estado = nucleo().semilla(compacto(lineas), compacto(catalogo));
    return nucleo().abrir(estado, QStringList());
}

// A saved state as a document opened from it saves it again: two states that hold the same
// changes give the same text, whichever order each writer received them in.
QString reabierto(const QString &estado)
{
    const int documento = nucleo().abrir(estado, QStringList());
    const QString otra = nucleo().estado(documento);
    nucleo().cerrar(documento);
    return otra;
}

QStringList textos(int documento)
{
    QStringList resultado;
    for (const QJsonValue &e : elementos(documento))
        resultado.append(e.toObject().value("texto").toString());
    return resultado;
}

// The line list with Enter before the `palabra`-th word of line `i`: its tail goes to the new
// line `nueva`.
QJsonArray conEnter(QJsonArray lineas, int i, int palabra, const QString &nueva)
{
    QJsonObject cabeza = lineas.at(i).toObject();
    const QStringList palabras = cabeza.value("texto").toString().split(u' ');
    QJsonObject cola = cabeza;
    cola.insert("id", nueva);
    cola.insert("texto", palabras.mid(palabra).join(u' '));
    cabeza.insert("texto", QString(palabras.mid(0, palabra).join(u' ') + u' '));
    lineas.replace(i, cabeza);
    lineas.insert(i + 1, cola);
    return lineas;
}

// Two documents opened from `estado`, `a` making the edit `primero` and `b` the edit `segundo`
// (their updates `deA` and `deB`). A document draws its writer's number when it opens, and yjs
// places what two writers insert at one place at once by those numbers: the two are opened again
// until `a`'s number is the smaller when `aMenor`, the larger otherwise.
bool dosEscritoresEnOrden(const QString &estado, const QJsonArray &primero,
                          const QJsonArray &segundo, bool aMenor, int &a, int &b, QString &deA,
                          QString &deB)
{
    for (int vez = 0; vez < 64; ++vez) {
        a = nucleo().abrir(estado, QStringList());
        b = nucleo().abrir(estado, QStringList());
        const std::optional<QString> ua = nucleo().editar(a, compacto(primero));
        const std::optional<QString> ub = nucleo().editar(b, compacto(segundo));
        if (ua && ub && (escritorDeActualizacion(*ua) < escritorDeActualizacion(*ub)) == aMenor) {
            deA = *ua;
            deB = *ub;
            return true;
        }
        nucleo().cerrar(a);
        nucleo().cerrar(b);
    }
    return false;
}

// The line list of `documento` with `palabras` typed at the start of line `id`.
QByteArray conPalabrasAlPrincipio(int documento, const QString &id, const QString &palabras)
{
    QJsonArray lista = elementos(documento);
    for (qsizetype i = 0; i < lista.size(); ++i) {
        QJsonObject e = lista.at(i).toObject();
        if (e.value("id").toString() != id)
            continue;
        e.insert("texto", QString(palabras + e.value("texto").toString()));
        lista.replace(i, e);
    }
    return compacto(lista);
}

QByteArray leerDatos(const QString &nombre)
{
    QFile archivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/colaboracion/") + nombre);
    if (!archivo.open(QIODevice::ReadOnly))
        qFatal("No se pudo leer %s", qPrintable(archivo.fileName()));
    return archivo.readAll();
}

// Rounds of a convergence test: `porOmision`, or DRAVELIN_RONDAS_CONVERGENCIA for a longer run.
int rondasDeConvergencia(int porOmision)
{
    return qEnvironmentVariableIsSet("DRAVELIN_RONDAS_CONVERGENCIA")
        ? qEnvironmentVariableIntValue("DRAVELIN_RONDAS_CONVERGENCIA")
        : porOmision;
}

// ---- Random edits for the convergence test.

const QStringList palabras {"casa",   "noche", "Ana",      "corre", "luz",  "mar",
                            "puerta", "grita", "silencio", "ñandú", "café", "🎬"};
const QList<QMap<QString, QString>> estilos {
    {{"font-weight", "bold"}},
    {{"font-style", "italic"}},
    {{"text-decoration", "underline"}},
    {{"color", "#aa0000"}},
    {{"font-weight", "bold"}, {"font-style", "italic"}},
};

class Editor
{
public:
    explicit Editor(QRandomGenerator &azar)
        : azar(azar)
    { }

    void editarAlAzar(QList<Renglon> &renglones)
    {
        // Writers who deleted different lines at once may leave none.
        if (renglones.isEmpty()) {
            insertar(renglones);
            return;
        }
        switch (azar.bounded(7)) {
        case 0:
            insertar(renglones);
            break;
        case 1:
            borrar(renglones);
            break;
        case 2:
        case 3:
            reescribir(renglones);
            break;
        case 4:
            mover(renglones);
            break;
        case 5:
            atributo(renglones);
            break;
        default:
            formato(renglones);
            break;
        }
    }

private:
    QRandomGenerator &azar;

    qsizetype indice(qsizetype n) { return qsizetype(azar.bounded(int(n))); }
    QString palabra() { return palabras.at(indice(palabras.size())); }

    void insertar(QList<Renglon> &renglones)
    {
        const QString tipo = Renglon::tipos().at(indice(Renglon::tipos().size()));
        renglones.insert(indice(renglones.size() + 1),
                         Renglon(Renglon::nuevoId(), tipo, {Tramo {palabra(), {}}}));
    }

    void borrar(QList<Renglon> &renglones)
    {
        if (renglones.size() > 1)
            renglones.removeAt(indice(renglones.size()));
    }

    // Types or deletes inside one run, at a place that never cuts a surrogate pair.
    void reescribir(QList<Renglon> &renglones)
    {
        Renglon &r = renglones[indice(renglones.size())];
        Tramo &tramo = r.tramos[indice(r.tramos.size())];
        QList<qsizetype> cortes;
        for (qsizetype i = 0; i <= tramo.texto.size(); ++i) {
            if (i == 0 || i == tramo.texto.size() || !tramo.texto.at(i).isLowSurrogate())
                cortes.append(i);
        }
        const qsizetype a = cortes.at(indice(cortes.size()));
        if (azar.bounded(3) > 0 || tramo.texto.isEmpty()) {
            const QString nuevo = azar.bounded(8) == 0 ? QStringLiteral("\n") : palabra() + u' ';
            tramo.texto.insert(a, nuevo);
        } else {
            const qsizetype b = cortes.at(indice(cortes.size()));
            tramo.texto.remove(std::min(a, b), std::abs(b - a));
        }
        r.tramos = Renglon::fusionar(r.tramos);
    }

    void mover(QList<Renglon> &renglones)
    {
        renglones.move(indice(renglones.size()), indice(renglones.size()));
    }

    void atributo(QList<Renglon> &renglones)
    {
        Renglon &r = renglones[indice(renglones.size())];
        const QString clave = azar.bounded(2) ? QStringLiteral("nota") : QStringLiteral("escena");
        if (azar.bounded(3) == 0)
            r.resto.remove(clave);
        else
            r.resto.insert(clave, QJsonObject {{"valor", int(azar.bounded(100))}});
        if (azar.bounded(4) == 0)
            r.tipo = Renglon::tipos().at(indice(Renglon::tipos().size()));
    }

    // Gives one stretch of a line a style (or takes every style away).
    void formato(QList<Renglon> &renglones)
    {
        Renglon &r = renglones[indice(renglones.size())];
        const QString texto = r.texto();
        if (azar.bounded(5) == 0 || texto.isEmpty()) {
            r.tramos = {Tramo {texto, {}}};
            return;
        }
        qsizetype a = indice(texto.size());
        qsizetype b = a + 1 + indice(texto.size() - a);
        if (texto.at(a).isLowSurrogate())
            --a;
        if (b < texto.size() && texto.at(b).isLowSurrogate())
            ++b;
        QList<Tramo> nuevos;
        qsizetype inicio = 0;
        for (const Tramo &t : std::as_const(r.tramos)) {
            const qsizetype fin = inicio + t.texto.size();
            for (auto [desde, hasta, dentro] :
                 {std::tuple {inicio, std::min(fin, a), false},
                  std::tuple {std::max(inicio, a), std::min(fin, b), true},
                  std::tuple {std::max(inicio, b), fin, false}}) {
                if (desde < hasta)
                    nuevos.append(Tramo {t.texto.mid(desde - inicio, hasta - desde),
                                         dentro ? estilos.at(indice(estilos.size())) : t.formato});
            }
            inicio = fin;
        }
        r.tramos = Renglon::fusionar(nuevos);
    }
};

// Writers' documents and what each has yet to receive: every update reaches the others late, in
// any order, sometimes twice. A merge can make a document tidy its formatting in an update of its
// own, which travels like an edit.
class Reparto
{
public:
    Reparto(QRandomGenerator &azar, const QString &estado, int escritores = 3)
        : azar(azar)
    {
        for (int i = 0; i < escritores; ++i)
            lista.append(Escritor {nucleo().abrir(estado, QStringList()), {}});
    }

    ~Reparto()
    {
        for (const Escritor &e : std::as_const(lista))
            nucleo().cerrar(e.documento);
    }

    Reparto(const Reparto &) = delete;
    Reparto &operator=(const Reparto &) = delete;

    int escritores() const { return int(lista.size()); }
    int documento(int i) const { return lista.at(i).documento; }
    // Updates own clean-ups that merges made.
    int limpiezas() const { return limpiezas_; }

    void repartir(int de, const QString &actualizacion)
    {
        for (int j = 0; j < lista.size(); ++j) {
            if (j == de)
                continue;
            lista[j].bandeja.append(actualizacion);
            if (azar.bounded(5) == 0)
                lista[j].bandeja.append(actualizacion); // delivered twice
        }
    }

    // Each writer receives some of what is waiting for it, picked at random.
    void entregarAlgo()
    {
        for (int j = 0; j < lista.size(); ++j)
            entregar(j, azar.bounded(int(lista.at(j).bandeja.size()) + 1));
    }

    void entregarTodo()
    {
        while (std::any_of(lista.cbegin(), lista.cend(),
                           [](const Escritor &e) { return !e.bandeja.isEmpty(); })) {
            for (int j = 0; j < lista.size(); ++j)
                entregar(j, lista.at(j).bandeja.size());
        }
    }

private:
    struct Escritor
    {
        int documento;
        QStringList bandeja;
    };
    QRandomGenerator &azar;
    QList<Escritor> lista;
    int limpiezas_ = 0;

    void entregar(int j, qsizetype cuantas)
    {
        for (qsizetype k = 0; k < cuantas && !lista.at(j).bandeja.isEmpty(); ++k) {
            const QString u
                = lista[j].bandeja.takeAt(azar.bounded(int(lista.at(j).bandeja.size())));
            nucleo().aplicar(lista.at(j).documento, remota(u, QStringLiteral("editor"), 1));
            if (const auto propia = nucleo().propiasPendientes(lista.at(j).documento)) {
                ++limpiezas_;
                repartir(j, *propia);
            }
        }
    }
};

// One writer's line between two hand-backs, as its text view keeps it: the text, and the
// stretches its edits wrote, gathered by the same rule the view follows.
struct LineaEscrita
{
    QString texto;
    ZonaEditada zona;

    void cambiar(qsizetype posicion, qsizetype quitados, const QString &agregado)
    {
        texto.replace(posicion, quitados, agregado);
        Zonas::anotar(zona, posicion, quitados, agregado.size());
    }
};

// Writers who type and delete whole words of one line, several times before each hand-back, so
// that each hand-back holds several edits of the line. Words are told apart by their text
// ("w<round>x<writer>x<count>", some with a two-unit character), each followed by one space;
// the writer either types or deletes a word at once (one change) or, key by key, types it a
// character at a time with a typo taken back now and then and deletes it with Backspace or Delete.
class EscritorDePalabras
{
public:
    EscritorDePalabras(QRandomGenerator &azar, bool porTeclas)
        : azar(azar)
        , porTeclas(porTeclas)
    { }

    QSet<QString> escritas;
    QSet<QString> borradas;

    void escribir(LineaEscrita &linea, int ronda, int escritor)
    {
        // Where words start; the last one is the end of the text.
        QList<qsizetype> inicios {0};
        for (qsizetype i = 0; i < linea.texto.size(); ++i) {
            if (linea.texto.at(i) == u' ')
                inicios.append(i + 1);
        }
        if (inicios.size() < 2 || azar.bounded(3) > 0)
            agregar(linea, inicios.at(azar.bounded(int(inicios.size()))), ronda, escritor);
        else
            quitar(linea, inicios, azar.bounded(int(inicios.size()) - 1));
    }

private:
    QRandomGenerator &azar;
    bool porTeclas;
    int cuenta = 0;

    void agregar(LineaEscrita &linea, qsizetype posicion, int ronda, int escritor)
    {
        QString palabra = QStringLiteral("w%1x%2x%3").arg(ronda).arg(escritor).arg(++cuenta);
        if (azar.bounded(4) == 0)
            palabra += QStringLiteral("🎬");
        escritas.insert(palabra);
        if (!porTeclas) {
            linea.cambiar(posicion, 0, palabra + u' ');
            return;
        }
        const QString conEspacio = palabra + u' ';
        for (qsizetype i = 0; i < conEspacio.size();) {
            if (azar.bounded(6) == 0) {
                linea.cambiar(posicion, 0, QStringLiteral("z"));
                linea.cambiar(posicion, 1, {});
            }
            const qsizetype largo = conEspacio.at(i).isHighSurrogate() ? 2 : 1;
            linea.cambiar(posicion, 0, conEspacio.mid(i, largo));
            posicion += largo;
            i += largo;
        }
    }

    void quitar(LineaEscrita &linea, const QList<qsizetype> &inicios, qsizetype cual)
    {
        const qsizetype desde = inicios.at(cual);
        const qsizetype hasta = inicios.at(cual + 1);
        borradas.insert(linea.texto.mid(desde, hasta - desde - 1));
        if (!porTeclas) {
            linea.cambiar(desde, hasta - desde, {});
        } else if (azar.bounded(2) == 0) {
            // Backspace from the end of the word.
            for (qsizetype fin = hasta; fin > desde;) {
                const qsizetype largo = linea.texto.at(fin - 1).isLowSurrogate() ? 2 : 1;
                linea.cambiar(fin - largo, largo, {});
                fin -= largo;
            }
        } else {
            // Delete from its start.
            for (qsizetype quedan = hasta - desde; quedan > 0;) {
                const qsizetype largo = linea.texto.at(desde).isHighSurrogate() ? 2 : 1;
                linea.cambiar(desde, largo, {});
                quedan -= largo;
            }
        }
    }
};

// ---- Updates of the move record written by hand, as any writer of the service could send them.

// lib0's unsigned variable-length integer.
void escribirNumero(QByteArray &bytes, quint64 n)
{
    while (n >= 0x80) {
        bytes.append(char((n & 0x7f) | 0x80));
        n >>= 7;
    }
    bytes.append(char(n));
}

void escribirCadena(QByteArray &bytes, const QByteArray &utf8)
{
    escribirNumero(bytes, quint64(utf8.size()));
    bytes.append(utf8);
}

// One entry of the move record: its key, its line and the runs [client, clock, length] of the
// characters it says were moved and of those it says were written for them.
struct Movido
{
    QString clave;
    QList<std::array<quint64, 3>> origen;
    QList<std::array<quint64, 3>> copia;
};

// A batch of the move record as the core folds one: the count of entries, then each entry's key
// and line (as their length and UTF-16 units) and its runs, every number as a varint.
QByteArray loteDeMovidos(const QList<Movido> &movidos)
{
    QByteArray bytes;
    const auto cadena = [&bytes](const QString &texto) {
        escribirNumero(bytes, quint64(texto.size()));
        for (QChar c : texto)
            escribirNumero(bytes, c.unicode());
    };
    const auto tramos = [&bytes](const QList<std::array<quint64, 3>> &lista) {
        escribirNumero(bytes, quint64(lista.size()));
        for (const auto &tramo : lista) {
            for (quint64 n : tramo)
                escribirNumero(bytes, n);
        }
    };
    escribirNumero(bytes, quint64(movidos.size()));
    for (const Movido &m : movidos) {
        cadena(m.clave);
        cadena(QStringLiteral("x"));
        tramos(m.origen);
        tramos(m.copia);
    }
    return bytes;
}

// A yjs update (format 1) in which the writer `cliente`, at its clock `reloj`, sets the key
// `clave` of the shared map "movidos" to the bytes `valor`: one item naming its parent and key,
// holding one binary value, and no deletions.
QString actualizacionDeMovidos(quint64 cliente, quint64 reloj, const QString &clave,
                               const QByteArray &valor)
{
    QByteArray bytes;
    escribirNumero(bytes, 1); // clients
    escribirNumero(bytes, 1); // structs
    escribirNumero(bytes, cliente);
    escribirNumero(bytes, reloj);
    bytes.append(char(8 | 0x20)); // "any" content, with a key
    escribirNumero(bytes, 1); // the parent is a root type, named
    escribirCadena(bytes, "movidos");
    escribirCadena(bytes, clave.toUtf8());
    escribirNumero(bytes, 1); // one value
    bytes.append(char(116)); // bytes
    escribirCadena(bytes, valor);
    escribirNumero(bytes, 0); // no deletions
    return QString::fromLatin1(bytes.toBase64());
}

// A yjs id: the writer (client number) and its clock.
using IdYjs = std::array<quint64, 2>;

// The update (format 1) a peer's yjs sends when it inserts a line into "guion" right between the
// items `izquierda` and `derecha`: writer `cliente`, from its clock `reloj`, writes a marker (an
// embedded map with "id" `id` and "tipo" "action") and `texto` after it, and deletes nothing.
QString lineaForjada(quint64 cliente, quint64 reloj, IdYjs izquierda, IdYjs derecha,
                     const QString &id, const QString &texto)
{
    QByteArray bytes;
    const auto escribirId = [&bytes](IdYjs x) {
        escribirNumero(bytes, x[0]);
        escribirNumero(bytes, x[1]);
    };
    escribirNumero(bytes, 1); // clients
    escribirNumero(bytes, 4); // structs
    escribirNumero(bytes, cliente);
    escribirNumero(bytes, reloj);
    bytes.append(char(7 | 0x80 | 0x40)); // a type, with its origin and right origin
    escribirId(izquierda);
    escribirId(derecha);
    escribirNumero(bytes, 1); // a map
    for (const auto &[clave, valor] :
         {std::pair {"id", id}, std::pair {"tipo", QStringLiteral("action")}}) {
        bytes.append(char(8 | 0x20)); // "any" content, with a key
        escribirNumero(bytes, 0); // the parent is an item: the marker
        escribirId({cliente, reloj});
        escribirCadena(bytes, clave);
        escribirNumero(bytes, 1); // one value
        bytes.append(char(119)); // a string
        escribirCadena(bytes, valor.toUtf8());
    }
    bytes.append(char(4 | 0x80 | 0x40)); // text, right after the marker
    escribirId({cliente, reloj});
    escribirId(derecha);
    escribirCadena(bytes, texto.toUtf8());
    escribirNumero(bytes, 0); // no deletions
    return QString::fromLatin1(bytes.toBase64());
}

QString datoBase64(const QString &nombre)
{
    return QString::fromLatin1(leerDatos(nombre).toBase64());
}

// The updates one writer of a recorded round got: the base state, and the updates in the order
// they came.
struct RondaGrabada
{
    QString estado;
    QStringList actualizaciones;
};

RondaGrabada leerRonda(const QString &nombre)
{
    const QJsonObject ronda = QJsonDocument::fromJson(leerDatos(nombre)).object();
    RondaGrabada grabada {.estado = ronda.value("estado").toString(), .actualizaciones = {}};
    for (const QJsonValue &u : ronda.value("actualizaciones").toArray())
        grabada.actualizaciones.append(u.toString());
    return grabada;
}

// One step of a two writers' story (`dosEscritoresCuentanIgual`). "A" or "B" acts: `lineas`
// ("id=texto" each, the first a heading) is the writer's new line list, with `zonas` where it
// typed; "deshacer" and "rehacer" take back or bring again its last step; "entregar" hands the
// other writer every update this one made since it last did; "reenviar" hands it this writer's
// first edit once more, as an offline copy's pending list resends it.
struct Paso
{
    QChar quien;
    QString accion;
    QStringList lineas = {};
    ZonasEditadas zonas = {};
};

QByteArray listaDePaso(const QStringList &lineas)
{
    QJsonArray lista;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const qsizetype igual = lineas.at(i).indexOf(u'=');
        QJsonObject e = linea(qPrintable(lineas.at(i).left(igual)), lineas.at(i).mid(igual + 1));
        if (i == 0)
            e.insert("tipo", QStringLiteral("scene_heading"));
        lista.append(e);
    }
    return compacto(lista);
}

ZonasEditadas zona(const char *id, qsizetype desde, qsizetype hasta, qsizetype quitados)
{
    return {{QString::fromLatin1(id), {{desde, hasta, quitados}}}};
}

// ---- Two writers with their text views, for the stories their edits tell.

// A hand-back as the app makes it: the view's lines, the stretches its edits wrote, the log of
// those edits and, when known, the version of the document the view made them on.
std::optional<QString> editarConEdiciones(int documento, const LineasDeVista &vista,
                                          std::optional<qint64> version = std::nullopt)
{
    return nucleo().editar(documento, vista.registros(), vista.zonas(), vista.ediciones(), version);
}

// Where the core says the caret goes after the document's last undo or redo: {"id", "desde"}, or
// null when that step changed no text.
QJsonValue lugarHistorial(int documento)
{
    const QByteArray lugar = nucleo().lugarHistorial(documento);
    return QJsonDocument::fromJson("[" + lugar + "]").array().at(0);
}

// Two documents opened from `estado`, the first's writer number below the second's when
// `primeroMenor` and above it otherwise. A document draws its writer's number when it opens, and
// yjs places what two writers insert at one place at once by those numbers: each adds a line to
// learn its number, and the two open again until the order is the one asked for. The probing
// lines go again, each writer merges the other's, and neither history keeps any of it.
std::optional<std::pair<int, int>> dosEnOrden(const QString &estado, bool primeroMenor)
{
    for (int vez = 0; vez < 64; ++vez) {
        const int a = nucleo().abrir(estado, QStringList());
        const int b = nucleo().abrir(estado, QStringList());
        QJsonArray conA = elementos(a);
        conA.append(linea("sa", "a"));
        QJsonArray conB = elementos(b);
        conB.append(linea("sb", "b"));
        const std::optional<QString> ua = nucleo().editar(a, compacto(conA));
        const std::optional<QString> ub = nucleo().editar(b, compacto(conB));
        if (ua && ub
            && (escritorDeActualizacion(*ua) < escritorDeActualizacion(*ub)) == primeroMenor) {
            const std::optional<QString> sinA = nucleo().deshacer(a);
            const std::optional<QString> sinB = nucleo().deshacer(b);
            if (!sinA || !sinB)
                return std::nullopt;
            for (const QString &u : {*ub, *sinB})
                nucleo().aplicar(a, u);
            for (const QString &u : {*ua, *sinA})
                nucleo().aplicar(b, u);
            // What either merge made of its own reaches the other.
            for (bool quedan = true; quedan;) {
                const std::optional<QString> deA = nucleo().propiasPendientes(a);
                const std::optional<QString> deB = nucleo().propiasPendientes(b);
                if (deA)
                    nucleo().aplicar(b, *deA);
                if (deB)
                    nucleo().aplicar(a, *deB);
                quedan = deA || deB;
            }
            nucleo().olvidarHistorial(a);
            nucleo().olvidarHistorial(b);
            return std::pair {a, b};
        }
        nucleo().cerrar(a);
        nucleo().cerrar(b);
    }
    return std::nullopt;
}

// One step of a story told by edits (`historiasConEdicionesTomanSoloLoPropio`): writer `quien`
// makes `ediciones` in its view and hands them back (`accion` ""), or only makes them ("anotar");
// makes `linea` a dialogue line and hands that back ("tipo"); hands back what its view holds
// ("devolver"); undoes or redoes its last step ("deshacer", "rehacer"); hands the other writer
// every update it made since it last did ("entregar"); or has its document's content read, as the
// session reads it after every merge ("leer").
struct PasoDeVista
{
    QChar quien;
    QString accion;
    QList<Edicion> ediciones = {};
    QString linea = {};
};

// Two writers, A and B, each on its own document with its text view, and the updates each made
// that the other has yet to merge. A view shows its document as it stands whenever it holds no
// edits to hand back; before the other writer's updates merge, the edits it holds are handed
// back, as the session does, so every edit is made on the document as it stands.
class DosConVista
{
public:
    DosConVista(const QString &estado, bool aMenor)
    {
        if (const auto par = dosEnOrden(estado, aMenor))
            m_documentos = {{u'A', par->first}, {u'B', par->second}};
    }
    ~DosConVista()
    {
        for (const int d : std::as_const(m_documentos))
            nucleo().cerrar(d);
    }
    DosConVista(const DosConVista &) = delete;
    DosConVista &operator=(const DosConVista &) = delete;

    bool abiertos() const { return m_documentos.size() == 2; }
    int documento(QChar quien) const { return m_documentos.value(quien); }

    LineasDeVista &vista(QChar quien)
    {
        auto v = m_vistas.find(quien);
        if (v == m_vistas.end() || !v->pendiente()) {
            v = m_vistas.insert(quien, LineasDeVista(elementos(documento(quien))));
            m_versiones.insert(quien, nucleo().version(documento(quien)));
        }
        return *v;
    }

    void dar(const PasoDeVista &paso)
    {
        if (paso.accion.isEmpty() || paso.accion == "anotar")
            vista(paso.quien).editar(paso.ediciones);
        if (paso.accion == "tipo")
            vista(paso.quien).cambiarTipo(paso.linea, QStringLiteral("dialogue"));
        if (paso.accion.isEmpty() || paso.accion == "devolver" || paso.accion == "tipo")
            devolver(paso.quien, true);
        else if (paso.accion == "deshacer")
            anotarPropia(paso.quien, nucleo().deshacer(documento(paso.quien)));
        else if (paso.accion == "rehacer")
            anotarPropia(paso.quien, nucleo().rehacer(documento(paso.quien)));
        else if (paso.accion == "entregar")
            entregar(paso.quien);
        else if (paso.accion == "leer")
            nucleo().contenido(documento(paso.quien));
    }

    // The view's edits handed back, with their log or (`conRegistro` false) the lines alone, as a
    // caller without a view hands them.
    void devolver(QChar quien, bool conRegistro)
    {
        LineasDeVista &v = vista(quien);
        const int d = documento(quien);
        anotarPropia(quien,
                     conRegistro ? editarConEdiciones(d, v, m_versiones.value(quien))
                                 : nucleo().editar(d, v.registros()));
        v.devuelta();
    }

    void entregar(QChar quien)
    {
        const QChar otro = quien == u'A' ? u'B' : u'A';
        const QStringList porEntregar = m_porEntregar.take(quien);
        if (const auto v = m_vistas.constFind(otro);
            !porEntregar.isEmpty() && v != m_vistas.cend() && v->pendiente())
            devolver(otro, true);
        for (const QString &u : porEntregar) {
            nucleo().aplicar(documento(otro), u);
            anotarPropia(otro, nucleo().propiasPendientes(documento(otro)));
        }
    }

    void entregarTodo()
    {
        while (!m_porEntregar.value(u'A').isEmpty() || !m_porEntregar.value(u'B').isEmpty()) {
            entregar(u'A');
            entregar(u'B');
        }
    }

    // Once everything has come: "" when both read the same and each state opened afresh reads as
    // its document, what differs otherwise.
    QString desacuerdo() const
    {
        const QByteArray deA = nucleo().contenido(documento(u'A'));
        if (nucleo().contenido(documento(u'B')) != deA)
            return QStringLiteral("A lee «%1» y B «%2»")
                .arg(textos(documento(u'A')).join(u'|'), textos(documento(u'B')).join(u'|'));
        for (const int d : std::as_const(m_documentos)) {
            const int otra = nucleo().abrir(nucleo().estado(d), QStringList());
            const bool igual = nucleo().contenido(otra) == deA;
            nucleo().cerrar(otra);
            if (!igual)
                return QStringLiteral("un estado abierto de nuevo no se lee como su documento");
        }
        return {};
    }

private:
    QHash<QChar, int> m_documentos;
    QHash<QChar, LineasDeVista> m_vistas;
    // The version of the document each view showed when its pending edits began.
    QHash<QChar, qint64> m_versiones;
    QHash<QChar, QStringList> m_porEntregar;

    void anotarPropia(QChar quien, const std::optional<QString> &actualizacion)
    {
        if (actualizacion)
            m_porEntregar[quien].append(*actualizacion);
    }
};

// Line lists as "texto|texto|…", for messages.
QString leidas(const QList<QStringList> &listas)
{
    QStringList unidas;
    for (const QStringList &lista : listas)
        unidas.append(QStringLiteral("«%1»").arg(lista.join(u'|')));
    return unidas.join(QStringLiteral(" o "));
}

// ---- A random story of several writers on the core, for `nadieDoblaNiPierdePalabras`.

// The rounds of `nadieDoblaNiPierdePalabras` known to end wrong, by number, with the reason: faults
// of the core still to mend, listed so that any other failing round tells a new one.
QHash<int, QString> rondasConocidasDeTres()
{
    return {};
}

QHash<int, QString> rondasConocidasDeCinco()
{
    return {
        {10,
         QStringLiteral("an undo brings lines another writer deleted back as new text before the "
                        "deleted originals, and a word a third writer typed before one of those "
                        "words ends after the copy, glued to it")},
    };
}

// How many times each word stands in a text.
QHash<QString, int> cuentaPalabras(const QStringList &lineas)
{
    QHash<QString, int> cuenta;
    for (const QString &linea : lineas) {
        for (const QString &palabra : linea.split(u' ', Qt::SkipEmptyParts))
            ++cuenta[palabra];
    }
    return cuenta;
}

// One own step of a writer: the words it put in and those it took out, and its mark in the
// writer's history (so an undo or redo tells whether it stands).
struct PasoPropio
{
    QHash<QString, int> puestas;
    QHash<QString, int> quitadas;
    // Taken back: it stays so once a new step clears what could be redone.
    bool deshecho = false;
};

// A writer of the random story: its document, the updates waiting to reach it, the updates it made
// while offline, and its steps by mark.
struct EscritorAlAzar
{
    int documento = -1;
    QStringList bandeja;
    QStringList retenidas;
    int desconectadoPor = 0;
    QHash<qint64, PasoPropio> pasos;
};

// Where the words of `texto` start, its end last.
QList<qsizetype> inicios(const QString &texto)
{
    QList<qsizetype> lugares;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto.at(i) != u' ' && (i == 0 || texto.at(i - 1) == u' '))
            lugares.append(i);
    }
    lugares.append(texto.size());
    return lugares;
}

QString primeraPalabra(const QString &texto)
{
    return texto.split(u' ', Qt::SkipEmptyParts).value(0);
}

QString ultimaPalabra(const QString &texto)
{
    const QStringList palabras = texto.split(u' ', Qt::SkipEmptyParts);
    return palabras.isEmpty() ? QString() : palabras.constLast();
}

// `palabra` as a writer types it at `en` of `texto`: before a word with a space after it, at the
// end with a space before it unless the line is empty or ends in one.
QString escritaEn(const QString &texto, qsizetype en, const QString &palabra)
{
    if (en < texto.size())
        return palabra + u' ';
    if (texto.isEmpty() || texto.back() == u' ')
        return palabra;
    return u' ' + palabra;
}

// Several writers who type and delete words, press Enter, join lines (adding a space or a word
// where their texts would touch), delete lines, type over or delete a selection across two lines,
// cut a word and paste it into another line, undo and redo, each on its own document. Lines need
// not end in a space, and some hold one word. Every edit reaches the core with the log its text
// view would make of it; now and then a hand-back carries the lines alone, as a caller without a
// view hands them, and the core compares them. Updates reach the others late, shuffled and now
// and then twice, and a writer goes offline for several steps, sending nothing and receiving
// nothing until it comes back.
class HistoriaAlAzar
{
public:
    HistoriaAlAzar(QRandomGenerator &azar, const QString &estado, int escritores, int ronda)
        : azar(azar)
        , ronda(ronda)
    {
        for (int i = 0; i < escritores; ++i)
            lista.append({nucleo().abrir(estado, QStringList()), {}, {}, 0, {}});
    }
    ~HistoriaAlAzar()
    {
        for (const EscritorAlAzar &e : std::as_const(lista))
            nucleo().cerrar(e.documento);
    }

    void paso()
    {
        for (int i = 0; i < lista.size(); ++i) {
            actuar(i);
            if (lista.at(i).desconectadoPor > 0 && --lista[i].desconectadoPor == 0) {
                for (const QString &u : std::exchange(lista[i].retenidas, {}))
                    repartir(i, u);
            } else if (lista.at(i).desconectadoPor == 0 && azar.bounded(25) == 0) {
                lista[i].desconectadoPor = 2 + azar.bounded(6);
            }
        }
        for (int j = 0; j < lista.size(); ++j) {
            if (lista.at(j).desconectadoPor > 0)
                continue;
            entregar(j, azar.bounded(int(lista.at(j).bandeja.size()) + 1));
        }
    }

    void terminar()
    {
        for (EscritorAlAzar &e : lista)
            e.desconectadoPor = 0;
        for (int i = 0; i < lista.size(); ++i) {
            for (const QString &u : std::exchange(lista[i].retenidas, {}))
                repartir(i, u);
        }
        while (std::any_of(lista.cbegin(), lista.cend(),
                           [](const EscritorAlAzar &e) { return !e.bandeja.isEmpty(); })) {
            for (int j = 0; j < lista.size(); ++j)
                entregar(j, lista.at(j).bandeja.size());
        }
    }

    // What is wrong at the end of the round (or was wrong with an undo or redo during it), or "".
    QString fallo() const
    {
        for (const QString &dado : pasosDados)
            qInfo().noquote() << dado;
        if (!errores.isEmpty())
            return errores.constFirst();
        const QByteArray primero = nucleo().contenido(lista.at(0).documento);
        for (const EscritorAlAzar &e : lista) {
            if (nucleo().contenido(e.documento) != primero)
                return QStringLiteral("los escritores no leen lo mismo");
            const int otra = nucleo().abrir(nucleo().estado(e.documento), QStringList());
            const bool igual = nucleo().contenido(otra) == primero;
            nucleo().cerrar(otra);
            if (!igual)
                return QStringLiteral("el estado abierto de nuevo no se lee igual");
        }
        const QStringList lineas = textos(lista.at(0).documento);
        // Two words glued: only where a line break between them went while one of them was
        // typed or stood right there (see `detras`).
        for (const QString &linea : lineas) {
            for (const QString &token : linea.split(u' ', Qt::SkipEmptyParts)) {
                const QStringList partes = partir(token);
                for (qsizetype p = 1; p < partes.size(); ++p) {
                    if (!pegables(partes.at(p - 1), partes.at(p)))
                        return QStringLiteral("«%1» pega «%2» y «%3»: %4")
                            .arg(token, partes.at(p - 1), partes.at(p), lineas.join(u'|'));
                }
            }
        }
        // Each word: how many standing steps put it in, how many standing steps took it out, and
        // how many undone steps took it out (undoing a deletion brings the word back).
        QHash<QString, int> puestas = iniciales;
        QHash<QString, int> quitadas;
        QHash<QString, int> devueltas;
        for (const EscritorAlAzar &e : lista) {
            for (const PasoPropio &paso : e.pasos) {
                for (auto p = paso.puestas.cbegin(); p != paso.puestas.cend(); ++p) {
                    if (!paso.deshecho)
                        puestas[p.key()] += p.value();
                }
                for (auto q = paso.quitadas.cbegin(); q != paso.quitadas.cend(); ++q)
                    (paso.deshecho ? devueltas : quitadas)[q.key()] += q.value();
            }
        }
        const QHash<QString, int> hay = palabras(lineas);
        QSet<QString> todas(hay.keyBegin(), hay.keyEnd());
        for (auto p = puestas.cbegin(); p != puestas.cend(); ++p)
            todas.insert(p.key());
        for (const QString &palabra : std::as_const(todas)) {
            const int n = hay.value(palabra);
            const int puesta = puestas.value(palabra);
            const int quitada = quitadas.value(palabra);
            const int devuelta = devueltas.value(palabra);
            QString mal;
            if (n > puesta + devuelta)
                mal = QStringLiteral("está %1 veces, puesta %2").arg(n).arg(puesta);
            else if (n == 0 && puesta > 0 && quitada == 0 && devuelta == 0)
                mal = QStringLiteral("se perdió");
            else if (n > 0 && quitada > 0 && !pegadas.contains(palabra))
                mal = QStringLiteral("volvió tras borrarse");
            else if (n > 0 && puesta == 0 && devuelta == 0)
                mal = QStringLiteral("está sin que nadie la pusiera");
            if (!mal.isEmpty())
                return QStringLiteral("«%1» %2: %3").arg(palabra, mal, lineas.join(u'|'));
        }
        return {};
    }

    // The ties of the round's outcome: two words glued where one writer took away a line break
    // beside them while another typed right there at the same moment (see `detras`), which
    // either order of the two may leave. They are no fault; the test shows them.
    QStringList empates() const
    {
        QStringList hallados;
        for (const QString &linea : textos(lista.at(0).documento)) {
            for (const QString &token : linea.split(u' ', Qt::SkipEmptyParts)) {
                const QStringList partes = partir(token);
                if (partes.size() > 1)
                    hallados.append(
                        QStringLiteral("«%1» pega «%2»").arg(token, partes.join(u"» y «")));
            }
        }
        return hallados;
    }

    void anotarIniciales(const QStringList &lineas)
    {
        iniciales = cuentaPalabras(lineas);
        for (auto p = iniciales.cbegin(); p != iniciales.cend(); ++p)
            conocidas.insert(p.key());
    }

private:
    QRandomGenerator &azar;
    const int ronda;
    QList<EscritorAlAzar> lista;
    QHash<QString, int> iniciales;
    // Every word of the story: the first lines' and those the writers typed.
    QSet<QString> conocidas;
    // Words a cut and paste moved: two writers may delete the same one of their copies, so
    // deletions no longer tell how many stay.
    QSet<QString> pegadas;
    // Where another writer's word may end up glued to a word, after `detras` or before `delante`:
    // a writer took away a line break beside it (a join, a line deleted from its start, a
    // selection across two lines) while the other typed right there. And after a word typed at a
    // line's end (`alFinal`), which has no space after it: when that line's break goes at the
    // same moment, or everything up to the next word another writer typed, the two meet.
    QSet<QString> detras;
    QSet<QString> delante;
    QSet<QString> alFinal;
    // What was wrong with an undo or a redo when it was made.
    QStringList errores;
    int cuenta = 0;
    // Every step of the round, for reading a failing one (DRAVELIN_TRAZA_RONDA names it).
    QStringList pasosDados;
    const bool trazar = qEnvironmentVariableIntValue("DRAVELIN_TRAZA_RONDA") == ronda;

    void anotar(const QString &que)
    {
        if (trazar)
            pasosDados.append(que);
    }

    bool pegables(const QString &antes, const QString &despues) const
    {
        return detras.contains(antes) || delante.contains(despues) || alFinal.contains(antes);
    }

    // A token of the text as the words of the story it is made of, in order: itself when it is
    // one, nothing when it is not made of them.
    QStringList partir(const QString &token) const
    {
        if (conocidas.contains(token))
            return {token};
        // From each place the token can be read up to, the word that reached it.
        QList<QString> llegada(token.size() + 1);
        QList<bool> alcanzado(token.size() + 1, false);
        alcanzado[0] = true;
        for (qsizetype i = 0; i < token.size(); ++i) {
            if (!alcanzado.at(i))
                continue;
            for (const QString &palabra : conocidas) {
                const qsizetype fin = i + palabra.size();
                if (fin <= token.size() && !alcanzado.at(fin)
                    && QStringView(token).mid(i, palabra.size()) == palabra) {
                    alcanzado[fin] = true;
                    llegada[fin] = palabra;
                }
            }
        }
        if (!alcanzado.constLast())
            return {};
        QStringList partes;
        for (qsizetype fin = token.size(); fin > 0; fin -= llegada.at(fin).size())
            partes.prepend(llegada.at(fin));
        return partes;
    }

    // How many times each word stands in the lines, a token of several words counting as them.
    QHash<QString, int> palabras(const QStringList &lineas) const
    {
        QHash<QString, int> cuenta;
        for (const QString &linea : lineas) {
            for (const QString &token : linea.split(u' ', Qt::SkipEmptyParts)) {
                const QStringList partes = partir(token);
                if (partes.isEmpty())
                    ++cuenta[token];
                for (const QString &parte : partes)
                    ++cuenta[parte];
            }
        }
        return cuenta;
    }

    void repartir(int de, const QString &u)
    {
        for (int j = 0; j < lista.size(); ++j) {
            if (j != de)
                lista[j].bandeja.append(u);
        }
    }

    void enviar(int i, const QString &u)
    {
        if (lista.at(i).desconectadoPor > 0)
            lista[i].retenidas.append(u);
        else
            repartir(i, u);
    }

    void entregar(int j, qsizetype cuantas)
    {
        for (qsizetype k = 0; k < cuantas && !lista.at(j).bandeja.isEmpty(); ++k) {
            const int cual = azar.bounded(int(lista.at(j).bandeja.size()));
            const QString u = azar.bounded(10) == 0 ? lista.at(j).bandeja.at(cual)
                                                    : lista[j].bandeja.takeAt(cual);
            nucleo().aplicar(lista.at(j).documento, u);
            if (trazar)
                anotar(QStringLiteral("%1 recibe %2 → %3")
                           .arg(j)
                           .arg(qHash(u) % 10000)
                           .arg(textos(lista.at(j).documento).join(u'|')));
            if (const auto propia = nucleo().propiasPendientes(lista.at(j).documento))
                enviar(j, *propia);
        }
        // The session reads what the merges left, once.
        if (cuantas > 0)
            textos(lista.at(j).documento);
    }

    QString palabraNueva(int escritor)
    {
        const QString palabra = QStringLiteral("w%1x%2x%3").arg(ronda).arg(escritor).arg(++cuenta);
        conocidas.insert(palabra);
        return palabra;
    }

    QString lineaNueva(int escritor)
    {
        return QStringLiteral("n%1x%2x%3").arg(ronda).arg(escritor).arg(++cuenta);
    }

    // `palabra` typed at `en` of line `id`.
    void escribir(LineasDeVista &vista, const QString &id, qsizetype en, const QString &palabra)
    {
        const QString texto = vista.texto(id);
        if (en == texto.size())
            alFinal.insert(palabra);
        vista.editar({id, en, 0, escritaEn(texto, en, palabra)});
    }

    // Line `k` joined to the one above it by Backspace at its start; where their texts would
    // touch, followed by a space or by a word between spaces.
    void unir(LineasDeVista &vista, qsizetype k, bool conPalabra, int escritor)
    {
        const QStringList ids = vista.ids();
        const QString arriba = vista.texto(ids.at(k - 1));
        const QString abajo = vista.texto(ids.at(k));
        vista.editar({ids.at(k - 1), arriba.size(), 1, {}});
        detras.insert(ultimaPalabra(arriba));
        delante.insert(primeraPalabra(abajo));
        if (arriba.isEmpty() || abajo.isEmpty() || arriba.back() == u' ' || abajo.front() == u' ')
            return;
        QString entre = QStringLiteral(" ");
        if (conPalabra) {
            const QString palabra = palabraNueva(escritor);
            detras.insert(palabra);
            delante.insert(palabra);
            entre = u' ' + palabra + u' ';
        }
        vista.editar({ids.at(k - 1), arriba.size(), 0, entre});
    }

    // One edit of writer `i` in its view, chosen by `que` (under 16); false when there is nothing
    // to do. `movida`: the word a cut and paste moved.
    bool editarAlAzar(int i, int que, LineasDeVista &vista, QString &movida)
    {
        const QStringList ids = vista.ids();
        const QStringList texto = vista.textos();
        const auto elegir = [this](const QList<qsizetype> &lugares) {
            return lugares.at(azar.bounded(int(lugares.size())));
        };
        // The words of line `j` as [start, end) with the space after them, when there is one.
        const auto palabrasDe = [&texto](qsizetype j) {
            QList<std::pair<qsizetype, qsizetype>> lista;
            const QList<qsizetype> lugares = inicios(texto.at(j));
            for (qsizetype w = 0; w + 1 < lugares.size(); ++w) {
                qsizetype fin = lugares.at(w);
                while (fin < texto.at(j).size() && texto.at(j).at(fin) != u' ')
                    ++fin;
                lista.append({lugares.at(w), fin < texto.at(j).size() ? fin + 1 : fin});
            }
            return lista;
        };
        // A line under the heading, or 0 when there is none.
        const qsizetype k = ids.size() > 1 ? 1 + azar.bounded(int(ids.size()) - 1) : 0;
        if (k == 0 || que == 0) {
            // Enter at the end of a line (the heading's too), and a word on the new line.
            const qsizetype arriba = azar.bounded(int(ids.size()));
            const QString nueva = lineaNueva(i);
            vista.editar(
                {ids.at(arriba), texto.at(arriba).size(), 0, QStringLiteral("\n"), {nueva}});
            escribir(vista, nueva, 0, palabraNueva(i));
        } else if (que < 6) {
            escribir(vista, ids.at(k), elegir(inicios(texto.at(k))), palabraNueva(i));
        } else if (que < 7) {
            // Enter at a word's start.
            vista.editar({ids.at(k),
                          elegir(inicios(texto.at(k))),
                          0,
                          QStringLiteral("\n"),
                          {lineaNueva(i)}});
        } else if (que < 9) {
            if (k < 2)
                return false;
            unir(vista, k, que == 8, i);
        } else if (que < 11) {
            // A word deleted, with the space after it.
            const auto lista = palabrasDe(k);
            if (lista.isEmpty())
                return false;
            const auto [desde, hasta] = lista.at(azar.bounded(int(lista.size())));
            vista.editar({ids.at(k), desde, hasta - desde, {}});
        } else if (que < 12) {
            // A line deleted whole: from its start to the next line's start, or from the end of
            // the line above when it is the last.
            if (k + 1 < ids.size()) {
                vista.editar({ids.at(k), 0, texto.at(k).size() + 1, {}});
                delante.insert(primeraPalabra(texto.at(k + 1)));
            } else {
                vista.editar({ids.at(k - 1), texto.at(k - 1).size(), texto.at(k).size() + 1, {}});
            }
        } else if (que < 14) {
            // A selection from a word of the line above to a word of this one, typed over with a
            // word or deleted.
            if (k < 2)
                return false;
            QList<qsizetype> desdes = inicios(texto.at(k - 1));
            if (desdes.size() > 1)
                desdes.removeLast();
            const qsizetype desde = elegir(desdes);
            const qsizetype hasta = elegir(inicios(texto.at(k)));
            QString puesta;
            if (que == 12) {
                const QString palabra = palabraNueva(i);
                detras.insert(palabra);
                delante.insert(palabra);
                puesta = palabra + u' ';
            }
            vista.editar(
                {ids.at(k - 1), desde, texto.at(k - 1).size() - desde + 1 + hasta, puesta});
            detras.insert(ultimaPalabra(texto.at(k - 1).left(desde)));
            delante.insert(primeraPalabra(texto.at(k).mid(hasta)));
        } else {
            // A word cut, and pasted at a word's start or the end of another line.
            if (ids.size() < 3)
                return false;
            const auto lista = palabrasDe(k);
            if (lista.isEmpty())
                return false;
            const auto [desde, hasta] = lista.at(azar.bounded(int(lista.size())));
            movida = texto.at(k).mid(desde, hasta - desde).trimmed();
            qsizetype otra = 1 + azar.bounded(int(ids.size()) - 1);
            if (otra == k)
                otra = otra == 1 ? 2 : 1;
            vista.editar({ids.at(k), desde, hasta - desde, {}});
            escribir(vista, ids.at(otra), elegir(inicios(vista.texto(ids.at(otra)))), movida);
        }
        return true;
    }

    // An undo (or a redo) of writer `i` took back (or brought again) its steps `pasos` (one, or
    // more when the newest had nothing left to take back): the words they put in went (or came
    // again), those they took out came back (or went again) unless another writer deleted them
    // meanwhile, and nothing else changed.
    void comprobarHistorial(int i, const QList<PasoPropio> &pasos, bool deshacer,
                            const QStringList &antes, const QStringList &despues)
    {
        QHash<QString, int> puestas;
        QHash<QString, int> quitadas;
        for (const PasoPropio &paso : pasos) {
            puestas.insert(paso.puestas);
            quitadas.insert(paso.quitadas);
        }
        const PasoPropio paso {puestas, quitadas};
        const QHash<QString, int> a = palabras(antes);
        const QHash<QString, int> b = palabras(despues);
        const QHash<QString, int> &salen = deshacer ? paso.puestas : paso.quitadas;
        const QHash<QString, int> &entran = deshacer ? paso.quitadas : paso.puestas;
        const QString accion = deshacer ? QStringLiteral("deshacer") : QStringLiteral("rehacer");
        const auto mal = [&](const QString &palabra, const QString &que) {
            errores.append(QStringLiteral("«%1»: %2 del escritor %3 %4: «%5» → «%6»")
                               .arg(palabra, accion)
                               .arg(i)
                               .arg(que, antes.join(u'|'), despues.join(u'|')));
        };
        QSet<QString> todas(a.keyBegin(), a.keyEnd());
        todas.unite(QSet<QString>(b.keyBegin(), b.keyEnd()));
        for (const QString &palabra : std::as_const(todas)) {
            if (pegadas.contains(palabra))
                continue;
            if (b.value(palabra) < a.value(palabra) && !salen.contains(palabra))
                mal(palabra, QStringLiteral("la quitó sin ser de su paso"));
            else if (b.value(palabra) > a.value(palabra) && !entran.contains(palabra))
                mal(palabra, QStringLiteral("la trajo sin ser de su paso"));
            else if (salen.contains(palabra) && !entran.contains(palabra) && b.value(palabra) > 0)
                mal(palabra, QStringLiteral("la dejó, y era de su paso"));
        }
    }

    void actuar(int i)
    {
        EscritorAlAzar &escritor = lista[i];
        const int d = escritor.documento;
        const QStringList antes = textos(d);
        std::optional<QString> u;
        // The word a cut and paste moved: its step took one out and put one in.
        QString movida;
        const int que = azar.bounded(20);
        if (que < 16) {
            // The view the writer edits in: the document as it stands, whose version it names.
            LineasDeVista vista(elementos(d));
            const qint64 version = nucleo().version(d);
            // The lines the writer was shown, which a caller that has only lines compares with.
            QList<Renglon> vistas;
            for (const QJsonValue &e : QJsonDocument::fromJson(vista.registros()).array())
                vistas.append(Renglon(e.toObject(), tramosDeHtml));
            if (!editarAlAzar(i, que, vista, movida))
                return;
            const bool conEdiciones
                = azar.bounded(8) > 0 || qEnvironmentVariableIsSet("DRAVELIN_SOLO_EDICIONES");
            // The edits handed over: the view's, or the lines compared.
            QByteArray dadas = vista.ediciones();
            if (conEdiciones) {
                u = editarConEdiciones(d, vista, version);
            } else {
                // A caller that has only lines (a command, suggestion mode, an accepted
                // proposal): as the session does, its lines are compared with those its writer
                // was shown, and the core gets the edits that lead there.
                QList<Renglon> nuevas;
                for (const QJsonValue &e : QJsonDocument::fromJson(vista.registros()).array())
                    nuevas.append(Renglon(e.toObject(), tramosDeHtml));
                dadas = EdicionesTexto::entre(vistas, nuevas).json();
                u = nucleo().editar(d, vista.registros(),
                                    azar.bounded(2) ? vista.zonas() : ZonasEditadas(), dadas,
                                    version);
            }
            anotar(QStringLiteral("%1 edita%2 %3 %4 sobre %5 → %6")
                       .arg(i)
                       .arg(conEdiciones ? u"" : u" por líneas")
                       .arg(QString::fromUtf8(dadas))
                       .arg(u ? qHash(*u) % 10000 : -1)
                       .arg(antes.join(u'|'), textos(d).join(u'|')));
            // The view showed the document as it stood: after the hand-back the document reads
            // as the view does.
            if (textos(d) != vista.textos())
                errores.append(QStringLiteral("la entrega del escritor %1 (%2) lee «%3» y no «%4»")
                                   .arg(i)
                                   .arg(QString::fromUtf8(dadas))
                                   .arg(textos(d).join(u'|'), vista.textos().join(u'|')));
        } else {
            const bool deshacer = que < 18;
            const NucleoColaboracion::MarcasHistorial previas = nucleo().marcasHistorial(d);
            u = deshacer ? nucleo().deshacer(d) : nucleo().rehacer(d);
            const NucleoColaboracion::MarcasHistorial ahora = nucleo().marcasHistorial(d);
            anotar(QStringLiteral("%1 %2 %3 → %4")
                       .arg(i)
                       .arg(deshacer ? u"deshace" : u"rehace")
                       .arg(u ? qHash(*u) % 10000 : -1)
                       .arg(textos(d).join(u'|')));
            // The steps it moved from one list to the other.
            QList<PasoPropio> movidos;
            for (const qint64 marca : deshacer ? previas.deshacer : previas.rehacer) {
                if ((deshacer ? ahora.rehacer : ahora.deshacer).contains(marca)
                    && escritor.pasos.contains(marca))
                    movidos.append(escritor.pasos.value(marca));
            }
            if (u && !movidos.isEmpty())
                comprobarHistorial(i, movidos, deshacer, antes, textos(d));
        }
        if (!u)
            return;
        // Which steps stand and which are taken back, by their marks.
        const NucleoColaboracion::MarcasHistorial marcas = nucleo().marcasHistorial(d);
        for (auto paso = escritor.pasos.begin(); paso != escritor.pasos.end(); ++paso) {
            if (marcas.rehacer.contains(paso.key()))
                paso->deshecho = true;
            else if (marcas.deshacer.contains(paso.key()))
                paso->deshecho = false;
        }
        // A step of its own: what it put in and took out, by its mark.
        if (que < 16 && !marcas.deshacer.isEmpty()) {
            const QHash<QString, int> a = palabras(antes);
            const QHash<QString, int> b = palabras(textos(d));
            PasoPropio paso;
            for (auto p = b.cbegin(); p != b.cend(); ++p) {
                if (p.value() > a.value(p.key()))
                    paso.puestas.insert(p.key(), p.value() - a.value(p.key()));
            }
            for (auto p = a.cbegin(); p != a.cend(); ++p) {
                if (p.value() > b.value(p.key()))
                    paso.quitadas.insert(p.key(), p.value() - b.value(p.key()));
            }
            if (!movida.isEmpty()) {
                // A moved token may be two words glued: each is moved.
                const QStringList partes = partir(movida);
                for (const QString &parte : partes.isEmpty() ? QStringList {movida} : partes) {
                    ++paso.puestas[parte];
                    ++paso.quitadas[parte];
                    pegadas.insert(parte);
                }
            }
            escritor.pasos.insert(marcas.deshacer.constLast(), paso);
        }
        enviar(i, *u);
    }
};

} // namespace

Q_DECLARE_METATYPE(std::optional<ZonaEditada>)
Q_DECLARE_METATYPE(QList<Paso>)
Q_DECLARE_METATYPE(QList<PasoDeVista>)

class tst_ColaboracionJs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void elNucleoSeCargaDeLosRecursos()
    {
        QVERIFY(NucleoColaboracion::compartido() != nullptr);
        QCOMPARE(NucleoColaboracion::compartido(), &NucleoColaboracion::compartidoOError());
        static const QRegularExpression formaId(QStringLiteral("^e[a-z0-9]{8}$"));
        const QString id = nucleo().idNuevo();
        QVERIFY2(formaId.match(id).hasMatch(), qPrintable(id));
        QVERIFY(nucleo().idNuevo() != id);
    }

    // ---- convergence

    // Rounds of three writers typing, deleting, moving, changing types and formatting runs at
    // once, whose updates arrive late, out of order and twice. Each merge may make the document
    // tidy its formatting in an update of its own, which travels like an edit. Every round ends
    // with the same content everywhere and the same saved state (each state reopened gives the
    // same bytes). DRAVELIN_RONDAS_CONVERGENCIA sets a longer run (10000, say).
    void tresDocumentosConvergen_data()
    {
        QTest::addColumn<quint32>("semilla");
        QTest::newRow("semilla 1") << 1u;
        QTest::newRow("semilla 2") << 2u;
        // Round 130 of this one had a writer give text typed into a line it deleted a new line
        // on every merge, past a style change left standing, so the rounds never ended.
        QTest::newRow("semilla 20") << 20u;
    }

    void tresDocumentosConvergen()
    {
        QFETCH(quint32, semilla);
        QRandomGenerator azar(semilla);
        Editor editor(azar);
        const int rondas = rondasDeConvergencia(150);
        const QJsonArray inicio {linea("a", "INT. CASA - NOCHE"), linea("b", "Ana entra."),
                                 linea("c", "ANA"), linea("d", "Hola.")};
        const QString estado = nucleo().semilla(compacto(inicio), "[]");
        int limpiezas = 0;
        for (int ronda = 1; ronda <= rondas; ++ronda) {
            // The writers' numbers come from the host's random source: seeded, a run replays.
            Azar::sembrar({azar.generate()});
            const auto sistema = qScopeGuard([] { Azar::usarSistema(); });
            Reparto reparto(azar, estado);
            for (int paso = 0; paso < 6; ++paso) {
                for (int i = 0; i < reparto.escritores(); ++i) {
                    QList<Renglon> renglones = lineas(reparto.documento(i));
                    editor.editarAlAzar(renglones);
                    if (const auto u = editar(reparto.documento(i), renglones))
                        reparto.repartir(i, *u);
                }
                reparto.entregarAlgo();
            }
            reparto.entregarTodo();
            limpiezas += reparto.limpiezas();

            const QByteArray contenidoPrimero = nucleo().contenido(reparto.documento(0));
            const QString guardadoPrimero = reabierto(nucleo().estado(reparto.documento(0)));
            for (int i = 0; i < reparto.escritores(); ++i) {
                QVERIFY2(nucleo().contenido(reparto.documento(i)) == contenidoPrimero,
                         qPrintable(QStringLiteral("ronda %1").arg(ronda)));
                QVERIFY2(reabierto(nucleo().estado(reparto.documento(i))) == guardadoPrimero,
                         qPrintable(QStringLiteral("estado guardado, ronda %1").arg(ronda)));
            }
        }
        // The rounds did reach the clean-ups they are about.
        QVERIFY(limpiezas > 0);
    }

    // Rounds of three writers who each change one line at several places before each
    // hand-back, by whole words or key by key, and hand the line back with the stretches they
    // typed; updates arrive late, out of order and twice, then all of them. Every word anybody
    // typed is there exactly once unless somebody deleted it (then it is gone), every word of
    // the line is one that somebody typed (none is made of pieces of two), and every writer
    // holds the same content. DRAVELIN_RONDAS_CONVERGENCIA sets a longer run.
    void variosCambiosDeUnaLineaPorEntregaConvergen_data()
    {
        QTest::addColumn<bool>("porTeclas");
        QTest::addColumn<quint32>("semilla");
        QTest::newRow("palabras, semilla 1") << false << 1u;
        QTest::newRow("palabras, semilla 2") << false << 2u;
        QTest::newRow("teclas, semilla 1") << true << 1u;
        QTest::newRow("teclas, semilla 2") << true << 2u;
    }

    void variosCambiosDeUnaLineaPorEntregaConvergen()
    {
        QFETCH(bool, porTeclas);
        QFETCH(quint32, semilla);
        QRandomGenerator azar(semilla);
        const int rondas = rondasDeConvergencia(60);
        const QStringList iniciales {"s1", "s2", "s3", "s4"};
        const QString estado = nucleo().semilla(
            compacto({linea("t", "INT. CASA - NOCHE"), linea("l", iniciales.join(u' ') + u' ')}),
            "[]");
        int varias = 0;
        for (int ronda = 1; ronda <= rondas; ++ronda) {
            // The writers' numbers come from the host's random source: seeded, a run replays.
            Azar::sembrar({azar.generate()});
            const auto sistema = qScopeGuard([] { Azar::usarSistema(); });
            Reparto reparto(azar, estado);
            EscritorDePalabras escritor(azar, porTeclas);
            for (int paso = 0; paso < 6; ++paso) {
                for (int i = 0; i < reparto.escritores(); ++i) {
                    const int d = reparto.documento(i);
                    const QJsonArray antes = elementos(d);
                    LineaEscrita linea {antes.at(1)["texto"].toString(), {}};
                    for (int veces = 1 + azar.bounded(3); veces > 0; --veces)
                        escritor.escribir(linea, ronda, i);
                    if (linea.zona.size() > 1)
                        ++varias;
                    QJsonObject cambiada = antes.at(1).toObject();
                    cambiada.insert("texto", linea.texto);
                    const auto u = nucleo().editar(d, compacto({antes.at(0), cambiada}),
                                                   ZonasEditadas {{"l", linea.zona}});
                    if (u)
                        reparto.repartir(i, *u);
                }
                reparto.entregarAlgo();
            }
            reparto.entregarTodo();

            const QString donde = QStringLiteral("ronda %1").arg(ronda);
            const QByteArray contenidoPrimero = nucleo().contenido(reparto.documento(0));
            for (int i = 1; i < reparto.escritores(); ++i) {
                QVERIFY2(nucleo().contenido(reparto.documento(i)) == contenidoPrimero,
                         qPrintable(donde));
            }
            const QString texto = textos(reparto.documento(0)).at(1);
            QHash<QString, int> veces;
            for (const QString &palabra : texto.split(u' ', Qt::SkipEmptyParts)) {
                QVERIFY2(escritor.escritas.contains(palabra) || iniciales.contains(palabra),
                         qPrintable(QStringLiteral("%1: nadie escribió «%2» en «%3»")
                                        .arg(donde, palabra, texto)));
                ++veces[palabra];
            }
            for (const QString &palabra :
                 escritor.escritas + QSet<QString>(iniciales.cbegin(), iniciales.cend())) {
                const int esperadas = escritor.borradas.contains(palabra) ? 0 : 1;
                QVERIFY2(veces.value(palabra) == esperadas,
                         qPrintable(QStringLiteral("%1: «%2» está %3 veces en «%4»")
                                        .arg(donde, palabra)
                                        .arg(veces.value(palabra))
                                        .arg(texto)));
            }
            QCOMPARE(textos(reparto.documento(0)).at(0), QStringLiteral("INT. CASA - NOCHE"));
        }
        // The hand-backs did hold lines changed at more than one place.
        QVERIFY(varias > rondas);
    }

    // Rounds of three and of five writers on the core (see `HistoriaAlAzar`): at the end of each,
    // every writer reads the same, each document reads as its state opened afresh, and every
    // word is accounted for: none stands more often than the standing steps that put it in and
    // the undone steps that took it out allow, none that a standing step put in and nobody took
    // out is missing, a word a standing step deleted does not come back, and two words stand
    // glued only where a line break between them went while one of them was typed right there.
    // Each undo takes back its writer's last step and nothing else, and each redo brings it again.
    // DRAVELIN_RONDAS_CONVERGENCIA sets a longer run, DRAVELIN_PRIMERA_RONDA its first round;
    // every failing round is named. DRAVELIN_TRAZA_RONDA=n prints every step of round n, and
    // DRAVELIN_SOLO_EDICIONES hands every edit back with the view's edits (no compared lines).
    void nadieDoblaNiPierdePalabras_data()
    {
        QTest::addColumn<int>("escritores");
        QTest::newRow("tres escritores") << 3;
        QTest::newRow("cinco escritores") << 5;
    }

    void nadieDoblaNiPierdePalabras()
    {
        QFETCH(int, escritores);
        // No line ends in a space, and one holds a single word.
        const QStringList iniciales {"s1 s2 s3", "s4", "s5 s6", "s7 s8 s9"};
        QJsonArray inicio {linea("t", "INT. CASA - NOCHE")};
        for (qsizetype i = 0; i < iniciales.size(); ++i)
            inicio.append(linea(qPrintable(QStringLiteral("l%1").arg(i)), iniciales.at(i)));
        const QString estado = nucleo().semilla(compacto(inicio), "[]");
        const int rondas = rondasDeConvergencia(escritores == 3 ? 40 : 20);
        const int primera = qMax(1, qEnvironmentVariableIntValue("DRAVELIN_PRIMERA_RONDA"));
        // Rounds known to end wrong, by number: each a fault still to mend, with its reason. Any
        // other round that ends wrong is a new fault.
        const QHash<int, QString> conocidas
            = escritores == 3 ? rondasConocidasDeTres() : rondasConocidasDeCinco();
        QStringList fallidas;
        QStringList sabidas;
        int conEmpate = 0;
        for (int ronda = primera; ronda < primera + rondas; ++ronda) {
            const quint32 semillas[] = {quint32(escritores), quint32(ronda)};
            QRandomGenerator azar(semillas);
            // The writers' numbers and new ids come from the host's random source: seeded too, a
            // round plays the same every time.
            Azar::sembrar({azar.generate()});
            HistoriaAlAzar historia(azar, estado, escritores, ronda);
            historia.anotarIniciales(QStringList {"INT. CASA - NOCHE"} + iniciales);
            for (int paso = 0; paso < 12; ++paso)
                historia.paso();
            historia.terminar();
            const QString fallo = historia.fallo();
            const QStringList empates = fallo.isEmpty() ? historia.empates() : QStringList();
            if (!empates.isEmpty()) {
                ++conEmpate;
                qInfo().noquote()
                    << QStringLiteral("ronda %1, empate: %2").arg(ronda).arg(empates.join(u", "));
            }
            if (fallo.isEmpty())
                continue;
            const QString linea = QStringLiteral("ronda %1, falla: %2").arg(ronda).arg(fallo);
            (conocidas.contains(ronda) ? sabidas : fallidas).append(linea);
        }
        Azar::usarSistema();
        for (const QString &sabida : std::as_const(sabidas))
            qInfo().noquote() << sabida << QStringLiteral("(conocida)");
        for (const QString &fallida : std::as_const(fallidas))
            qInfo().noquote() << fallida;
        qInfo().noquote() << QStringLiteral("%1 rondas: %2 con empates, %3 fallas nuevas, %4 "
                                            "conocidas")
                                 .arg(rondas)
                                 .arg(conEmpate)
                                 .arg(fallidas.size())
                                 .arg(sabidas.size());
        QVERIFY2(fallidas.isEmpty(), qPrintable(fallidas.value(0)));
    }

    // Keystroke after keystroke the host sends only the lines that changed; with a merge, an
    // inserted, deleted or moved line in between it sends the whole list again. Either way the
    // document ends as one `editar` of the final lines leaves it.
    void editarLineaALineaDaLoMismoQueEditarElFinal()
    {
        QRandomGenerator azar(7);
        Editor editor(azar);
        QJsonArray inicio;
        for (int i = 0; i < 40; ++i)
            inicio.append(linea(qPrintable(QStringLiteral("l%1").arg(i)),
                                QStringLiteral("Ana sale %1.").arg(i)));
        const QString estado = nucleo().semilla(compacto(inicio), "[]");
        const int pasoAPaso = nucleo().abrir(estado, QStringList());
        const int deUnaVez = nucleo().abrir(estado, QStringList());
        const int otro = nucleo().abrir(estado, QStringList());
        QList<Renglon> delOtro = lineas(otro);
        delOtro[3].tramos = {Tramo {QStringLiteral("Luis entra."), {}}};
        const auto remotaOtro = editar(otro, delOtro);
        QVERIFY(remotaOtro);

        QList<Renglon> renglones = lineas(pasoAPaso);
        for (int i = 0; i < 80; ++i) {
            if (i == 40) {
                nucleo().aplicar(pasoAPaso, *remotaOtro);
                renglones = lineas(pasoAPaso);
            }
            editor.editarAlAzar(renglones);
            editar(pasoAPaso, renglones);
        }
        nucleo().aplicar(deUnaVez, *remotaOtro);
        editar(deUnaVez, renglones);
        QCOMPARE(nucleo().contenido(pasoAPaso), nucleo().contenido(deUnaVez));
        QStringList esperados;
        for (const Renglon &r : std::as_const(renglones))
            esperados.append(r.texto());
        QCOMPARE(textos(pasoAPaso), esperados);
        for (int d : {pasoAPaso, deUnaVez, otro})
            nucleo().cerrar(d);
    }

    // Edits that change the number of lines at one place (or at two, with as many lines in the
    // end) hand back only the records there, with the lines they replace: the core reads the
    // same lines, ids and content as from the whole list, another writer reads them from its
    // update, and the next keystroke goes on from that list.
    void tramoDeLineasLeeComoLaListaEntera_data()
    {
        QTest::addColumn<QList<Edicion>>("ediciones");
        const auto largo = [](int i) {
            return qsizetype(QStringLiteral("Ana sale %1.").arg(i).size());
        };
        QTest::newRow("Enter en medio de una línea")
            << QList<Edicion> {{QStringLiteral("l300"), 4, 0, QStringLiteral("\n"), {"n1"}}};
        QTest::newRow("Enter al principio del guion")
            << QList<Edicion> {{QStringLiteral("l0"), 0, 0, QStringLiteral("\n"), {"n1"}}};
        QTest::newRow("Enter al final del guion") << QList<Edicion> {
            {QStringLiteral("l599"), largo(599), 0, QStringLiteral("\n"), {"n1"}}};
        QTest::newRow("dos líneas unidas")
            << QList<Edicion> {{QStringLiteral("l300"), largo(300), 1, QString()}};
        QTest::newRow("varias líneas pegadas") << QList<Edicion> {
            {QStringLiteral("l255"), 3, 0, QStringLiteral(" uno\ndos\ntres"), {"p1", "p2"}}};
        QTest::newRow("una línea borrada")
            << QList<Edicion> {{QStringLiteral("l399"), largo(399), largo(400) + 1, QString()}};
        QTest::newRow("tres líneas cambiadas por dos")
            << QList<Edicion> {{QStringLiteral("l10"),
                                4,
                                largo(10) - 4 + 1 + largo(11) + 1 + 4,
                                QStringLiteral("x\ny"),
                                {"p1"}}};
        QTest::newRow("Enter en una línea y unión lejos de ella")
            << QList<Edicion> {{QStringLiteral("l100"), 4, 0, QStringLiteral("\n"), {"n1"}},
                               {QStringLiteral("l500"), largo(500), 1, QString()}};
        QTest::newRow("Enter en una línea y unión de la nueva con la siguiente")
            << QList<Edicion> {{QStringLiteral("l100"), 4, 0, QStringLiteral("\n"), {"n1"}},
                               {QStringLiteral("n1"), largo(100) - 4, 1, QString()}};
    }

    void tramoDeLineasLeeComoLaListaEntera()
    {
        QFETCH(QList<Edicion>, ediciones);
        QJsonArray inicio;
        for (int i = 0; i < 600; ++i)
            inicio.append(linea(qPrintable(QStringLiteral("l%1").arg(i)),
                                QStringLiteral("Ana sale %1.").arg(i)));
        const QString estado = nucleo().semilla(compacto(inicio), "[]");
        const int porTramo = nucleo().abrir(estado, QStringList());
        const int entera = nucleo().abrir(estado, QStringList());
        const int otro = nucleo().abrir(estado, QStringList());

        // The list given first is what the next hand-back of `porTramo` is compared with; a
        // document not given one yet takes the whole list.
        LineasDeVista vista(elementos(porTramo));
        nucleo().editar(porTramo, vista.registros());
        vista.editar(ediciones);
        const auto actualizacion = editarConEdiciones(porTramo, vista);
        QVERIFY(actualizacion);
        QVERIFY(editarConEdiciones(entera, vista));
        vista.devuelta();
        QCOMPARE(textos(porTramo), vista.textos());
        QCOMPARE(nucleo().contenido(porTramo), nucleo().contenido(entera));
        nucleo().aplicar(otro, *actualizacion);
        QCOMPARE(nucleo().contenido(otro), nucleo().contenido(porTramo));

        // The next keystroke, in the line after the change, goes from the list the change left.
        const QString siguiente = vista.ids().at(vista.ids().indexOf(ediciones.last().id) + 1);
        vista.editar(Edicion {siguiente, 0, 0, QStringLiteral("¡")});
        const auto tecla = editarConEdiciones(porTramo, vista);
        QVERIFY(tecla);
        QVERIFY(editarConEdiciones(entera, vista));
        QCOMPARE(textos(porTramo), vista.textos());
        QCOMPARE(nucleo().contenido(porTramo), nucleo().contenido(entera));
        nucleo().aplicar(otro, *tecla);
        QCOMPARE(nucleo().contenido(otro), nucleo().contenido(porTramo));
        for (int d : {porTramo, entera, otro})
            nucleo().cerrar(d);
    }

    // Two writers move the same text between lines at once: both press Enter inside one line (at
    // the same place or at different ones), or one presses Enter inside a line that the other
    // joins to the line above. Each move writes a copy of the text it moves; whatever order the
    // updates come in, and even twice, every word is there once and the writers hold the same
    // lines.
    void textoMovidoALaVezQuedaUnaVez_data()
    {
        QTest::addColumn<QJsonArray>("primero");
        QTest::addColumn<QJsonArray>("segundo");
        QTest::addColumn<QStringList>("esperados");
        QTest::addColumn<bool>("plegar");
        const QJsonObject titulo = linea("t", "INT. CASA - NOCHE");
        QTest::newRow("Enter en el mismo sitio")
            << QJsonArray {titulo, linea("l", "s1 s2 "), linea("n1", "s3 s4 ")}
            << QJsonArray {titulo, linea("l", "s1 s2 "), linea("n2", "s3 s4 ")}
            << QStringList {"", "s1 s2 ", "s3 s4 "} << false;
        QTest::newRow("Enter en dos sitios")
            << QJsonArray {titulo, linea("l", "s1 s2 "), linea("n1", "s3 s4 ")}
            << QJsonArray {titulo, linea("l", "s1 "), linea("n2", "s2 s3 s4 ")}
            << QStringList {"s1 ", "s2 ", "s3 s4 "} << false;
        QTest::newRow("Enter con la primera parte en la línea nueva")
            << QJsonArray {titulo, linea("n1", "s1 "), linea("l", "s2 s3 s4 ")}
            << QJsonArray {titulo, linea("n2", "s1 s2 s3 "), linea("l", "s4 ")}
            << QStringList {"s1 ", "s2 s3 ", "s4 "} << false;
        QTest::newRow("Enter en una línea que el otro une a la de arriba")
            << QJsonArray {titulo, linea("l", "s1 s2 s3 s4 ")}
            << QJsonArray {titulo, linea("l", "s1 s2 "), linea("m", "s3 "), linea("n2", "S4 ")}
            << QStringList {"S4 ", "s1 s2 s3 "} << false;
        // The moved words are told by the words alone, and each takes one space with it: the one
        // after it, so the copy that goes never takes a space that parts two words that stay. A
        // word one writer deleted stays deleted, though the other's move carried it.
        QTest::newRow("Enter en una línea que el otro une, con una palabra borrada")
            << QJsonArray {titulo, linea("l", "s1 s2 s3 s4 ")}
            << QJsonArray {titulo, linea("l", "s1 s2 "), linea("m", ""), linea("n2", "W1 s3 ")}
            << QStringList {"W1 s3 ", "s1 s2 "} << false;
        QTest::newRow("Enter en una línea que el otro une tras borrar una palabra")
            << QJsonArray {titulo, linea("l", "s1 s2 s3 ")}
            << QJsonArray {titulo, linea("l", "s1 s2 "), linea("m", ""),
                           linea("n2", "W1 s3 w2 s4 ")}
            << QStringList {"W1 s3 w2 ", "s1 s2 "} << false;
        // Where the two Enters stand against the other writer's words typed at one place depends
        // on the writers' numbers; the words read in their order either way.
        QTest::newRow("Enter en dos sitios, con la palabra entre ambos borrada: el texto en orden")
            << QJsonArray {titulo, linea("l", "s1 s2 "), linea("n1", "s3 s4 w1 ")}
            << QJsonArray {titulo, linea("l", "s1 s2 w2 "), linea("n2", "W3 s4 ")}
            << QStringList {"s1 s2 w2 W3 s4 w1 "} << false;
        // Backspace and then Enter inside the joined text, in one edit: the line written where the
        // joined line stood holds its words.
        QTest::newRow("Enter en una línea que el otro une a la de arriba y vuelve a partir")
            << QJsonArray {titulo, linea("l", "s1 s2 "), linea("n1", "s3 s4 ")}
            << QJsonArray {titulo, linea("l", "s1 s2 "), linea("m", "s3 "), linea("n2", "S4 ")}
            << QStringList {"S4 ", "s1 s2 ", "s3 "} << false;
        // The first writer folds its record (its move with it) before the other's move arrives:
        // the fold changes no move, so the text is kept once all the same.
        QTest::newRow("Enter en el mismo sitio, plegado antes de fusionar")
            << QJsonArray {titulo, linea("l", "s1 s2 "), linea("n1", "s3 s4 ")}
            << QJsonArray {titulo, linea("l", "s1 s2 "), linea("n2", "s3 s4 ")}
            << QStringList {"", "s1 s2 ", "s3 s4 "} << true;
        QTest::newRow(
            "Enter en una línea que el otro une a la de arriba, plegado antes de fusionar")
            << QJsonArray {titulo, linea("l", "s1 s2 s3 s4 ")}
            << QJsonArray {titulo, linea("l", "s1 s2 "), linea("m", "s3 "), linea("n2", "S4 ")}
            << QStringList {"S4 ", "s1 s2 s3 "} << true;
    }

    void textoMovidoALaVezQuedaUnaVez()
    {
        QFETCH(QJsonArray, primero);
        QFETCH(QJsonArray, segundo);
        QFETCH(QStringList, esperados);
        QFETCH(bool, plegar);
        const bool uneLineas = QByteArray(QTest::currentDataTag()).contains("une");
        const QJsonArray inicio = uneLineas
            ? QJsonArray {linea("t", "INT. CASA - NOCHE"), linea("l", "s1 s2 "),
                          linea("m", "s3 s4 ")}
            : QJsonArray {linea("t", "INT. CASA - NOCHE"), linea("l", "s1 s2 s3 s4 ")};
        const QString estado = nucleo().semilla(compacto(inicio), "[]");
        const int a = nucleo().abrir(estado, QStringList());
        const int b = nucleo().abrir(estado, QStringList());
        const int c = nucleo().abrir(estado, QStringList());
        const std::optional<QString> primeraDeA = nucleo().editar(a, compacto(primero));
        const std::optional<QString> deB = nucleo().editar(b, compacto(segundo));
        QVERIFY(primeraDeA && deB);
        // The updates of the first writer, in order: its move and, to fold its record, Enter in
        // the heading and the join back, until the record has been folded.
        QStringList deA {*primeraDeA};
        for (int k = 0; plegar && k < 200; ++k) {
            const std::optional<QString> partida = nucleo().editar(
                a, compacto(conEnter(primero, 0, 1, QStringLiteral("p%1").arg(k))));
            const std::optional<QString> unida = nucleo().editar(a, compacto(primero));
            QVERIFY(partida && unida);
            deA << *partida << *unida;
        }

        // Each merges the other's move; the third writer gets both the other way round, twice.
        QStringList propias;
        const auto aplicar = [&propias](int documento, const QString &actualizacion) {
            nucleo().aplicar(documento, actualizacion);
            if (const auto propia = nucleo().propiasPendientes(documento))
                propias.append(*propia);
        };
        aplicar(a, *deB);
        for (const QString &u : std::as_const(deA))
            aplicar(b, u);
        aplicar(c, *deB);
        for (int vez = 0; vez < 2; ++vez) {
            for (const QString &u : std::as_const(deA))
                aplicar(c, u);
        }
        aplicar(c, *deB);
        for (const QString &u : std::as_const(propias)) {
            for (int d : {a, b, c})
                nucleo().aplicar(d, u);
        }

        QStringList quedan = textos(a).mid(1);
        quedan.sort();
        if (QByteArray(QTest::currentDataTag()).endsWith("el texto en orden"))
            QCOMPARE(textos(a).mid(1).join(QString()).split(u' ', Qt::SkipEmptyParts),
                     esperados.first().split(u' ', Qt::SkipEmptyParts));
        else
            QCOMPARE(quedan, esperados);
        QCOMPARE(textos(a).first(), QStringLiteral("INT. CASA - NOCHE"));
        QCOMPARE(nucleo().contenido(b), nucleo().contenido(a));
        QCOMPARE(nucleo().contenido(c), nucleo().contenido(a));
        // A state saved and opened again holds the same lines, and a late copy of either move
        // changes nothing.
        const int reabierto = nucleo().abrir(nucleo().estado(a), QStringList {*primeraDeA, *deB});
        QCOMPARE(nucleo().contenido(reabierto), nucleo().contenido(a));
        // Nor does the other writer's move merged only now into the first writer's folded state.
        const int tarde = nucleo().abrir(nucleo().estado(b), QStringList());
        const int soloA = nucleo().abrir(estado, deA);
        nucleo().aplicar(soloA, *deB);
        QCOMPARE(nucleo().contenido(soloA), nucleo().contenido(a));
        for (int d : {a, b, c, reabierto, tarde, soloA})
            nucleo().cerrar(d);
    }

    // Two writers edit one paragraph at once: one types, pastes, cuts or deletes words while the
    // other presses Enter in that line or joins it to the one above; then undo and redo, and an
    // update delivered twice. Every row, with either writer's number the smaller (yjs places
    // what two writers insert at one place at once by those numbers), ends with both reading
    // `esperados`: no word lost, none doubled, a deleted word still deleted, an undone step's text
    // back only where it stood, and the state reopening as it reads.
    void dosEscritoresCuentanIgual_data()
    {
        QTest::addColumn<QStringList>("inicio");
        QTest::addColumn<QList<Paso>>("pasos");
        QTest::addColumn<QStringList>("esperados");
        const QString t = QStringLiteral("t=INT. CASA - NOCHE");
        const QStringList una {t, "l=uno dos tres cuatro"};
        const QStringList dos {t, "w=uno dos ", "x=tres cuatro"};
        const Paso entregaA {'A', "entregar"};
        const Paso entregaB {'B', "entregar"};
        const QStringList enterAntesDeTres {t, "l=uno dos ", "n=tres cuatro"};
        const auto fila = [](const char *nombre, const QStringList &inicio,
                             const QList<Paso> &pasos, const QStringList &esperados) {
            for (const bool aMenor : {true, false}) {
                QList<Paso> conOrden {{'A', aMenor ? "menor" : "mayor"}};
                conOrden.append(pasos);
                QTest::addRow("%s, %s", nombre,
                              aMenor ? "A con el número menor" : "B con el número menor")
                    << inicio << conOrden << esperados;
            }
        };

        fila("escribir dentro de la línea mientras el otro pulsa Enter antes", una,
             {{'A', "", {t, "l=uno dos tres X cuatro"}, zona("l", 13, 15, 0)},
              {'B', "", enterAntesDeTres, zona("l", 8, 8, 11)},
              entregaA,
              entregaB},
             {"INT. CASA - NOCHE", "uno dos ", "tres X cuatro"});
        fila("escribir dentro de una palabra mientras el otro pulsa Enter antes", una,
             {{'A', "", {t, "l=uno dos tres cuaXtro"}, zona("l", 17, 18, 0)},
              {'B', "", enterAntesDeTres, zona("l", 8, 8, 11)},
              entregaA,
              entregaB},
             {"INT. CASA - NOCHE", "uno dos ", "tres cuaXtro"});
        fila("escribir al final mientras el otro pulsa Enter antes", una,
             {{'A', "", {t, "l=uno dos tres cuatro fin"}, zona("l", 19, 23, 0)},
              {'B', "", enterAntesDeTres, zona("l", 8, 8, 11)},
              entregaA,
              entregaB},
             {"INT. CASA - NOCHE", "uno dos ", "tres cuatro fin"});
        fila("pegar al final mientras el otro pulsa Enter antes", una,
             {{'A', "", {t, "l=uno dos tres cuatro pegado y pegado"}},
              {'B', "", enterAntesDeTres},
              entregaA,
              entregaB},
             {"INT. CASA - NOCHE", "uno dos ", "tres cuatro pegado y pegado"});
        fila("dos Enter en una línea y escribir en las nuevas",
             {t, "l=uno dos tres cuatro cinco seis"},
             {{'A', "", {t, "l=uno dos ", "na=tres cuatro cinco seis"}, zona("l", 8, 8, 23)},
              {'B', "", {t, "l=uno dos tres cuatro ", "nb=cinco seis"}, zona("l", 20, 20, 10)},
              entregaA,
              entregaB,
              {'A',
               "",
               {t, "l=uno dos ", "na=Ana tres cuatro ", "nb=cinco seis"},
               zona("na", 0, 4, 0)},
              {'B',
               "",
               {t, "l=uno dos ", "na=tres cuatro ", "nb=Beto cinco seis"},
               zona("nb", 0, 5, 0)},
              entregaA,
              entregaB},
             {"INT. CASA - NOCHE", "uno dos ", "Ana tres cuatro ", "Beto cinco seis"});
        fila("cortar y pegar arriba mientras el otro pulsa Enter delante, deshacer y rehacer", dos,
             {{'A', "", {t, "w=uno dos cuatro", "x=tres "}},
              {'B', "", {t, "w=uno dos ", "x=tres ", "n=cuatro"}, zona("x", 5, 5, 6)},
              entregaA,
              entregaB,
              {'A', "deshacer"},
              entregaA,
              {'A', "rehacer"},
              entregaA,
              {'A', "deshacer"},
              entregaA},
             {"INT. CASA - NOCHE", "uno dos ", "tres ", "cuatro"});
        fila("cortar y pegar arriba mientras el otro une la línea, y deshacer", dos,
             {{'A', "", {t, "w=uno dos cuatro ", "x=tres "}},
              {'B', "", {t, "w=uno dos tres cuatro"}, zona("w", 8, 19, 0)},
              entregaA,
              entregaB,
              {'A', "deshacer"},
              entregaA},
             {"INT. CASA - NOCHE", "uno dos tres cuatro"});
        fila("un corte que llega otra vez tras deshacerlo", dos,
             {{'A', "", {t, "w=uno dos ", "x=tres "}},
              entregaA,
              {'A', "deshacer"},
              entregaA,
              {'A', "reenviar"}},
             {"INT. CASA - NOCHE", "uno dos ", "tres cuatro"});
        fila("deshacer un Enter tras el deshacer y rehacer del otro", {t, "l=uno dos tres"},
             {{'B', "", {t, "l=NUEVA uno dos tres"}, zona("l", 0, 6, 0)},
              entregaB,
              {'A', "", {t, "l=NUEVA uno ", "n=dos tres"}, zona("l", 10, 10, 8)},
              entregaA,
              {'B', "deshacer"},
              {'B', "rehacer"},
              entregaB,
              {'A', "deshacer"},
              entregaA},
             {"INT. CASA - NOCHE", "NUEVA uno dos tres"});
        fila("borrar una palabra mientras el otro pulsa Enter delante", dos,
             {{'A', "", {t, "w=uno dos ", "x=tres "}},
              {'B', "", {t, "w=uno dos ", "x=tres ", "n=cuatro"}, zona("x", 5, 5, 6)},
              entregaA,
              entregaB},
             {"INT. CASA - NOCHE", "uno dos ", "tres ", ""});
        fila("borrar una palabra mientras el otro une su línea", dos,
             {{'A', "", {t, "w=uno dos ", "x=cuatro"}},
              {'B', "", {t, "w=uno dos tres cuatro"}},
              entregaA,
              entregaB},
             {"INT. CASA - NOCHE", "uno dos cuatro"});
        fila("deshacer lo escrito tras el Enter del otro no toca lo ajeno", una,
             {{'A', "", {t, "l=uno dos tres X cuatro"}, zona("l", 13, 15, 0)},
              {'B', "", enterAntesDeTres, zona("l", 8, 8, 11)},
              entregaA,
              entregaB,
              {'B', "", {t, "l=uno dos Y ", "n=tres X cuatro"}, zona("l", 8, 10, 0)},
              entregaB,
              {'A', "deshacer"},
              entregaA},
             {"INT. CASA - NOCHE", "uno dos Y ", "tres cuatro"});
    }

    void dosEscritoresCuentanIgual()
    {
        QFETCH(QStringList, inicio);
        QFETCH(QList<Paso>, pasos);
        QFETCH(QStringList, esperados);
        const QString estado = nucleo().semilla(listaDePaso(inicio), "[]");
        const auto abiertos = dosEnOrden(estado, pasos.takeFirst().accion == "menor");
        QVERIFY(abiertos);
        const auto [a, b] = *abiertos;
        QCOMPARE(textos(a), textos(b));
        QHash<QChar, int> documento {{'A', a}, {'B', b}};
        QHash<QChar, QStringList> porEntregar;
        QHash<QChar, QString> primera;
        for (const Paso &paso : std::as_const(pasos)) {
            const int propio = documento.value(paso.quien);
            const int otro = documento.value(paso.quien == 'A' ? QChar('B') : QChar('A'));
            std::optional<QString> hecha;
            if (paso.accion.isEmpty())
                hecha = nucleo().editar(propio, listaDePaso(paso.lineas), paso.zonas);
            else if (paso.accion == "deshacer")
                hecha = nucleo().deshacer(propio);
            else if (paso.accion == "rehacer")
                hecha = nucleo().rehacer(propio);
            else if (paso.accion == "reenviar")
                nucleo().aplicar(otro, primera.value(paso.quien));
            else {
                for (const QString &u : porEntregar.take(paso.quien)) {
                    nucleo().aplicar(otro, u);
                    if (const auto propia = nucleo().propiasPendientes(otro))
                        porEntregar[documento.key(otro)].append(*propia);
                }
            }
            if (hecha) {
                porEntregar[paso.quien].append(*hecha);
                if (paso.accion.isEmpty() && !primera.contains(paso.quien))
                    primera.insert(paso.quien, *hecha);
            }
        }
        for (const QChar quien : {QChar('A'), QChar('B'), QChar('A')}) {
            const int otro = documento.value(quien == 'A' ? QChar('B') : QChar('A'));
            for (const QString &u : porEntregar.take(quien))
                nucleo().aplicar(otro, u);
        }
        QCOMPARE(textos(a), esperados);
        QCOMPARE(textos(b), esperados);
        QCOMPARE(nucleo().contenido(b), nucleo().contenido(a));
        const int otra = nucleo().abrir(nucleo().estado(a), QStringList());
        QCOMPARE(nucleo().contenido(otra), nucleo().contenido(a));
        for (int d : {a, b, otra})
            nucleo().cerrar(d);
    }

    // Two writers edit the same lines at once, each handing its edits back once with the log its
    // text view made of them, and then each merges the other's. With either writer's number the
    // smaller, both read the same, and what they read is one of the readings that keep every
    // character where its writer put it (`FusionEsperada`): no word lost, doubled or brought
    // back, a typed word beside the text it was typed next to, and the two writers' texts glued
    // only where both typed at the very same place.
    void edicionesALaVezQuedanDondeSeHicieron_data()
    {
        QTest::addColumn<QStringList>("inicio");
        QTest::addColumn<QList<Edicion>>("deA");
        QTest::addColumn<QList<Edicion>>("deB");
        QTest::addColumn<bool>("aConRegistro");
        QTest::addColumn<bool>("aMenor");
        const auto fila
            = [](const QString &nombre, const QStringList &inicio, const QList<Edicion> &deA,
                 const QList<Edicion> &deB, bool aConRegistro = true) {
                  for (const bool aMenor : {true, false}) {
                      QTest::addRow("%s, %s", qPrintable(nombre),
                                    aMenor ? "A con el número menor" : "B con el número menor")
                          << inicio << deA << deB << aConRegistro << aMenor;
                  }
              };
        const QString t = QStringLiteral("t=INT. CASA - NOCHE");

        // A line and a one-word line under it, joined with a space (Backspace at "b1", then the
        // space) while the other writer edits the one-word line, or makes the same join.
        const QStringList corta {t, "a=a1 a2", "b=b1"};
        const QList<Edicion> unirConEspacio {{"a", 5, 1, ""}, {"a", 5, 0, " "}};
        fila("A une con un espacio mientras B borra la línea de una palabra", corta, unirConEspacio,
             {{"b", 0, 2, ""}});
        fila("A une con un espacio mientras B escribe dentro de su palabra", corta, unirConEspacio,
             {{"b", 1, 0, "X"}});
        fila("A y B unen las mismas líneas con un espacio", corta, unirConEspacio, unirConEspacio);
        // A selection from "a3" to "b1 " typed over.
        const QStringList tres {t, "a=a1 a2 a3", "b=b1 b2 b3", "c=c1 c2 c3"};
        const QList<Edicion> nuevaSobreElSalto {{"a", 6, 6, "NUEVA "}};
        fila("A escribe sobre una selección de dos líneas mientras B escribe al final de la "
             "segunda",
             tres, nuevaSobreElSalto, {{"b", 8, 0, " BETO"}});
        fila("A escribe sobre una selección de dos líneas mientras B borra una palabra de la "
             "segunda",
             tres, nuevaSobreElSalto, {{"b", 3, 3, ""}});
        // Lines pasted right after a line's end while the other writer types at that end: the
        // typed text stays on its line, however many lines the paste brings.
        for (const int cuantas : {17, 40}) {
            QString pegado;
            QStringList nombres;
            for (int k = 1; k <= cuantas; ++k) {
                pegado += QStringLiteral("\nP%1").arg(k);
                nombres.append(QStringLiteral("p%1").arg(k));
            }
            fila(QStringLiteral("A pega %1 líneas tras el final de una línea mientras B escribe "
                                "ahí")
                     .arg(cuantas),
                 corta, {{"a", 5, 0, pegado, nombres}}, {{"a", 5, 0, " BETO"}});
        }
        // A's hand-back without a log (as a retry, or a caller with lines alone): the core
        // compares lines, and a word changed in part keeps the letters that did not change.
        fila("A cambia una letra sin registro mientras B escribe al final de la palabra",
             {t, "l=la casa roja"}, {{"l", 4, 1, "o"}}, {{"l", 7, 0, "s"}}, false);

        // One writer joins lines, types over or deletes a selection across a line break, pastes
        // over it, or presses Enter and types, while the other types at the start, middle or end
        // of those lines, deletes a word in them, joins them too or presses Enter there.
        const QList<std::pair<const char *, QList<Edicion>>> deA {
            {"une dos líneas", {{"a", 8, 1, ""}}},
            {"une dos líneas con un espacio", {{"a", 8, 1, ""}, {"a", 8, 0, " "}}},
            {"une dos líneas con una palabra", {{"a", 8, 1, ""}, {"a", 8, 0, " y "}}},
            {"une tres líneas con espacios",
             {{"a", 8, 1, ""}, {"a", 8, 0, " "}, {"a", 17, 1, ""}, {"a", 17, 0, " "}}},
            {"escribe sobre una selección de dos líneas", {{"a", 6, 6, "NUEVA "}}},
            {"borra una selección de dos líneas", {{"a", 6, 6, ""}}},
            {"pega dos líneas sobre una selección de dos líneas", {{"a", 6, 6, "P1\nP2 ", {"p"}}}},
            {"pulsa Enter y escribe", {{"b", 3, 0, "\n", {"n"}}, {"n", 0, 0, "NUEVO "}}},
        };
        const QList<std::pair<const char *, QList<Edicion>>> deB {
            {"escribe al principio de la segunda", {{"b", 0, 0, "X "}}},
            {"escribe en medio de la segunda", {{"b", 3, 0, "X "}}},
            {"escribe al final de la segunda", {{"b", 8, 0, " X"}}},
            {"escribe al final de la primera", {{"a", 8, 0, " X"}}},
            {"borra una palabra de la segunda", {{"b", 3, 3, ""}}},
            {"borra la primera palabra de la segunda", {{"b", 0, 3, ""}}},
            {"borra la última palabra de la primera", {{"a", 6, 2, ""}}},
            {"une las dos líneas con un espacio", {{"a", 8, 1, ""}, {"a", 8, 0, " "}}},
            {"pulsa Enter al final de la primera", {{"a", 8, 0, "\n", {"m"}}}},
            {"pulsa Enter en medio de la segunda", {{"b", 3, 0, "\n", {"m"}}}},
        };
        for (const auto &[queA, edicionesA] : deA) {
            for (const auto &[queB, edicionesB] : deB)
                fila(QStringLiteral("A %1 mientras B %2").arg(queA, queB), tres, edicionesA,
                     edicionesB);
            if (QByteArray(queA).startsWith("une"))
                fila(QStringLiteral("A y B: %1").arg(queA), tres, edicionesA, edicionesA);
        }
    }

    void edicionesALaVezQuedanDondeSeHicieron()
    {
        QFETCH(QStringList, inicio);
        QFETCH(QList<Edicion>, deA);
        QFETCH(QList<Edicion>, deB);
        QFETCH(bool, aConRegistro);
        QFETCH(bool, aMenor);
        DosConVista dos(nucleo().semilla(listaDePaso(inicio), "[]"), aMenor);
        QVERIFY(dos.abiertos());
        const QList<QStringList> posibles
            = FusionEsperada(elementos(dos.documento(u'A'))).posibles(deA, deB);
        dos.vista(u'A').editar(deA);
        dos.devolver(u'A', aConRegistro);
        dos.dar({u'B', "", deB});
        dos.entregarTodo();

        const QString desacuerdo = dos.desacuerdo();
        QVERIFY2(desacuerdo.isEmpty(), qPrintable(desacuerdo));
        const QStringList leido = textos(dos.documento(u'A'));
        QVERIFY2(posibles.contains(leido),
                 qPrintable(QStringLiteral("se lee «%1»; se esperaba %2")
                                .arg(leido.join(u'|'), leidas(posibles))));
    }

    // Stories of two writers told by their edits, with undo and redo, and hand-backs whose view
    // had not yet shown what merged meanwhile. Every row, with either writer's number the
    // smaller, ends with both reading one of `posibles`: an undo takes back only its writer's
    // step (a word the other deleted inside text it brings back stays deleted, what the other
    // typed in a line it takes away is kept on a line of its own or at the start of the next,
    // never glued into the line above, and a line's end keeps what was typed there against lines
    // that an undo and redo bring after it), and a hand-back older than the document never takes
    // away what its writer did not.
    void historiasConEdicionesTomanSoloLoPropio_data()
    {
        QTest::addColumn<QStringList>("inicio");
        QTest::addColumn<QList<PasoDeVista>>("pasos");
        QTest::addColumn<QList<QStringList>>("posibles");
        QTest::addColumn<bool>("aMenor");
        const auto fila = [](const char *nombre, const QStringList &inicio,
                             const QList<PasoDeVista> &pasos, const QList<QStringList> &posibles) {
            for (const bool aMenor : {true, false}) {
                QTest::addRow("%s, %s", nombre,
                              aMenor ? "A con el número menor" : "B con el número menor")
                    << inicio << pasos << posibles << aMenor;
            }
        };
        const QString t = QStringLiteral("t=INT. CASA - NOCHE");
        const QString titulo = QStringLiteral("INT. CASA - NOCHE");
        const QStringList tres {t, "a=a1 a2 a3", "b=b1 b2 b3", "c=c1 c2 c3"};
        const PasoDeVista entregaA {u'A', "entregar"};
        const PasoDeVista entregaB {u'B', "entregar"};
        const PasoDeVista deshaceA {u'A', "deshacer"};
        const PasoDeVista rehaceA {u'A', "rehacer"};
        const PasoDeVista borraB2 {u'B', "", {{"b", 3, 3, ""}}};
        // Line b deleted whole, from the end of line a.
        const PasoDeVista borraLineaB {u'A', "", {{"a", 8, 9, ""}}};

        fila("A borra una línea y deshace tras el borrado de una palabra de B", tres,
             {borraLineaB, borraB2, entregaA, entregaB, deshaceA, entregaA},
             {{titulo, "a1 a2 a3", "b1 b3", "c1 c2 c3"}});
        fila("A borra una línea y deshace antes de que llegue el borrado de una palabra de B", tres,
             {borraLineaB, deshaceA, borraB2, entregaA, entregaB},
             {{titulo, "a1 a2 a3", "b1 b3", "c1 c2 c3"}});
        fila("A borra un tramo de dos líneas y deshace tras el borrado de una palabra de B", tres,
             {{u'A', "", {{"a", 6, 8, ""}}}, borraB2, entregaA, entregaB, deshaceA, entregaA},
             {{titulo, "a1 a2 a3", "b1 b3", "c1 c2 c3"}});
        fila("A rehace lo que escribió tras el borrado de una de sus palabras por B", tres,
             {{u'A', "", {{"b", 8, 0, " x1 x2 x3"}}},
              entregaA,
              {u'B', "", {{"b", 11, 3, ""}}},
              entregaB,
              deshaceA,
              rehaceA,
              entregaA},
             {{titulo, "a1 a2 a3", "b1 b2 b3 x1 x3", "c1 c2 c3"}});
        // A deletes line b whole from the end of line a while B types at b's end: B's text keeps
        // a line of its own, whether it reaches A after A's hand-back or before it, while A's
        // view still showed b without it.
        const PasoDeVista betoB {u'B', "", {{"b", 8, 0, " BETO"}}};
        const QList<QStringList> betoAparte {{titulo, "a1 a2 a3", " BETO", "c1 c2 c3"}};
        fila("A borra una línea entera mientras B escribe al final de ella", tres,
             {borraLineaB, betoB, entregaA, entregaB}, betoAparte);
        fila("A borra una línea entera y B escribe al final de ella antes de recibirlo", tres,
             {borraLineaB, betoB, entregaB, entregaA}, betoAparte);
        fila("A devuelve el borrado de una línea entera tras fusionar lo que B escribió en ella",
             tres,
             {{u'A', "anotar", {{"a", 8, 9, ""}}}, betoB, entregaB, {u'A', "devolver"}, entregaA},
             betoAparte);
        // B presses Enter at the end of the heading and types in the new line, A types at that
        // line's start, and B takes both steps back.
        fila("B deshace su línea tras el encabezado después de que A escribiera en ella",
             {t, "l=uno dos"},
             {{u'B', "", {{"t", 17, 0, "\n", {"n"}}}},
              {u'B', "", {{"n", 0, 0, "nuevo "}}},
              entregaB,
              {u'A', "", {{"n", 0, 0, "OCHO "}}},
              entregaA,
              {u'B', "deshacer"},
              {u'B', "deshacer"},
              entregaB},
             {{titulo, "OCHO ", "uno dos"}, {titulo, "OCHO uno dos"}});
        fila("A deshace su línea nueva después de que B escribiera en ella", tres,
             {{u'A', "", {{"a", 8, 0, "\n", {"n"}}}},
              {u'A', "", {{"n", 0, 0, "nueva"}}},
              entregaA,
              {u'B', "", {{"n", 0, 0, "X "}}},
              entregaB,
              deshaceA,
              deshaceA,
              entregaA},
             {{titulo, "a1 a2 a3", "X ", "b1 b2 b3", "c1 c2 c3"},
              {titulo, "a1 a2 a3", "X b1 b2 b3", "c1 c2 c3"}});
        fila("A deshace y rehace un Enter al final de una línea mientras B escribe ahí", tres,
             {{u'A', "", {{"a", 8, 0, "\n", {"n"}}, {"n", 0, 0, "nueva"}}},
              deshaceA,
              rehaceA,
              {u'B', "", {{"a", 8, 0, " BETO"}}},
              entregaA,
              entregaB},
             {{titulo, "a1 a2 a3 BETO", "nueva", "b1 b2 b3", "c1 c2 c3"}});
        fila("A deshace y rehace un Enter al final de una línea tras escribir B ahí", tres,
             {{u'A', "", {{"a", 8, 0, "\n", {"n"}}, {"n", 0, 0, "nueva"}}},
              entregaA,
              {u'B', "", {{"a", 8, 0, " BETO"}}},
              deshaceA,
              rehaceA,
              entregaA,
              entregaB},
             {{titulo, "a1 a2 a3 BETO", "nueva", "b1 b2 b3", "c1 c2 c3"}});
        // B presses Enter at the end of the heading and A deletes the empty line it made, with
        // Delete in it or Backspace in the line below; B takes its Enter back before or after A's
        // deletion reaches it. Each may take away the other of the two breaks around the empty
        // line: the line below stays a line, never joined to the heading.
        const PasoDeVista enterB {u'B', "", {{"t", 17, 0, "\n", {"n"}}}};
        const PasoDeVista deshaceB {u'B', "deshacer"};
        const QStringList encabezadoYLinea {t, "l=uno dos"};
        const QList<QStringList> separadas {{titulo, "uno dos"}};
        for (const auto &[como, borrado] :
             {std::pair {"con Suprimir", PasoDeVista {u'A', "", {{"n", 0, 1, ""}}}},
              std::pair {"con Retroceso", PasoDeVista {u'A', "", {{"t", 17, 1, ""}}}}}) {
            fila(qPrintable(QStringLiteral("A borra la línea vacía de B (%1) y B deshace su Enter")
                                .arg(QLatin1String(como))),
                 encabezadoYLinea, {enterB, entregaB, borrado, deshaceB, entregaA, entregaB},
                 separadas);
            fila(qPrintable(QStringLiteral("A borra la línea vacía de B (%1), B la recibe y "
                                           "deshace su Enter")
                                .arg(QLatin1String(como))),
                 encabezadoYLinea, {enterB, entregaB, borrado, entregaA, deshaceB, entregaB},
                 separadas);
        }
        // B presses Enter at the end of the heading, A deletes the empty line it made and then
        // 4,097 lines further down, and B takes its Enter back once all of it has come: the line
        // below the empty one still stays a line.
        {
            QStringList largo {t, "l=uno dos"};
            QStringList quedan {titulo, "uno dos"};
            qsizetype borrados = 0;
            for (int i = 0; i < 4100; ++i) {
                const QString texto = QStringLiteral("x%1").arg(i);
                largo.append(QStringLiteral("x%1=%2").arg(i).arg(texto));
                if (i < 4097)
                    borrados += texto.size() + 1;
                else
                    quedan.append(texto);
            }
            const PasoDeVista muchasLineasA {u'A', "", {{"x0", 0, borrados, ""}}};
            for (const auto &[como, borrado] :
                 {std::pair {"con Suprimir", PasoDeVista {u'A', "", {{"n", 0, 1, ""}}}},
                  std::pair {"con Retroceso", PasoDeVista {u'A', "", {{"t", 17, 1, ""}}}}}) {
                fila(qPrintable(QStringLiteral("A borra la línea vacía de B (%1) y 4097 líneas "
                                               "más, B lo recibe y deshace su Enter")
                                    .arg(QLatin1String(como))),
                     largo,
                     {enterB, entregaB, borrado, entregaA, muchasLineasA, entregaA, deshaceB,
                      entregaB},
                     {quedan});
            }
        }
        // A writes 65 lines in one step, B types at the start of each, and A takes its step back
        // before B's words reach it: each word stays a line of its own.
        {
            QString nuevas;
            QStringList ids;
            QList<Edicion> escritas;
            QStringList quedan {titulo, "a1 a2 a3"};
            for (int i = 1; i <= 65; ++i) {
                nuevas += QStringLiteral("\nl%1").arg(i);
                ids.append(QStringLiteral("y%1").arg(i));
                escritas.append({ids.constLast(), 0, 0, QStringLiteral("B%1 ").arg(i)});
                quedan.append(QStringLiteral("B%1 ").arg(i));
            }
            quedan.append("c1");
            fila("B escribe en 65 líneas que A deshace antes de recibirlo",
                 {t, "a=a1 a2 a3", "c=c1"},
                 {{u'A', "", {{"a", 8, 0, nuevas, ids}}},
                  entregaA,
                  {u'B', "", escritas},
                  deshaceA,
                  entregaB,
                  entregaA},
                 {quedan});
        }
        // A's view holds an edit while nine readings of its document go by, one after each of
        // B's words merged: A's hand-back, made on the first of them, keeps every word of B.
        {
            QList<PasoDeVista> pasos {{u'A', "anotar", {{"l", 0, 0, "A1 "}}}};
            QString final = QStringLiteral("A1 uno dos tres");
            for (int k = 1; k <= 8; ++k) {
                const QString palabra = QStringLiteral(" B%1").arg(k);
                pasos.append({u'B', "", {{"l", final.size() - 3, 0, palabra}}});
                pasos.append(entregaB);
                pasos.append({u'A', "leer"});
                final += palabra;
            }
            pasos.append({u'A', "devolver"});
            pasos.append(entregaA);
            fila("A devuelve una edición hecha sobre la primera de nueve lecturas",
                 {t, "l=uno dos tres"}, pasos, {{titulo, final}});
        }
        // The same with a line of B's before the last one each time (so each reading has one line
        // more) and A's edit in the last line.
        {
            QList<PasoDeVista> pasos {{u'A', "anotar", {{"z", 0, 0, "A1 "}}}};
            QStringList quedan {titulo, "uno dos tres"};
            for (int k = 1; k <= 8; ++k) {
                const QString id = QStringLiteral("b%1").arg(k);
                const QString tras
                    = k == 1 ? QStringLiteral("l") : QStringLiteral("b%1").arg(k - 1);
                pasos.append(
                    {u'B', "", {{tras, k == 1 ? 12 : 2, 0, QStringLiteral("\nB%1").arg(k), {id}}}});
                pasos.append(entregaB);
                pasos.append({u'A', "leer"});
                quedan.append(QStringLiteral("B%1").arg(k));
            }
            pasos.append({u'A', "devolver"});
            pasos.append(entregaA);
            fila("A devuelve una edición hecha sobre la primera de nueve lecturas, cada una con "
                 "una línea más",
                 {t, "l=uno dos tres", "z=fin"}, pasos, {quedan + QStringList {"A1 fin"}});
        }
        // A presses Enter before "tres" and B before "seis"; B's Enter merges into A's document
        // before A's view hands its Enter back (a retry after a failed hand-back): the lines A
        // hands are older than its document. Then each types at the start of its new line.
        const QStringList larga {t, "l=uno dos tres cuatro cinco seis siete"};
        fila("A devuelve su Enter después de fusionar el Enter de B", larga,
             {{u'A', "anotar", {{"l", 8, 0, "\n", {"na"}}}},
              {u'B', "", {{"l", 26, 0, "\n", {"nb"}}}},
              entregaB,
              {u'A', "devolver"},
              {u'A', "", {{"na", 0, 0, "A7 nueva "}}},
              {u'B', "", {{"nb", 0, 0, "B7 nueva "}}},
              entregaA,
              entregaB},
             {{titulo, "uno dos ", "A7 nueva tres cuatro cinco ", "B7 nueva seis siete"}});
        fila("A devuelve lo escrito al final de una línea que el Enter de B partió", larga,
             {{u'A', "anotar", {{"l", 36, 0, " ocho"}}},
              {u'B', "", {{"l", 26, 0, "\n", {"nb"}}}},
              entregaB,
              {u'A', "devolver"},
              entregaA},
             {{titulo, "uno dos tres cuatro cinco ", "seis siete ocho"}});
    }

    void historiasConEdicionesTomanSoloLoPropio()
    {
        QFETCH(QStringList, inicio);
        QFETCH(QList<PasoDeVista>, pasos);
        QFETCH(QList<QStringList>, posibles);
        QFETCH(bool, aMenor);
        DosConVista dos(nucleo().semilla(listaDePaso(inicio), "[]"), aMenor);
        QVERIFY(dos.abiertos());
        for (const PasoDeVista &paso : std::as_const(pasos))
            dos.dar(paso);
        dos.entregarTodo();

        const QString desacuerdo = dos.desacuerdo();
        QVERIFY2(desacuerdo.isEmpty(), qPrintable(desacuerdo));
        const QStringList leido = textos(dos.documento(u'A'));
        QVERIFY2(posibles.contains(leido),
                 qPrintable(QStringLiteral("se lee «%1»; se esperaba %2")
                                .arg(leido.join(u'|'), leidas(posibles))));
    }

    // Three writers: A writes 65 lines in one step, B types at the start of the odd ones and C at
    // the start of the even ones, and A takes its step back before their words reach it. Whatever
    // order the updates then come in, each word stays a line of its own for all three, and the
    // state opened afresh reads the same.
    void tresEscritoresEnLineasQueUnoDeshace_data()
    {
        QTest::addColumn<bool>("primeroB");
        QTest::newRow("A recibe primero lo de B") << true;
        QTest::newRow("A recibe primero lo de C") << false;
    }

    void tresEscritoresEnLineasQueUnoDeshace()
    {
        QFETCH(bool, primeroB);
        const QJsonArray inicio {linea("t", "INT. CASA - NOCHE"), linea("a", "a1 a2 a3"),
                                 linea("c", "c1")};
        const QString estado = nucleo().semilla(compacto(inicio), "[]");
        const QList<int> docs {nucleo().abrir(estado, QStringList()),
                               nucleo().abrir(estado, QStringList()),
                               nucleo().abrir(estado, QStringList())};
        const auto cerrar = qScopeGuard([&docs] {
            for (const int d : docs)
                nucleo().cerrar(d);
        });
        // What each writer has yet to merge, in the order it comes.
        QList<QStringList> bandejas(3);
        const auto enviar = [&bandejas](int de, const QString &u) {
            for (int j = 0; j < 3; ++j)
                if (j != de)
                    bandejas[j].append(u);
        };
        const auto aplicar = [&](int j, const QString &u) {
            nucleo().aplicar(docs.at(j), u);
            if (const auto propia = nucleo().propiasPendientes(docs.at(j)))
                enviar(j, *propia);
        };
        const auto recibir = [&](int j) {
            while (!bandejas.at(j).isEmpty())
                aplicar(j, bandejas[j].takeFirst());
        };
        QJsonArray conNuevas {inicio.at(0), inicio.at(1)};
        for (int i = 1; i <= 65; ++i)
            conNuevas.append(
                linea(qPrintable(QStringLiteral("y%1").arg(i)), QStringLiteral("l%1").arg(i)));
        conNuevas.append(inicio.at(2));
        const auto escritas = nucleo().editar(docs.at(0), compacto(conNuevas));
        QVERIFY(escritas);
        enviar(0, *escritas);
        recibir(1);
        recibir(2);
        QStringList esperados {"INT. CASA - NOCHE", "a1 a2 a3"};
        // B's and C's words, which reach A after its undo.
        QStringList palabras;
        for (int quien : {1, 2}) {
            QJsonArray lista = elementos(docs.at(quien));
            for (int i = 1; i <= 65; ++i) {
                if ((i % 2 == 1) != (quien == 1))
                    continue;
                QJsonObject e = lista.at(i + 1).toObject();
                e.insert("texto",
                         QStringLiteral("%1%2 %3")
                             .arg(quien == 1 ? u'B' : u'C')
                             .arg(i)
                             .arg(e.value("texto").toString()));
                lista.replace(i + 1, e);
            }
            const auto u = nucleo().editar(docs.at(quien), compacto(lista));
            QVERIFY(u);
            palabras.append(*u);
            bandejas[3 - quien].append(*u);
        }
        for (int i = 1; i <= 65; ++i)
            esperados.append(QStringLiteral("%1%2 ").arg(i % 2 == 1 ? u'B' : u'C').arg(i));
        esperados.append("c1");
        const auto deshecho = nucleo().deshacer(docs.at(0));
        QVERIFY(deshecho);
        enviar(0, *deshecho);
        recibir(0);
        aplicar(0, palabras.at(primeroB ? 0 : 1));
        aplicar(0, palabras.at(primeroB ? 1 : 0));
        while (!bandejas.at(0).isEmpty() || !bandejas.at(1).isEmpty()
               || !bandejas.at(2).isEmpty()) {
            for (int j = 0; j < 3; ++j)
                recibir(j);
        }
        for (const int d : docs) {
            QCOMPARE(textos(d), esperados);
            QCOMPARE(nucleo().contenido(d), nucleo().contenido(docs.at(0)));
            const int otra = nucleo().abrir(nucleo().estado(d), QStringList());
            const QByteArray leido = nucleo().contenido(otra);
            nucleo().cerrar(otra);
            QCOMPARE(leido, nucleo().contenido(docs.at(0)));
        }
    }

    // A selects from before "beta" to after "Segunda " (across the break) and replaces it, while
    // B types a word at the upper line's end, the lower line's start or inside the selection.
    // Whether B's word is merged into A's document between the two halves of A's typing (A
    // hands back the first half first and its view then shows the merge, as the session does)
    // or after A's hand-back, and whether A hands its edits or (as a caller that does not know
    // them) its lines alone, each edit names the version it was made on: B's word stays once,
    // A's replaced words go, and everybody reads alike.
    void unaEdicionVaEnLoQueSuVistaMostraba_data()
    {
        QTest::addColumn<Edicion>("deB");
        QTest::addColumn<QList<Edicion>>("deA");
        QTest::addColumn<QStringList>("puestas");
        QTest::addColumn<QString>("cuando");
        QTest::addColumn<bool>("conRegistro");
        QTest::addColumn<bool>("aMenor");
        const QList<std::pair<const char *, Edicion>> deB {
            {"B al final de la de arriba", {"p", 17, 0, " beto"}},
            {"B al principio de la de abajo", {"s", 0, 0, "beto "}},
            {"B dentro de la selección", {"s", 7, 0, " beto"}},
        };
        QList<Edicion> tecleo {{"p", 13, 13, "n"}};
        const QString resto = QStringLiteral("ueva ana ");
        for (qsizetype i = 0; i < resto.size(); ++i)
            tecleo.append({"p", 14 + i, 0, resto.mid(i, 1)});
        const QList<std::tuple<const char *, QList<Edicion>, QStringList>> deA {
            {"A escribe sobre la selección", tecleo, {"nueva", "ana"}},
            {"A pega dos renglones sobre ella",
             {{"p", 13, 13, "pegado uno\npegado dos ", {"q"}}, {"q", 11, 0, "y tres "}},
             {"pegado uno", "pegado dos", "y tres"}},
            {"A la borra con Supr y escribe", {{"p", 13, 13, ""}, {"p", 13, 0, "otra "}}, {"otra"}},
        };
        for (const auto &[nombreB, edicionB] : deB) {
            for (const auto &[nombreA, edicionesA, puestas] : deA) {
                for (const char *cuando : {"durante", "después"}) {
                    for (const bool conRegistro : {true, false}) {
                        for (const bool aMenor : {true, false}) {
                            QTest::addRow("%s, %s, B llega %s, %s, %s", nombreA, nombreB, cuando,
                                          conRegistro ? "con ediciones" : "sólo renglones",
                                          aMenor ? "A menor" : "B menor")
                                << edicionB << edicionesA << puestas << QString::fromUtf8(cuando)
                                << conRegistro << aMenor;
                        }
                    }
                }
            }
        }
    }

    void unaEdicionVaEnLoQueSuVistaMostraba()
    {
        QFETCH(Edicion, deB);
        QFETCH(QList<Edicion>, deA);
        QFETCH(QStringList, puestas);
        QFETCH(QString, cuando);
        QFETCH(bool, conRegistro);
        QFETCH(bool, aMenor);
        const QStringList inicio {"t=INT. CASA - NOCHE", "p=Primera alfa beta",
                                  "s=Segunda gama delta epsilon", "u=Tercera fin"};
        const auto par = dosEnOrden(nucleo().semilla(listaDePaso(inicio), "[]"), aMenor);
        QVERIFY(par);
        const auto [a, b] = *par;
        QStringList deAParaB;
        QStringList deBParaA;
        const auto anotar = [](QStringList &lista, const std::optional<QString> &u) {
            if (u)
                lista.append(*u);
        };
        // As the session hands back: the version the view showed named, its edits or its lines
        // alone.
        const auto devolver = [conRegistro](int documento, LineasDeVista &vista, qint64 version) {
            const std::optional<QString> u
                = nucleo().editar(documento, vista.registros(), {},
                                  conRegistro ? vista.ediciones() : QByteArray(), version);
            vista.devuelta();
            return u;
        };
        // As the session merges: what the merge made of its own goes out, and the content is read.
        const auto fusionar = [](int documento, const QStringList &llegadas, QStringList &salen) {
            for (const QString &u : llegadas) {
                nucleo().aplicar(documento, u);
                if (const std::optional<QString> propia = nucleo().propiasPendientes(documento))
                    salen.append(*propia);
            }
            textos(documento);
        };

        LineasDeVista vistaB(elementos(b));
        vistaB.editar(deB);
        anotar(deBParaA, devolver(b, vistaB, nucleo().version(b)));
        QVERIFY(!deBParaA.isEmpty());

        LineasDeVista vistaA(elementos(a));
        // Between the halves the view hands back at the end of a word, as after a pause.
        qsizetype mitad = deA.size();
        if (cuando == u"durante") {
            mitad = 1;
            while (!deA.at(mitad - 1).texto.isEmpty() && !deA.at(mitad - 1).texto.endsWith(u' '))
                ++mitad;
        }
        vistaA.editar(deA.mid(0, mitad));
        anotar(deAParaB, devolver(a, vistaA, nucleo().version(a)));
        if (cuando == u"durante") {
            fusionar(a, std::exchange(deBParaA, {}), deAParaB);
            // The view shows the merge; the caret stays after what A typed, so the second half
            // goes on there, past B's word when the merge put it before the caret (beside the
            // replaced text, which B was typing into while A deleted it).
            LineasDeVista mostrada(elementos(a));
            QList<Edicion> segunda = deA.mid(mitad);
            const QString &id = segunda.at(0).id;
            const QString antes = vistaA.texto(id).left(segunda.at(0).desde);
            const QString linea = mostrada.texto(id);
            const qsizetype deBeto = linea.indexOf(deB.texto);
            const qsizetype corrimiento = !linea.startsWith(antes) && deBeto >= 0
                    && deBeto < segunda.at(0).desde + deB.texto.size()
                ? deB.texto.size()
                : 0;
            QVERIFY2(linea.mid(0, segunda.at(0).desde + corrimiento).remove(deB.texto) == antes
                         || corrimiento == 0,
                     qPrintable(linea + u'|' + antes));
            for (Edicion &e : segunda) {
                if (e.id == id)
                    e.desde += corrimiento;
            }
            mostrada.editar(segunda);
            anotar(deAParaB, devolver(a, mostrada, nucleo().version(a)));
        }
        fusionar(a, std::exchange(deBParaA, {}), deAParaB);
        while (!deAParaB.isEmpty() || !deBParaA.isEmpty()) {
            fusionar(b, std::exchange(deAParaB, {}), deBParaA);
            fusionar(a, std::exchange(deBParaA, {}), deAParaB);
        }

        const QString deAhora = textos(a).join(u'|');
        QCOMPARE(textos(b).join(u'|'), deAhora);
        for (const int d : {a, b}) {
            const int otra = nucleo().abrir(nucleo().estado(d), QStringList());
            QCOMPARE(nucleo().contenido(otra), nucleo().contenido(a));
            nucleo().cerrar(otra);
        }
        const auto veces = [&deAhora](const QString &palabra) {
            return deAhora.count(palabra);
        };
        QVERIFY2(veces(QStringLiteral("beto")) == 1, qPrintable(deAhora));
        for (const char *quitada : {"beta", "Segunda"})
            QVERIFY2(veces(QString::fromLatin1(quitada)) == 0, qPrintable(deAhora));
        for (const QString &puesta : std::as_const(puestas))
            QVERIFY2(veces(puesta) == 1, qPrintable(deAhora));
        for (const char *quedan : {"Primera alfa", "gama delta epsilon", "Tercera fin"})
            QVERIFY2(veces(QString::fromLatin1(quedan)) == 1, qPrintable(deAhora));
        nucleo().cerrar(a);
        nucleo().cerrar(b);
    }

    // An edit names the version of the document it was made on, and the core takes no other:
    // one made on a text the document has left (another writer's change merged since) is refused
    // and changes nothing. What a host does with it once it has logged the fault
    // (`editarFueraDeVersion`) removes and brings back nothing: only the words the edits typed
    // go in, whole, and every word the document holds stays. B deletes a word or a line; A's
    // view, not showing it, deletes that word or another one and types "X " in its place or
    // before the last word, or presses Enter and types in the new line.
    void unaEdicionDeOtraVersionNoSeToma_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<Edicion>("deB");
        QTest::addColumn<QList<Edicion>>("deA");
        QTest::addColumn<QStringList>("quedan");
        QTest::addColumn<QString>("final");
        QTest::newRow("los dos borran la misma palabra; A escribe antes de la última")
            << "s7 s9 w13 w24" << Edicion {"l", 6, 4, ""}
            << QList<Edicion> {{"l", 6, 4, ""}, {"l", 6, 0, "X "}}
            << QStringList {"s7", "s9", "w24"} << "s7 s9 X w24";
        QTest::newRow("A borra la de antes y escribe en su lugar")
            << "s7 s9 w13 w24" << Edicion {"l", 6, 4, ""}
            << QList<Edicion> {{"l", 3, 3, ""}, {"l", 3, 0, "X "}}
            << QStringList {"s7", "s9", "w24"} << "s7 X s9 w24";
        QTest::newRow("los dos borran la palabra del medio; A escribe en su lugar")
            << "w22 ab cd" << Edicion {"l", 4, 3, ""}
            << QList<Edicion> {{"l", 4, 3, ""}, {"l", 4, 0, "X "}} << QStringList {"w22", "cd"}
            << "w22 X cd";
        QTest::newRow("B borra en otra línea: sólo entra lo escrito")
            << "w22 ab cd" << Edicion {"t", 0, 4, ""}
            << QList<Edicion> {{"l", 4, 3, ""}, {"l", 4, 0, "X "}}
            << QStringList {"w22", "ab", "cd"} << "w22 X ab cd";
        QTest::newRow("B borra una palabra; A parte la línea y escribe en la nueva")
            << "abc def gh" << Edicion {"l", 4, 4, ""}
            << QList<Edicion> {{"l", 4, 0, "\nX "}} << QStringList {"abc", "gh"}
            << "abc gh|X";
        QTest::newRow("B borra la línea de A; A escribe en ella")
            << "uno dos" << Edicion {"t", 17, 8, ""}
            << QList<Edicion> {{"l", 4, 0, "X "}} << QStringList {} << "X";
    }
    void unaEdicionDeOtraVersionNoSeToma()
    {
        QFETCH(QString, inicio);
        QFETCH(Edicion, deB);
        QFETCH(QList<Edicion>, deA);
        QFETCH(QStringList, quedan);
        QFETCH(QString, final);
        const QString estado
            = nucleo().semilla(listaDePaso({"t=INT. CASA - NOCHE", "l=" + inicio}), "[]");
        const int a = nucleo().abrir(estado, QStringList());
        const int b = nucleo().abrir(estado, QStringList());
        const auto cerrar = qScopeGuard([&] {
            nucleo().cerrar(a);
            nucleo().cerrar(b);
        });
        LineasDeVista vistaA(elementos(a));
        const qint64 vista = nucleo().version(a);
        LineasDeVista vistaB(elementos(b));
        vistaB.editar(deB);
        const std::optional<QString> deBeto = editarConEdiciones(b, vistaB, nucleo().version(b));
        QVERIFY(deBeto);
        nucleo().aplicar(a, *deBeto);
        QVERIFY(nucleo().version(a) > vista);
        const QStringList fusionados = textos(a);

        vistaA.editar(deA);
        // Past the host's own check, which stops a test program at once.
        const QList<NucleoColaboracion::Argumento> argumentos {std::int64_t(a), vistaA.registros(),
                                                               QString(), vistaA.ediciones(),
                                                               QString::number(vista)};
        try {
            nucleo().llamar("editar", argumentos);
            QFAIL("el núcleo tomó una edición de otra versión");
        } catch (const ErrorJS &error) {
            QVERIFY2(error.mensaje().startsWith(
                         QStringLiteral("Error: La edición se hizo sobre otra versión del guion")),
                     qPrintable(error.mensaje()));
        }
        QCOMPARE(textos(a), fusionados);

        nucleo().llamar("editarFueraDeVersion",
                        {std::int64_t(a), vistaA.registros(), vistaA.ediciones()});
        const QString linea = textos(a).mid(1).join(u'|');
        QCOMPARE(linea, final);
        const QStringList palabras = linea.split(QRegularExpression(QStringLiteral("[ |]")),
                                                 Qt::SkipEmptyParts);
        for (const QString &palabra : std::as_const(quedan))
            QCOMPARE(palabras.count(palabra), 1);
        QCOMPARE(palabras.count(QStringLiteral("X")), 1);
    }

    // After an undo or a redo the core says where its change is, and the editor puts the caret
    // there instead of guessing it from the texts: at the end of the text the step brought back,
    // or where it took text away; nothing when the step changed no text. A writer types, pauses
    // (a hand-back), types again, presses Left (the caret moves, nothing reaches the core) and
    // Ctrl+Z (or Ctrl+Z and Ctrl+Shift+Z), then types "X" where the core said: `texto` is the
    // line then.
    void elLugarDelDeshacerEsElDeSuCambio_data()
    {
        QTest::addColumn<QStringList>("inicio");
        QTest::addColumn<QList<PasoDeVista>>("pasos");
        QTest::addColumn<QJsonValue>("lugar");
        QTest::addColumn<QString>("texto");
        const QString t = QStringLiteral("t=INT. CASA - NOCHE");
        const auto lugar = [](const char *id, int desde) {
            return QJsonValue(QJsonObject {{"id", id}, {"desde", desde}});
        };
        const PasoDeVista deshace {u'A', "deshacer"};
        QTest::newRow("«Saludo36.», « Adios.», Izquierda y deshacer")
            << QStringList {t, "l="}
            << QList<PasoDeVista> {{u'A', "", {{"l", 0, 0, "Saludo36."}}},
                                   {u'A', "", {{"l", 9, 0, " Adios."}}},
                                   deshace}
            << lugar("l", 9) << "Saludo36.X";
        QTest::newRow("«Hola37 amigo», « mio», Izquierda y deshacer")
            << QStringList {t, "l="}
            << QList<PasoDeVista> {{u'A', "", {{"l", 0, 0, "Hola37 amigo"}}},
                                   {u'A', "", {{"l", 12, 0, " mio"}}},
                                   deshace}
            << lugar("l", 12) << "Hola37 amigoX";
        QTest::newRow("«Saludo36.», « Adios.», Izquierda, deshacer y rehacer")
            << QStringList {t, "l="}
            << QList<PasoDeVista> {{u'A', "", {{"l", 0, 0, "Saludo36."}}},
                                   {u'A', "", {{"l", 9, 0, " Adios."}}},
                                   deshace,
                                   {u'A', "rehacer"}}
            << lugar("l", 16) << "Saludo36. Adios.X";
        QTest::newRow("deshacer un borrado")
            << QStringList {t, "l=uno dos tres"}
            << QList<PasoDeVista> {{u'A', "", {{"l", 4, 4, ""}}}, deshace} << lugar("l", 8)
            << "uno dos Xtres";
        // The other writer's words typed before A's in the same line count in the place.
        QTest::newRow("deshacer tras lo que el otro escribió delante")
            << QStringList {t, "l="}
            << QList<PasoDeVista> {{u'A', "", {{"l", 0, 0, "Saludo36."}}}, {u'A', "entregar"},
                                   {u'B', "", {{"l", 0, 0, "Oye "}}},      {u'B', "entregar"},
                                   {u'A', "", {{"l", 13, 0, " Adios."}}},  deshace}
            << lugar("l", 13) << "Oye Saludo36.X";
        QTest::newRow("deshacer un Enter")
            << QStringList {t, "l=uno dos"}
            << QList<PasoDeVista> {{u'A', "", {{"l", 4, 0, "\n", {"n"}}}}, deshace} << lugar("l", 4)
            << "uno Xdos";
        QTest::newRow("deshacer un cambio de tipo")
            << QStringList {t, "l=uno dos"} << QList<PasoDeVista> {{u'A', "tipo", {}, "l"}, deshace}
            << QJsonValue(QJsonValue::Null) << QString();
    }

    void elLugarDelDeshacerEsElDeSuCambio()
    {
        QFETCH(QStringList, inicio);
        QFETCH(QList<PasoDeVista>, pasos);
        QFETCH(QJsonValue, lugar);
        QFETCH(QString, texto);
        DosConVista dos(nucleo().semilla(listaDePaso(inicio), "[]"), true);
        QVERIFY(dos.abiertos());
        for (const PasoDeVista &paso : std::as_const(pasos))
            dos.dar(paso);
        QJsonValue dicho;
        try {
            dicho = lugarHistorial(dos.documento(u'A'));
        } catch (const ErrorJS &error) {
            QFAIL(qPrintable(error.mensaje()));
        }
        QCOMPARE(QJsonDocument(QJsonArray {dicho}).toJson(QJsonDocument::Compact),
                 QJsonDocument(QJsonArray {lugar}).toJson(QJsonDocument::Compact));
        if (lugar.isNull())
            return;
        const QString id = lugar["id"].toString();
        dos.dar({u'A', "", {{id, lugar["desde"].toInteger(), 0, "X"}}});
        QCOMPARE(dos.vista(u'A').texto(id), texto);
        QCOMPARE(textos(dos.documento(u'A')), dos.vista(u'A').textos());
    }

    // One writer splits a 10,000-character paragraph and joins it back 500 times; the other
    // merges every update as it comes and types at the paragraph's end now and then. Both read
    // the same, every word once, and the state reopens as it reads.
    void parrafoLargoPartidoYUnidoQuinientasVeces()
    {
        QString parrafo;
        for (int k = 0; parrafo.size() < 10000; ++k)
            parrafo += QStringLiteral("palabra%1 ").arg(k);
        const QString t = QStringLiteral("t=INT. CASA - NOCHE");
        const QString estado = nucleo().semilla(listaDePaso({t, "l=" + parrafo}), "[]");
        const int a = nucleo().abrir(estado, QStringList());
        const int b = nucleo().abrir(estado, QStringList());
        QString final = parrafo;
        for (int vez = 0; vez < 500; ++vez) {
            const qsizetype corte = parrafo.indexOf(u' ', (vez * 7919) % (parrafo.size() - 20)) + 1;
            const auto partida = nucleo().editar(
                a, listaDePaso({t, "l=" + final.left(corte), "n=" + final.mid(corte)}),
                zona("l", corte, corte, final.size() - corte));
            QVERIFY(partida);
            nucleo().aplicar(b, *partida);
            const auto unida = nucleo().editar(a, listaDePaso({t, "l=" + final}),
                                               zona("l", corte, final.size(), 0));
            QVERIFY(unida);
            nucleo().aplicar(b, *unida);
            if (vez % 50 == 0) {
                const QString agregado = QStringLiteral("fin%1 ").arg(vez);
                const auto escrita
                    = nucleo().editar(b, listaDePaso({t, "l=" + final + agregado}),
                                      zona("l", final.size(), final.size() + agregado.size(), 0));
                QVERIFY(escrita);
                nucleo().aplicar(a, *escrita);
                final += agregado;
            }
        }
        QCOMPARE(textos(a), QStringList({"INT. CASA - NOCHE", final}));
        QCOMPARE(nucleo().contenido(b), nucleo().contenido(a));
        const int otra = nucleo().abrir(nucleo().estado(b), QStringList());
        QCOMPARE(nucleo().contenido(otra), nucleo().contenido(a));
        for (int d : {a, b, otra})
            nucleo().cerrar(d);
    }

    // One writer deletes words of a line (or cuts them and pastes them into another line) while
    // the other presses Enter before them, or joins their line to the one above: the move copies
    // the words the first writer deleted. What a writer deleted stays deleted, and a word moved
    // once shows once, whichever order the writers merge the two changes in, and in a document
    // opened from both. `esperados`: the lines under the heading.
    void borradoMientrasOtroLoMueveNoVuelve_data()
    {
        QTest::addColumn<QJsonArray>("primero");
        QTest::addColumn<QJsonArray>("segundo");
        QTest::addColumn<QStringList>("esperados");
        const QJsonObject t = linea("t", "INT. CASA - NOCHE");
        const QJsonObject w = linea("w", "uno dos ");
        const QJsonObject partida = linea("x", "tres ");
        QTest::newRow("borrar una palabra mientras el otro pulsa Enter delante")
            << QJsonArray {t, w, partida} << QJsonArray {t, w, partida, linea("n", "cuatro ")}
            << QStringList {"uno dos ", "tres ", ""};
        QTest::newRow(
            "cortar una palabra y pegarla en otra línea mientras el otro pulsa Enter delante")
            << QJsonArray {t, linea("w", "uno dos cuatro "), partida}
            << QJsonArray {t, w, partida, linea("n", "cuatro ")}
            << QStringList {"uno dos cuatro ", "tres ", ""};
        QTest::newRow("borrar una palabra mientras el otro une su línea a la de arriba")
            << QJsonArray {t, w, partida} << QJsonArray {t, linea("w", "uno dos tres cuatro ")}
            << QStringList {"uno dos tres "};
        QTest::newRow("cortar una palabra y pegarla en otra línea mientras el otro une la suya")
            << QJsonArray {t, linea("w", "cuatro uno dos "), partida}
            << QJsonArray {t, linea("w", "uno dos tres cuatro ")}
            << QStringList {"cuatro uno dos tres "};
    }

    void borradoMientrasOtroLoMueveNoVuelve()
    {
        QFETCH(QJsonArray, primero);
        QFETCH(QJsonArray, segundo);
        QFETCH(QStringList, esperados);
        const QString estado
            = nucleo().semilla(compacto({linea("t", "INT. CASA - NOCHE"), linea("w", "uno dos "),
                                         linea("x", "tres cuatro ")}),
                               "[]");
        const int a = nucleo().abrir(estado, QStringList());
        const int b = nucleo().abrir(estado, QStringList());
        const auto deA = nucleo().editar(a, compacto(primero));
        const auto deB = nucleo().editar(b, compacto(segundo));
        QVERIFY(deA && deB);
        // Two more writers get both changes, one each way; every writer sends what it deletes.
        const int c = nucleo().abrir(estado, QStringList {*deA});
        const int d = nucleo().abrir(estado, QStringList {*deB});
        QStringList propias;
        const auto aplicar = [&propias](int documento, const QString &actualizacion) {
            nucleo().aplicar(documento, actualizacion);
            if (const auto propia = nucleo().propiasPendientes(documento))
                propias.append(*propia);
        };
        aplicar(a, *deB);
        aplicar(b, *deA);
        aplicar(c, *deB);
        aplicar(d, *deA);
        for (int k = 0; k < propias.size(); ++k) {
            for (int documento : {a, b, c, d})
                aplicar(documento, propias.at(k));
        }
        QCOMPARE(textos(a).mid(1), esperados);
        for (int documento : {b, c, d})
            QCOMPARE(nucleo().contenido(documento), nucleo().contenido(a));
        // Opened from the first state and both changes, either way round: the same lines.
        for (const QStringList &lista : {QStringList {*deA, *deB}, QStringList {*deB, *deA}}) {
            const int abierto = nucleo().abrir(estado, lista);
            QCOMPARE(textos(abierto).mid(1), esperados);
            nucleo().cerrar(abierto);
        }
        for (int documento : {a, b, c, d})
            nucleo().cerrar(documento);
    }

    // Two writers press Enter in one line at once, Ana before "tres" and Beto before "seis", and
    // each types at the start of the line its Enter made: after the exchange (`modo`: both Enters
    // first and typing after them, Enter and typing in one hand-back, or Ana typing once Beto's
    // Enter arrived while Beto types before Ana's arrives). yjs places lines inserted at one place
    // at once by the writers' numbers, so the rows run with Ana's number the smaller and the
    // larger. Whatever the numbers, every writer reads the lines in the order of the text, each
    // writer's words at the start of its own line, and its state opened afresh reads the same.
    void enterDeDosEnUnaLineaSigueElTexto_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("anaMenor");
        for (const char *modo :
             {"Enter de ambos y luego escribir", "Enter y escritura en una entrega",
              "escribir tras llegar el Enter del otro"}) {
            QTest::addRow("%s, Ana con el número menor", modo) << QString::fromUtf8(modo) << true;
            QTest::addRow("%s, Beto con el número menor", modo) << QString::fromUtf8(modo) << false;
        }
    }

    void enterDeDosEnUnaLineaSigueElTexto()
    {
        QFETCH(QString, modo);
        QFETCH(bool, anaMenor);
        const QJsonObject titulo = linea("t", "INT. CASA - NOCHE");
        const QString estado = nucleo().semilla(
            compacto({titulo, linea("l", "Enter3 uno dos tres cuatro cinco seis siete ocho.")}),
            "[]");
        const bool enUnaEntrega = modo == "Enter y escritura en una entrega";
        const QString deAna = QStringLiteral("Ana3 nueva ");
        const QString deBeto = QStringLiteral("Beto3 nueva ");
        const QJsonArray enterAna {
            titulo, linea("l", "Enter3 uno dos "),
            linea("na", (enUnaEntrega ? deAna : QString()) + "tres cuatro cinco seis siete ocho.")};
        const QJsonArray enterBeto {
            titulo, linea("l", "Enter3 uno dos tres cuatro cinco "),
            linea("nb", (enUnaEntrega ? deBeto : QString()) + "seis siete ocho.")};
        int a = -1;
        int b = -1;
        QString enterDeA;
        QString enterDeB;
        QVERIFY(
            dosEscritoresEnOrden(estado, enterAna, enterBeto, anaMenor, a, b, enterDeA, enterDeB));
        const int c = nucleo().abrir(estado, QStringList());
        QStringList todas {enterDeA, enterDeB};
        const std::function<void(int, const QString &)> aplicar
            = [&](int documento, const QString &u) {
                  nucleo().aplicar(documento, u);
                  if (const auto propia = nucleo().propiasPendientes(documento)) {
                      todas.append(*propia);
                      aplicar(documento == a ? b : a, *propia);
                  }
              };
        const auto escribir = [&](int documento, const QString &id, const QString &palabras) {
            const std::optional<QString> u
                = nucleo().editar(documento, conPalabrasAlPrincipio(documento, id, palabras));
            if (u)
                todas.append(*u);
            return u.value_or(QString());
        };
        if (modo == "escribir tras llegar el Enter del otro") {
            aplicar(a, enterDeB);
            const QString escritoA = escribir(a, "na", deAna);
            const QString escritoB = escribir(b, "nb", deBeto);
            aplicar(b, enterDeA);
            aplicar(b, escritoA);
            aplicar(a, escritoB);
        } else {
            aplicar(a, enterDeB);
            aplicar(b, enterDeA);
            if (!enUnaEntrega) {
                const QString escritoA = escribir(a, "na", deAna);
                const QString escritoB = escribir(b, "nb", deBeto);
                aplicar(a, escritoB);
                aplicar(b, escritoA);
            }
        }
        // The third writer gets every update backwards.
        for (qsizetype i = todas.size() - 1; i >= 0; --i)
            nucleo().aplicar(c, todas.at(i));

        const QStringList esperados {"INT. CASA - NOCHE", "Enter3 uno dos ",
                                     "Ana3 nueva tres cuatro cinco ",
                                     "Beto3 nueva seis siete ocho."};
        for (int d : {a, b, c}) {
            QCOMPARE(textos(d), esperados);
            QStringList ids;
            for (const QJsonValue &e : elementos(d))
                ids.append(e.toObject().value("id").toString());
            QCOMPARE(ids, QStringList({"t", "l", "na", "nb"}));
            const int otra = nucleo().abrir(nucleo().estado(d), QStringList());
            QCOMPARE(nucleo().contenido(otra), nucleo().contenido(d));
            nucleo().cerrar(otra);
        }
        for (int d : {a, b, c})
            nucleo().cerrar(d);
    }

    // Two writers split one line at once in other ways: both take its head into a new line above
    // it (at different places), or one splits it while the other presses Enter at its end and
    // types a new line. With either writer's number the smaller, every writer reads the lines in
    // the order of the text.
    void lineasPartidasALaVezSiguenElTexto_data()
    {
        QTest::addColumn<QJsonArray>("primero");
        QTest::addColumn<QJsonArray>("segundo");
        QTest::addColumn<QStringList>("esperados");
        QTest::addColumn<bool>("primeroMenor");
        const QJsonObject t = linea("t", "INT. CASA - NOCHE");
        for (const bool menor : {true, false}) {
            const char *quien
                = menor ? "el primero con el número menor" : "el segundo con el número menor";
            QTest::addRow("la cabeza a una línea nueva, %s", quien)
                << QJsonArray {t, linea("n1", "s1 "), linea("l", "s2 s3 s4 ")}
                << QJsonArray {t, linea("n2", "s1 s2 s3 "), linea("l", "s4 ")}
                << QStringList {"INT. CASA - NOCHE", "s1 ", "s2 s3 ", "s4 "} << menor;
            QTest::addRow("Enter dentro y al final, %s", quien)
                << QJsonArray {t, linea("l", "s1 s2 "), linea("n1", "s3 s4 ")}
                << QJsonArray {t, linea("l", "s1 s2 s3 s4 "), linea("n2", "nuevo ")}
                << QStringList {"INT. CASA - NOCHE", "s1 s2 ", "s3 s4 ", "nuevo "} << menor;
        }
    }

    void lineasPartidasALaVezSiguenElTexto()
    {
        QFETCH(QJsonArray, primero);
        QFETCH(QJsonArray, segundo);
        QFETCH(QStringList, esperados);
        QFETCH(bool, primeroMenor);
        const QString estado = nucleo().semilla(
            compacto({linea("t", "INT. CASA - NOCHE"), linea("l", "s1 s2 s3 s4 ")}), "[]");
        int a = -1;
        int b = -1;
        QString deA;
        QString deB;
        QVERIFY(dosEscritoresEnOrden(estado, primero, segundo, primeroMenor, a, b, deA, deB));
        nucleo().aplicar(a, deB);
        nucleo().aplicar(b, deA);
        // What each merge made of its own reaches the other writer.
        const std::optional<QString> propiaDeA = nucleo().propiasPendientes(a);
        const std::optional<QString> propiaDeB = nucleo().propiasPendientes(b);
        if (propiaDeA)
            nucleo().aplicar(b, *propiaDeA);
        if (propiaDeB)
            nucleo().aplicar(a, *propiaDeB);
        // A third writer opens the state with both updates still to merge.
        const int c = nucleo().abrir(estado, QStringList {deB, deA});
        for (int d : {a, b, c}) {
            QCOMPARE(textos(d), esperados);
            nucleo().cerrar(d);
        }
    }

    // A document written before this build (a 30-line script after 280 Enter-and-join edits, its
    // move record in single entries and a batch, 142 lines that left the script kept as maps
    // and noted as gone, one of them holding a word another writer typed before it learned of
    // the join, which comes in an update of the service's log) opens and reads as that build
    // read it, from its state alone and with the update.
    void documentoConHistoriaAnteriorSeLeeIgual()
    {
        const QString estado = QString::fromLatin1(leerDatos("historia.estado").trimmed());
        const QJsonArray actualizaciones
            = QJsonDocument::fromJson(leerDatos("historia-actualizaciones.json")).array();
        const QJsonObject esperado
            = QJsonDocument::fromJson(leerDatos("historia-contenido.json")).object();
        QStringList lista;
        for (const QJsonValue &actualizacion : actualizaciones)
            lista.append(actualizacion.toString());
        for (const bool conActualizaciones : {false, true}) {
            const int d = nucleo().abrir(estado, conActualizaciones ? lista : QStringList());
            QCOMPARE(
                contenido(d),
                esperado.value(conActualizaciones ? "conActualizaciones" : "estado").toObject());
            const int otra = nucleo().abrir(nucleo().estado(d), QStringList());
            QCOMPARE(nucleo().contenido(otra), nucleo().contenido(d));
            nucleo().cerrar(otra);
            nucleo().cerrar(d);
        }
    }

    // One writer takes a line out of the script (joins it up, deletes it, undoes the Enter that
    // made it) while or after the other writes in it: nothing the other typed is lost and no word
    // doubles. `modo`: "a la vez" (both edit at once), "deshacer" (the first edits, the second
    // edits having it, then the first undoes), "a la vez y deshacer" (at once, then the first
    // undoes). `esperados`: the lines under the heading, when the outcome does not depend on the
    // writers' ids; every word of the texts given is there once either way, but for `borradas`,
    // which a writer deleted and nobody kept.
    void renglonQuitadoConservaLoQueOtroEscribio_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QJsonArray>("primero");
        QTest::addColumn<QJsonArray>("segundo");
        QTest::addColumn<QStringList>("esperados");
        QTest::addColumn<QStringList>("borradas");
        const QJsonObject t = linea("t", "INT. CASA - NOCHE");
        const QJsonObject w = linea("w", "uno dos ");
        const QJsonObject x = linea("x", "tres cuatro ");
        const QJsonObject y = linea("y", "cinco seis ");
        QTest::newRow("escribir al final de X mientras el otro la une a W")
            << "a la vez" << QJsonArray {t, w, linea("x", "tres cuatro NUEVO "), y}
            << QJsonArray {t, linea("w", "uno dos tres cuatro "), y}
            << QStringList {"uno dos tres cuatro NUEVO ", "cinco seis "} << QStringList();
        QTest::newRow("dos uniones a la vez")
            << "a la vez" << QJsonArray {t, w, linea("x", "tres cuatro cinco seis ")}
            << QJsonArray {t, linea("w", "uno dos tres cuatro "), y}
            << QStringList {"uno dos tres cuatro cinco seis "} << QStringList();
        QTest::newRow("unir Y mientras el otro escribe en Y")
            << "a la vez" << QJsonArray {t, w, linea("x", "tres cuatro cinco seis ")}
            << QJsonArray {t, w, x, linea("y", "cinco SIETE seis ")}
            << QStringList {"uno dos ", "tres cuatro cinco SIETE seis "} << QStringList();
        QTest::newRow("borrar X mientras el otro escribe en ella")
            << "a la vez" << QJsonArray {t, w, y}
            << QJsonArray {t, w, linea("x", "tres OCHO cuatro "), y}
            << QStringList {"uno dos ", "OCHO cinco seis "} << QStringList {"tres", "cuatro"};
        QTest::newRow("borrar X mientras el otro escribe al final de ella")
            << "a la vez" << QJsonArray {t, w, y}
            << QJsonArray {t, w, linea("x", "tres cuatro NUEVO "), y}
            << QStringList {"uno dos ", "NUEVO cinco seis "} << QStringList {"tres", "cuatro"};
        QTest::newRow("deshacer el Enter tras lo escrito en la línea nueva")
            << "deshacer" << QJsonArray {t, w, linea("x", "tres "), linea("n", "cuatro "), y}
            << QJsonArray {t, w, linea("x", "tres "), linea("n", "cuatro BETO "), y}
            << QStringList {"uno dos ", "tres cuatro BETO ", "cinco seis "} << QStringList();
        QTest::newRow("Enter de ambos en un sitio y deshacer")
            << "a la vez y deshacer"
            << QJsonArray {t, w, linea("x", "tres "), linea("n1", "cuatro "), y}
            << QJsonArray {t, w, linea("x", "tres "), linea("n2", "cuatro "), y} << QStringList()
            << QStringList();
        // One hand-back types a word before the part the line keeps and presses Enter; the other
        // writer presses Enter at the line's start.
        QTest::newRow("palabra y Enter en una entrega junto al Enter del otro")
            << "a la vez" << QJsonArray {t, w, linea("x", "NUEVO tres "), linea("n1", "cuatro "), y}
            << QJsonArray {t, w, linea("x", ""), linea("n2", "tres cuatro "), y} << QStringList()
            << QStringList();
    }

    void renglonQuitadoConservaLoQueOtroEscribio()
    {
        QFETCH(QString, modo);
        QFETCH(QJsonArray, primero);
        QFETCH(QJsonArray, segundo);
        QFETCH(QStringList, esperados);
        QFETCH(QStringList, borradas);
        const QJsonArray inicio {linea("t", "INT. CASA - NOCHE"), linea("w", "uno dos "),
                                 linea("x", "tres cuatro "), linea("y", "cinco seis ")};
        const QString estado = nucleo().semilla(compacto(inicio), "[]");
        const int a = nucleo().abrir(estado, QStringList());
        const int b = nucleo().abrir(estado, QStringList());
        const int c = nucleo().abrir(estado, QStringList());
        // Every update made, and the third writer's share, which it gets late, backwards and twice.
        QStringList todas;
        QStringList tercero;
        const std::function<void(int, const QString &)> aplicar
            = [&](int documento, const QString &u) {
                  nucleo().aplicar(documento, u);
                  if (const auto propia = nucleo().propiasPendientes(documento)) {
                      todas.append(*propia);
                      for (int d : {a, b})
                          if (d != documento)
                              aplicar(d, *propia);
                      tercero.append(*propia);
                  }
              };
        const auto deA = nucleo().editar(a, compacto(primero));
        QVERIFY(deA);
        todas.append(*deA);
        tercero.append(*deA);
        if (modo == "deshacer")
            aplicar(b, *deA);
        const auto deB = nucleo().editar(b, compacto(segundo));
        QVERIFY(deB);
        todas.append(*deB);
        tercero.append(*deB);
        if (modo != "deshacer")
            aplicar(b, *deA);
        aplicar(a, *deB);
        if (modo.endsWith("deshacer")) {
            const auto deshecho = nucleo().deshacer(a);
            QVERIFY(deshecho);
            todas.append(*deshecho);
            tercero.append(*deshecho);
            aplicar(b, *deshecho);
        }
        for (qsizetype i = tercero.size() - 1; i >= 0; --i)
            aplicar(c, tercero.at(i));
        for (const QString &u : std::as_const(todas))
            aplicar(c, u);

        QCOMPARE(nucleo().contenido(b), nucleo().contenido(a));
        QCOMPARE(nucleo().contenido(c), nucleo().contenido(a));
        const QStringList quedan = textos(a).mid(1);
        QHash<QString, int> veces;
        for (const QString &texto : quedan) {
            for (const QString &palabra : texto.split(u' ', Qt::SkipEmptyParts))
                ++veces[palabra];
        }
        QSet<QString> escritas;
        for (const QJsonArray &lista : {inicio, primero, segundo}) {
            for (qsizetype i = 1; i < lista.size(); ++i) {
                for (const QString &palabra :
                     lista.at(i).toObject().value("texto").toString().split(u' ',
                                                                            Qt::SkipEmptyParts))
                    escritas.insert(palabra);
            }
        }
        for (const QString &palabra : std::as_const(escritas)) {
            QVERIFY2(veces.value(palabra) == (borradas.contains(palabra) ? 0 : 1),
                     qPrintable(QStringLiteral("«%1» está %2 veces en «%3»")
                                    .arg(palabra)
                                    .arg(veces.value(palabra))
                                    .arg(quedan.join(u" | "))));
        }
        QCOMPARE(veces.size(), escritas.size() - borradas.size());
        if (!esperados.isEmpty())
            QCOMPARE(quedan, esperados);
        // Each writer's state opened afresh holds what the writer shows.
        for (int d : {a, b, c}) {
            const int otra = nucleo().abrir(nucleo().estado(d), QStringList());
            QCOMPARE(nucleo().contenido(otra), nucleo().contenido(d));
            nucleo().cerrar(otra);
        }
        for (int d : {a, b, c})
            nucleo().cerrar(d);
    }

    // One writer deletes the last line and, in the same hand-back, empties the line above it of
    // its tail (`queda` is left), which may be a styled run; the other types at the start of the
    // deleted line meanwhile. What the other typed gets one line of its own under the line above,
    // and no empty line besides: the styles of the emptied run stay as marks with nothing between
    // them, and the new line goes past them. Once both hold everything, merging any update again
    // sets nothing right.
    void loEscritoEnRenglonQuitadoTomaUnaSolaLinea_data()
    {
        QTest::addColumn<QJsonObject>("arriba");
        QTest::addColumn<QString>("queda");
        QTest::newRow("estilo vaciado al final de la línea de arriba")
            << linea("w", "uno dos", {{"html", "uno <span style=\"color: #aa0000\">dos</span>"}})
            << "uno ";
        QTest::newRow("línea de arriba vaciada, toda con estilo")
            << linea("w", "uno", {{"html", "<span style=\"color: #aa0000\">uno</span>"}}) << "";
        QTest::newRow("sin estilos") << linea("w", "uno dos") << "uno ";
    }

    void loEscritoEnRenglonQuitadoTomaUnaSolaLinea()
    {
        QFETCH(QJsonObject, arriba);
        QFETCH(QString, queda);
        const QJsonObject t = linea("t", "INT. CASA - NOCHE");
        const QString estado = nucleo().semilla(compacto({t, arriba, linea("x", "tres")}), "[]");
        const int a = nucleo().abrir(estado, QStringList());
        const int b = nucleo().abrir(estado, QStringList());
        const auto deA = nucleo().editar(a, compacto({t, linea("w", queda)}));
        const auto deB = nucleo().editar(b, compacto({t, arriba, linea("x", "NUEVO tres")}));
        QVERIFY(deA && deB);
        // Each writer gets the other's updates, those its merges make included, until none is left.
        QStringList todas {*deA, *deB};
        QHash<int, QStringList> bandeja {{a, {*deB}}, {b, {*deA}}};
        for (int entregas = 0; !bandeja[a].isEmpty() || !bandeja[b].isEmpty(); ++entregas) {
            QVERIFY2(entregas < 20, "las fusiones no dejan de hacer cambios");
            for (int d : {a, b}) {
                if (bandeja[d].isEmpty())
                    continue;
                nucleo().aplicar(d, bandeja[d].takeFirst());
                if (const auto propia = nucleo().propiasPendientes(d)) {
                    todas.append(*propia);
                    bandeja[d == a ? b : a].append(*propia);
                }
            }
        }
        QCOMPARE(nucleo().contenido(b), nucleo().contenido(a));
        QCOMPARE(textos(a), (QStringList {t.value("texto").toString(), queda, "NUEVO "}));
        for (const QString &u : std::as_const(todas)) {
            for (int d : {a, b}) {
                nucleo().aplicar(d, u);
                QCOMPARE(nucleo().propiasPendientes(d), std::nullopt);
            }
        }
        for (int d : {a, b})
            nucleo().cerrar(d);
    }

    void escribirEnLaMismaLineaConservaAmbosTextos()
    {
        const int a = abrirCon({linea("l", "Hola")});
        const int b = nucleo().abrir(nucleo().estado(a), QStringList());
        const auto ua = nucleo().editar(a, compacto({linea("l", "Hola mundo")}));
        const auto ub = nucleo().editar(b, compacto({linea("l", "Oh, Hola")}));
        QVERIFY(ua && ub);
        nucleo().aplicar(a, *ub);
        nucleo().aplicar(b, *ua);
        QCOMPARE(textos(a), QStringList {"Oh, Hola mundo"});
        QCOMPARE(nucleo().contenido(a), nucleo().contenido(b));
    }

    // Where a writer typed, place by place, decides how the line's change is applied, and so
    // where another writer's concurrent change of the same words lands.
    void laZonaEditadaDecideDondeCaeElCambio_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("textoA");
        QTest::addColumn<std::optional<ZonaEditada>>("zonaA");
        QTest::addColumn<QString>("textoB");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<std::optional<ZonaEditada>>("zonaB");
        QTest::newRow("Ana entra delante")
            << "Ana sale."
            << "Ana entra. Ana sale." << std::optional(ZonaEditada {{0, 11, 0}}) << "Luis sale."
            << "Ana entra. Luis sale." << std::optional<ZonaEditada>();
        // The other writer types "on" into "casa", as its view notes it.
        QTest::newRow("la casa delante")
            << "la casa"
            << "la casa y la casa" << std::optional(ZonaEditada {{0, 10, 0}}) << "la casona"
            << "la casa y la casona" << std::optional(ZonaEditada {{6, 8, 0}});
        QTest::newRow("la casa detrás")
            << "la casa"
            << "la casa y la casa" << std::optional(ZonaEditada {{7, 17, 0}}) << "la casona"
            << "la casona y la casa" << std::optional(ZonaEditada {{6, 8, 0}});
        QTest::newRow("borrar la primera de dos")
            << "sí sí, dijo"
            << "sí, dijo" << std::optional(ZonaEditada {{0, 0, 3}}) << "sí sí, gritó"
            << "sí, gritó" << std::optional<ZonaEditada>();
        // Two places in one hand-back, the first typing words the line already has, while the
        // other writer deletes the word between them.
        QTest::newRow("dos sitios")
            << "s1 s2 s3"
            << "s1 s1 s2 s3 Y" << std::optional(ZonaEditada {{3, 6, 0}, {11, 13, 0}}) << "s1  s3"
            << "s1 s1  s3 Y" << std::optional<ZonaEditada>();
        // How much each place replaced tells which of two equal words went.
        QTest::newRow("borrar el primero de dos iguales y escribir más allá")
            << "a uno uno b"
            << "a uno bX" << std::optional(ZonaEditada {{2, 2, 4}, {7, 8, 0}}) << "a uno dos b"
            << "a dos bX" << std::optional<ZonaEditada>();
        QTest::newRow("borrar el segundo de dos iguales y escribir más allá")
            << "a uno uno b"
            << "a uno bX" << std::optional(ZonaEditada {{5, 5, 4}, {7, 8, 0}}) << "a dos uno b"
            << "a dos bX" << std::optional<ZonaEditada>();
        // Typing over a word: the old word goes whole and the new one comes whole, so the other
        // writer's deleting the old word leaves the new one alone.
        QTest::newRow("escribir encima de una palabra que otro borra")
            << "la casa roja"
            << "la cosa roja" << std::optional(ZonaEditada {{3, 7, 4}}) << "la  roja"
            << "la cosa roja" << std::optional<ZonaEditada>();
        // Places that do not fit the texts (here past the end of the line): the smallest
        // difference, keeping the text before the first place where it can.
        QTest::newRow("zona fuera del texto")
            << "Ana sale."
            << "Ana entra. Ana sale." << std::optional(ZonaEditada {{40, 50, 0}}) << "Luis sale."
            << "Luis entra. Ana sale." << std::optional<ZonaEditada>();
        // Only lines: the plain difference, as before.
        QTest::newRow("sin zona") << "Ana sale."
                                  << "Ana entra. Ana sale." << std::optional<ZonaEditada>()
                                  << "Luis sale."
                                  << "Luis entra. Ana sale." << std::optional<ZonaEditada>();
    }

    void laZonaEditadaDecideDondeCaeElCambio()
    {
        QFETCH(QString, original);
        QFETCH(QString, textoA);
        QFETCH(std::optional<ZonaEditada>, zonaA);
        QFETCH(QString, textoB);
        QFETCH(QString, esperado);
        QFETCH(std::optional<ZonaEditada>, zonaB);
        const int a = abrirCon({linea("l", original)});
        const int b = nucleo().abrir(nucleo().estado(a), QStringList());
        const QByteArray lineasA = compacto({linea("l", textoA)});
        const auto ua = zonaA ? nucleo().editar(a, lineasA, ZonasEditadas {{"l", *zonaA}})
                              : nucleo().editar(a, lineasA);
        const QByteArray lineasB = compacto({linea("l", textoB)});
        const auto ub = zonaB ? nucleo().editar(b, lineasB, ZonasEditadas {{"l", *zonaB}})
                              : nucleo().editar(b, lineasB);
        QVERIFY(ua && ub);
        nucleo().aplicar(a, *ub);
        nucleo().aplicar(b, *ua);
        QCOMPARE(textos(a), QStringList {esperado});
        QCOMPARE(textos(b), QStringList {esperado});
    }

    void unaZonaMalFormadaSeRechazaSinCambiarNada()
    {
        const int d = abrirCon({linea("l", "uno")});
        const QByteArray antes = nucleo().contenido(d);
        for (const ZonaEditada &zona :
             {ZonaEditada {{-1, 2, 0}}, ZonaEditada {{3, 1, 0}}, ZonaEditada {{0, 1, -1}},
              ZonaEditada {{0, 2, 0}, {1, 3, 0}}}) {
            QVERIFY_THROWS_EXCEPTION(
                ErrorJS,
                nucleo().editar(d, compacto({linea("l", "dos")}), ZonasEditadas {{"l", zona}}));
        }
        QCOMPARE(nucleo().contenido(d), antes);
    }

    void clavesDistintasDeUnaLineaSobrevivenJuntas()
    {
        const int a = abrirCon({linea("l", "Hola", {{"desconocida", QJsonArray {1, "x"}}})});
        const int b = nucleo().abrir(nucleo().estado(a), QStringList());
        const QJsonObject base = elementos(a).first().toObject();
        QJsonObject enA = base;
        enA.insert("nota", "de A");
        QJsonObject enB = base;
        enB.insert("numero_escena", "12");
        const auto ua = nucleo().editar(a, compacto({enA}));
        const auto ub = nucleo().editar(b, compacto({enB}));
        nucleo().aplicar(a, *ub);
        nucleo().aplicar(b, *ua);
        const QJsonObject fusion = elementos(a).first().toObject();
        QCOMPARE(fusion.value("nota").toString(), QStringLiteral("de A"));
        QCOMPARE(fusion.value("numero_escena").toString(), QStringLiteral("12"));
        QVERIFY(JsonIgual::iguales(fusion.value("desconocida"), QJsonArray {1, "x"}));
        QCOMPARE(nucleo().contenido(a), nucleo().contenido(b));
    }

    // ---- undo and redo

    void deshacerTrasUnaFusionQuitaSoloLoPropio()
    {
        const int a = abrirCon({linea("l", "Hola"), linea("m", "Adiós")});
        const int b = nucleo().abrir(nucleo().estado(a), QStringList());
        const auto propio
            = nucleo().editar(a, compacto({linea("l", "Hola mundo"), linea("m", "Adiós")}));
        const auto ajeno
            = nucleo().editar(b, compacto({linea("l", "Oh, Hola"), linea("m", "Adiós, amigo")}));
        QVERIFY(propio && ajeno);
        nucleo().aplicar(a, remota(*ajeno, QStringLiteral("editor"), 2));
        QCOMPARE(textos(a), QStringList({"Oh, Hola mundo", "Adiós, amigo"}));

        const auto deshecho = nucleo().deshacer(a);
        QVERIFY(deshecho);
        QCOMPARE(textos(a), QStringList({"Oh, Hola", "Adiós, amigo"}));
        QCOMPARE(nucleo().deshacer(a), std::nullopt); // the merged change is not ours to undo

        const auto rehecho = nucleo().rehacer(a);
        QVERIFY(rehecho);
        QCOMPARE(textos(a), QStringList({"Oh, Hola mundo", "Adiós, amigo"}));
        QCOMPARE(nucleo().rehacer(a), std::nullopt);

        for (const QString &u : {*propio, *deshecho, *rehecho})
            nucleo().aplicar(b, u);
        QCOMPARE(nucleo().contenido(b), nucleo().contenido(a));
    }

    // Text a writer typed that the other writer then moved, by an Enter inside its line or by
    // joining its line to the one above, is still the writer's to undo: each undo takes its
    // newest step out wherever the text went, not an older step in its place, a redo brings it
    // back, and the other writer reads the same.
    void deshacerLoEscritoQueOtroMovio()
    {
        const int a = abrirCon({linea("l", "Otra linea aparte.")});
        const int b = nucleo().abrir(nucleo().estado(a), QStringList());
        const auto pasar = [](int destino, const std::optional<QString> &actualizacion) {
            QVERIFY(actualizacion);
            nucleo().aplicar(destino, remota(*actualizacion, QStringLiteral("editor"), 2));
        };
        pasar(b, nucleo().editar(a, compacto({linea("l", "Otra linea aparte. Uno.")})));
        pasar(
            a,
            nucleo().editar(b, compacto({linea("l", "Otra "), linea("n", "linea aparte. Uno.")})));
        pasar(b,
              nucleo().editar(
                  a, compacto({linea("l", "Otra "), linea("n", "linea aparte. Uno. Cuatro.")})));
        pasar(a, nucleo().editar(b, compacto({linea("l", "Otra linea aparte. Uno. Cuatro.")})));
        QCOMPARE(textos(a), QStringList {"Otra linea aparte. Uno. Cuatro."});

        pasar(b, nucleo().deshacer(a));
        QCOMPARE(textos(a), QStringList {"Otra linea aparte. Uno."});
        pasar(b, nucleo().deshacer(a));
        QCOMPARE(textos(a), QStringList {"Otra linea aparte."});
        QCOMPARE(nucleo().deshacer(a), std::nullopt);
        QCOMPARE(nucleo().contenido(b), nucleo().contenido(a));

        pasar(b, nucleo().rehacer(a));
        QCOMPARE(textos(a), QStringList {"Otra linea aparte. Uno."});
        QCOMPARE(nucleo().contenido(b), nucleo().contenido(a));
        nucleo().cerrar(a);
        nucleo().cerrar(b);
    }

    void unCambioNuevoBorraLoQueSePodiaRehacer()
    {
        const int d = abrirCon({linea("l", "uno")});
        QCOMPARE(nucleo().deshacer(d), std::nullopt); // opening leaves no history
        nucleo().editar(d, compacto({linea("l", "uno dos")}));
        nucleo().editar(d, compacto({linea("l", "uno dos tres")}));
        QVERIFY(nucleo().deshacer(d));
        QCOMPARE(textos(d), QStringList {"uno dos"});
        nucleo().editar(d, compacto({linea("l", "uno dos cuatro")}));
        QCOMPARE(nucleo().rehacer(d), std::nullopt);
        QVERIFY(nucleo().deshacer(d));
        QVERIFY(nucleo().deshacer(d));
        QCOMPARE(textos(d), QStringList {"uno"});
    }

    // After `olvidarHistorial` the document as it stands is where undo stops: an import's
    // replacement cannot be undone, nothing undone before can be redone, and what is edited
    // afterwards is undone as usual.
    void olvidarHistorialHaceDeLoQueHayElPrincipio()
    {
        const int d = abrirCon({linea("l", "")});
        nucleo().editar(d, compacto({linea("l", "uno")}));
        QVERIFY(nucleo().deshacer(d));
        QVERIFY(nucleo().reemplazar(
            d, compacto({linea("a", "INT. FARO - NOCHE"), linea("b", "Lucas enciende la luz.")}),
            std::nullopt));
        nucleo().olvidarHistorial(d);
        QCOMPARE(nucleo().deshacer(d), std::nullopt);
        QCOMPARE(nucleo().rehacer(d), std::nullopt);
        QCOMPARE(textos(d), QStringList({"INT. FARO - NOCHE", "Lucas enciende la luz."}));

        QVERIFY(nucleo().editar(d,
                                compacto({linea("a", "INT. FARO - NOCHE"),
                                          linea("b", "Lucas enciende la luz. Fin.")})));
        QVERIFY(nucleo().deshacer(d));
        QCOMPARE(nucleo().deshacer(d), std::nullopt);
        QCOMPARE(textos(d), QStringList({"INT. FARO - NOCHE", "Lucas enciende la luz."}));
        QVERIFY(nucleo().rehacer(d));
        QCOMPARE(textos(d), QStringList({"INT. FARO - NOCHE", "Lucas enciende la luz. Fin."}));
    }

    // A change made to join the newest step goes back with it in one undo, and comes again with
    // it in one redo; every step keeps its mark on its way between the two lists.
    void unCambioEnPasoSeDeshaceConElPaso()
    {
        const int d = abrirCon({linea("l", "uno")});
        QVERIFY(nucleo().marcasHistorial(d).deshacer.isEmpty());
        QVERIFY(nucleo().editar(d, compacto({linea("l", "uno dos")})));
        QVERIFY(nucleo().editar(d, compacto({linea("l", "uno dos"), linea("m", "tres")})));
        QVERIFY(nucleo().editarEnPaso(
            d, compacto({linea("l", "uno dos"), linea("m", "tres", {{"numero_escena", "1"}})})));
        const NucleoColaboracion::MarcasHistorial marcas = nucleo().marcasHistorial(d);
        QCOMPARE(marcas.deshacer.size(), 2);
        QVERIFY(marcas.rehacer.isEmpty());

        QVERIFY(nucleo().deshacer(d));
        QCOMPARE(textos(d), QStringList {"uno dos"});
        QCOMPARE(nucleo().marcasHistorial(d).deshacer, QList {marcas.deshacer.at(0)});
        QCOMPARE(nucleo().marcasHistorial(d).rehacer, QList {marcas.deshacer.at(1)});
        QVERIFY(nucleo().rehacer(d));
        QCOMPARE(nucleo().contenido(d).count("numero_escena"), 1);
        QCOMPARE(nucleo().marcasHistorial(d).deshacer, marcas.deshacer);
    }

    // With nothing to join, the change is a step of its own.
    void unCambioEnPasoSinHistoriaEsUnPaso()
    {
        const int d = abrirCon({linea("l", "uno")});
        QVERIFY(nucleo().editarEnPaso(d, compacto({linea("l", "dos")})));
        QCOMPARE(nucleo().marcasHistorial(d).deshacer.size(), 1);
        QVERIFY(nucleo().deshacer(d));
        QCOMPARE(textos(d), QStringList {"uno"});
    }

    void deshacerDevuelveLineasBorradasYMovidasConSusClaves()
    {
        const QJsonObject conNota = linea("b", "dos", {{"nota", QJsonObject {{"texto", "ojo"}}}});
        const int d = abrirCon({linea("a", "uno"), conNota, linea("c", "tres")});
        const QByteArray antes = nucleo().contenido(d);
        QVERIFY(nucleo().editar(d, compacto({linea("c", "tres"), linea("a", "uno")})));
        QCOMPARE(textos(d), QStringList({"tres", "uno"}));
        QVERIFY(nucleo().deshacer(d));
        QCOMPARE(nucleo().contenido(d), antes);
        QVERIFY(nucleo().rehacer(d));
        QCOMPARE(textos(d), QStringList({"tres", "uno"}));
    }

    // ---- HTML and runs

    void htmlYTramosIdaYVuelta_data()
    {
        QTest::addColumn<QList<Tramo>>("tramos");
        QTest::addColumn<QString>("html");
        QTest::newRow("negrita") << QList<Tramo> {{"Hola ", {}},
                                                  {"mundo", {{"font-weight", "bold"}}}}
                                 << R"(Hola <span style="font-weight: bold">mundo</span>)";
        QTest::newRow("cursiva y subrayado")
            << QList<Tramo> {{"a", {{"font-style", "italic"}}},
                             {"b", {{"text-decoration", "underline"}}}}
            << R"(<span style="font-style: italic">a</span><span style="text-decoration: underline">b</span>)";
        QTest::newRow("color y todo junto")
            << QList<Tramo> {{"x<y",
                              {{"color", "#ff0000"},
                               {"font-weight", "bold"},
                               {"font-style", "italic"}}}}
            << R"(<span style="font-weight: bold; font-style: italic; color: #ff0000">x&lt;y</span>)";
        QTest::newRow("salto de línea") << QList<Tramo> {{"uno\ndos", {}}} << "uno<br>dos";
        QTest::newRow("salto dentro de un estilo")
            << QList<Tramo> {{"A\n", {{"font-weight", "bold"}}},
                             {"b & c", {{"text-decoration", "underline"}}}}
            << R"(<span style="font-weight: bold">A<br></span><span style="text-decoration: underline">b &amp; c</span>)";
    }

    void htmlYTramosIdaYVuelta()
    {
        QFETCH(QList<Tramo>, tramos);
        QFETCH(QString, html);
        const std::optional<QString> escrito = nucleo().html(compacto(Tramo::json(tramos)));
        QCOMPARE(escrito, html);
        QCOMPARE(tramosDeHtml(*escrito), tramos);

        // And through a document, as the session writes and reads lines.
        Renglon r(QStringLiteral("l1"), QStringLiteral("action"), tramos);
        const int d = abrirCon({linea("l1", "")});
        QVERIFY(editar(d, {r}));
        const QList<Renglon> leidas = lineas(d);
        QCOMPARE(leidas.first().tramos, tramos);
        QCOMPARE(leidas.first().htmlCrudo, std::nullopt);
        QCOMPARE(elementos(d).first().toObject().value("html").toString(), html);
        QCOMPARE(editar(d, leidas), std::nullopt); // read back unchanged: no update
    }

    void tramosLeeLasEtiquetasDeTexto_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QByteArray>("tramos");
        QTest::newRow("etiquetas simples")
            << "<b>a</b><I>b</I><u>c</u><strong>d</strong>"
            << QByteArray(
                   R"([{"texto":"a","formato":{"font-weight":"bold"}},{"texto":"b","formato":{"font-style":"italic"}},{"texto":"c","formato":{"text-decoration":"underline"}},{"texto":"d","formato":{"font-weight":"bold"}}])");
        QTest::newRow("decoraciones que se suman")
            << "<u><s>x</s></u>"
            << QByteArray(
                   R"([{"texto":"x","formato":{"text-decoration":"underline line-through"}}])");
        QTest::newRow("estilo interior gana")
            << R"(<span style="color: red"><span style='color: blue'>x</span>y</span>)"
            << QByteArray(
                   R"([{"texto":"x","formato":{"color":"blue"}},{"texto":"y","formato":{"color":"red"}}])");
        QTest::newRow("entidades y espacios literales")
            << "&amp;&lt;&#65;&#x42;&nbsp; <span>z</span>"
            << QByteArray("[{\"texto\":\"&<AB\u00a0 z\",\"formato\":{}}]");
        QTest::newRow("vacío") << "" << QByteArray("[]");
        QTest::newRow("etiqueta desconocida") << "<p>x</p>" << QByteArray();
        QTest::newRow("sin cerrar") << "<b>x" << QByteArray();
        QTest::newRow("mal anidado") << "<b><i>x</b></i>" << QByteArray();
        QTest::newRow("entidad desconocida") << "&foo;" << QByteArray();
    }

    void tramosLeeLasEtiquetasDeTexto()
    {
        QFETCH(QString, html);
        QFETCH(QByteArray, tramos);
        const std::optional<QByteArray> leidos = nucleo().tramos(html);
        if (tramos.isEmpty()) {
            QCOMPARE(leidos, std::nullopt);
            return;
        }
        QVERIFY(leidos);
        QVERIFY2(JsonIgual::iguales(QJsonDocument::fromJson(*leidos).array(),
                                    QJsonDocument::fromJson(tramos).array()),
                 leidos->constData());
    }

    void textoMandaSobreUnHtmlQueNoCoincide()
    {
        const int d = abrirCon({linea("l", "viejo")});
        nucleo().editar(d, compacto({linea("l", "nuevo", {{"html", "<b>viejo</b>"}})}));
        const QJsonObject e = elementos(d).first().toObject();
        QCOMPARE(e.value("texto").toString(), QStringLiteral("nuevo"));
        QVERIFY(!e.contains("html"));
        // An HTML whose breaks stand for the text's spaces is taken, breaks and all.
        nucleo().editar(d, compacto({linea("l", "a b", {{"html", "<b>a</b><br>b"}})}));
        QCOMPARE(elementos(d).first().toObject().value("texto").toString(), QStringLiteral("a\nb"));
    }

    void unHtmlIlegibleSeGuardaCrudo()
    {
        const int d = abrirCon({linea("l", "x")});
        nucleo().editar(d, compacto({linea("l", "x", {{"html", "<p>x</p>"}})}));
        QCOMPARE(elementos(d).first().toObject().value("html").toString(),
                 QStringLiteral("<p>x</p>"));
        Renglon r = lineas(d).first();
        QCOMPARE(r.htmlCrudo, QStringLiteral("<p>x</p>"));
        QCOMPARE(editar(d, {r}), std::nullopt);
        // Once the text changes the raw HTML is stale: the record still carries it, the core drops
        // it.
        r.tramos = {Tramo {QStringLiteral("xy"), {}}};
        QVERIFY(editar(d, {r}));
        const QJsonObject e = elementos(d).first().toObject();
        QCOMPARE(e.value("texto").toString(), QStringLiteral("xy"));
        QVERIFY(!e.contains("html"));
    }

    // ---- document operations

    void editarSinCambiosNoDaActualizacion()
    {
        const int d
            = abrirCon({linea("a", "uno", {{"x", QJsonObject {{"y", 1.5}}}}), linea("b", "dos")});
        QCOMPARE(nucleo().editar(d, compacto(elementos(d))), std::nullopt);
        QCOMPARE(editar(d, lineas(d)), std::nullopt);
    }

    void editarInsertaBorraYReordena()
    {
        const int d
            = abrirCon({linea("a", "1"), linea("b", "2"), linea("c", "3"), linea("e", "5")});
        QVERIFY(nucleo().editar(
            d, compacto({linea("c", "3"), linea("a", "1"), linea("d", "4"), linea("e", "5")})));
        QStringList ids;
        for (const QJsonValue &e : elementos(d))
            ids.append(e.toObject().value("id").toString());
        QCOMPARE(ids, QStringList({"c", "a", "d", "e"}));
    }

    void editarRechazaListasMalFormadasSinCambiarNada_data()
    {
        QTest::addColumn<QByteArray>("lista");
        QTest::newRow("no es JSON") << QByteArray("[{");
        QTest::newRow("no es lista") << QByteArray("{}");
        QTest::newRow("sin id") << QByteArray(R"([{"tipo":"action","texto":"x"}])");
        QTest::newRow("sin tipo") << QByteArray(R"([{"id":"a","texto":"x"}])");
        QTest::newRow("id repetido")
            << QByteArray(R"([{"id":"a","tipo":"action"},{"id":"a","tipo":"action"}])");
    }

    void editarRechazaListasMalFormadasSinCambiarNada()
    {
        QFETCH(QByteArray, lista);
        const int d = abrirCon({linea("a", "uno")});
        const QByteArray antes = nucleo().contenido(d);
        QVERIFY_THROWS_EXCEPTION(ErrorJS, nucleo().editar(d, lista));
        QCOMPARE(nucleo().contenido(d), antes);
        QCOMPARE(nucleo().deshacer(d), std::nullopt);
    }

    void reaplicarUnaActualizacionNoCambiaNada()
    {
        const int a = abrirCon({linea("l", "uno")});
        const int b = nucleo().abrir(nucleo().estado(a), QStringList());
        const auto u = nucleo().editar(a, compacto({linea("l", "uno dos")}));
        const QByteArray despues = nucleo().aplicar(b, *u);
        const QString estado = nucleo().estado(b);
        QCOMPARE(nucleo().aplicar(b, *u), despues);
        QCOMPARE(nucleo().aplicar(a, *u), nucleo().contenido(a));
        QCOMPARE(nucleo().estado(b), estado);
        QCOMPARE(despues, nucleo().contenido(a));
    }

    // Once a document's content has been read, later readings come across as what changed since;
    // after each kind of change another writer makes, the content a merge answers and the one
    // read next are byte for byte the content of the same state read whole.
    void elContenidoDeUnaFusionEsElDeSuEstado_data()
    {
        QTest::addColumn<QJsonArray>("lineas");
        QTest::addColumn<QJsonArray>("catalogo");
        const QJsonArray inicio {linea("a", "INT. CASA - NOCHE"), linea("b", "Ana entra."),
                                 linea("c", "ANA"), linea("d", "Hola."), linea("e", "Sale.")};
        const QJsonObject reparto {{"id", "k1"}, {"categoria", "Reparto"}, {"nombre", "ANA"}};
        const auto con = [&inicio](const std::function<void(QJsonArray &)> &cambio) {
            QJsonArray lineas = inicio;
            cambio(lineas);
            return lineas;
        };
        QTest::newRow("una línea")
            << con([](QJsonArray &l) { l[2] = linea("c", "ANA (V.O.)"); }) << QJsonArray {reparto};
        QTest::newRow("la primera y la última") << con([](QJsonArray &l) {
            l[0] = linea("a", "EXT. CASA - DÍA");
            l[4] = linea("e", "Sale corriendo.");
        }) << QJsonArray {reparto};
        QTest::newRow("una línea nueva al principio")
            << con([](QJsonArray &l) { l.prepend(linea("n", "FUNDIDO DE ENTRADA:")); })
            << QJsonArray {reparto};
        QTest::newRow("líneas borradas al final") << con([](QJsonArray &l) {
            l.removeLast();
            l.removeLast();
        }) << QJsonArray {reparto};
        QTest::newRow("una línea movida")
            << con([](QJsonArray &l) { l.insert(0, l.takeAt(3)); }) << QJsonArray {reparto};
        QTest::newRow("una línea cambiada y otra movida") << con([](QJsonArray &l) {
            l[1] = linea("b", "Ana entra, empapada.");
            l.append(l.takeAt(0));
        }) << QJsonArray {reparto};
        QTest::newRow("solo el catálogo")
            << inicio
            << QJsonArray {
                   reparto,
                   QJsonObject {{"id", "k2"}, {"categoria", "Utilería"}, {"nombre", "Paraguas"}}};
        QTest::newRow("todas las líneas nuevas")
            << QJsonArray {linea("x", "Otra cosa."), linea("y", "Y otra.")} << QJsonArray {reparto};
    }

    void elContenidoDeUnaFusionEsElDeSuEstado()
    {
        QFETCH(QJsonArray, lineas);
        QFETCH(QJsonArray, catalogo);
        const QJsonObject reparto {{"id", "k1"}, {"categoria", "Reparto"}, {"nombre", "ANA"}};
        const int propio = abrirCon({linea("a", "INT. CASA - NOCHE"), linea("b", "Ana entra."),
                                     linea("c", "ANA"), linea("d", "Hola."), linea("e", "Sale.")},
                                    {reparto});
        const int otro = nucleo().abrir(nucleo().estado(propio), QStringList());
        nucleo().contenido(propio);

        const auto actualizacion = nucleo().editarDesglose(otro, compacto(lineas), catalogo);
        QVERIFY(actualizacion);
        const std::optional<QByteArray> fusionado
            = nucleo().aplicar(propio, remota(*actualizacion, QStringLiteral("editor"), 2));
        const QByteArray entero = nucleo().contenido(nucleo().estado(propio), QStringList());
        QCOMPARE(fusionado, std::optional(entero));
        QCOMPARE(nucleo().contenido(propio), entero);
        QCOMPARE(nucleo().contenido(propio), nucleo().contenido(otro));

        // The own undo history: its readings come across the same way.
        nucleo().editar(propio, compacto({linea("z", "Solo.")}));
        QCOMPARE(nucleo().contenido(propio),
                 nucleo().contenido(nucleo().estado(propio), QStringList()));
        QVERIFY(nucleo().deshacer(propio));
        QCOMPARE(nucleo().contenido(propio), entero);
        nucleo().cerrar(propio);
        nucleo().cerrar(otro);
    }

    void unaActualizacionSinSusDependenciasEspera()
    {
        const int a = abrirCon({linea("l", "uno")});
        const QString inicial = nucleo().estado(a);
        const auto u1 = nucleo().editar(a, compacto({linea("l", "uno dos")}));
        const auto u2 = nucleo().editar(a, compacto({linea("l", "uno dos tres")}));
        const int b = nucleo().abrir(inicial, QStringList());
        nucleo().aplicar(b, *u2);
        QCOMPARE(textos(b), QStringList {"uno"});
        // The held update travels in the state and is integrated once its dependency arrives.
        const int c = nucleo().abrir(nucleo().estado(b), QStringList {*u1});
        QCOMPARE(textos(c), QStringList {"uno dos tres"});
        nucleo().aplicar(b, *u1);
        QCOMPARE(textos(b), QStringList {"uno dos tres"});
    }

    // Ana adds a line, Carla moves it; Beto gets Carla's move before Ana's line and, the line
    // not there yet, changes the order of his script. Once everything has come, every writer
    // reads the line with its words.
    void lineaMovidaAntesDeLlegarNoSePierde()
    {
        const QJsonObject t = linea("t", "INT. CASA - NOCHE");
        const QJsonObject uno = linea("a", "uno ");
        const QJsonObject dos = linea("b", "dos ");
        const QJsonObject nueva = linea("n", "nueva ");
        const QString estado = nucleo().semilla(compacto({t, uno, dos}), "[]");
        const int ana = nucleo().abrir(estado, QStringList());
        const int beto = nucleo().abrir(estado, QStringList());
        const int carla = nucleo().abrir(estado, QStringList());
        const auto deAna = nucleo().editar(ana, compacto({t, uno, dos, nueva}));
        QVERIFY(deAna);
        nucleo().aplicar(carla, *deAna);
        const auto deCarla = nucleo().editar(carla, compacto({t, nueva, uno, dos}));
        QVERIFY(deCarla);
        nucleo().aplicar(beto, *deCarla);
        // Carla's move writes the line anew where she put it: Beto reads it at once.
        QCOMPARE(textos(beto).mid(1), (QStringList {"nueva ", "uno ", "dos "}));
        const auto deBeto
            = nucleo().editar(beto, compacto({t, nueva, uno, dos, linea("m", "tres ")}));
        QVERIFY(deBeto);
        QStringList llegan {*deAna, *deCarla, *deBeto};
        for (int k = 0; k < llegan.size(); ++k) {
            for (int documento : {ana, beto, carla}) {
                nucleo().aplicar(documento, llegan.at(k));
                if (const auto propia = nucleo().propiasPendientes(documento))
                    llegan.append(*propia);
            }
        }
        QCOMPARE(textos(ana).mid(1), (QStringList {"nueva ", "uno ", "dos ", "tres "}));
        for (int documento : {beto, carla})
            QCOMPARE(nucleo().contenido(documento), nucleo().contenido(ana));
        for (int documento : {ana, beto, carla})
            nucleo().cerrar(documento);
    }

    // Every update of a round of five writers, in an order one writer could get them: in that order
    // yjs keeps part of the updates waiting once all have come, though everything they wait for
    // is there (it waits for one writer's clock to pass a mark that only the waiting structs
    // would pass). Merged one by one, or opened as a list, the document reads as its state opened
    // afresh: every writer's words and lines are there.
    void loQueEsperaConTodoLlegadoEntra()
    {
        const auto [estado, actualizaciones]
            = leerRonda(QStringLiteral("espera-con-todo-llegado.json"));
        QVERIFY(!estado.isEmpty());
        QVERIFY(actualizaciones.size() > 1);

        const int unaAUna = nucleo().abrir(estado, QStringList());
        for (const QString &u : std::as_const(actualizaciones))
            nucleo().aplicar(unaAUna, u);
        const QByteArray leido = nucleo().contenido(nucleo().estado(unaAUna), QStringList());
        QCOMPARE(nucleo().contenido(unaAUna), leido);
        // Opened with the whole list, every update is merged before the lines are read: the
        // document holds the words of all of them, as its state does.
        const int deUnaVez = nucleo().abrir(estado, actualizaciones);
        QCOMPARE(nucleo().contenido(deUnaVez),
                 nucleo().contenido(nucleo().estado(deUnaVez), QStringList()));
        QCOMPARE(nucleo().contenido(deUnaVez), nucleo().contenido(estado, actualizaciones));
        nucleo().cerrar(unaAUna);
        nucleo().cerrar(deUnaVez);
    }

    // Every update one writer of a three writers' round got, in its order: lines two writers
    // split off one line at once, and later a change that only deletes text the order of those
    // lines follows. Merged one by one, the document reads as its state opened afresh.
    void lineasPartidasSeOrdenanConTextoQueLlegaDespues()
    {
        const auto [estado, actualizaciones]
            = leerRonda(QStringLiteral("partidas-con-texto-tardio.json"));
        QVERIFY(!estado.isEmpty());
        QVERIFY(actualizaciones.size() > 1);

        const int documento = nucleo().abrir(estado, QStringList());
        for (const QString &u : std::as_const(actualizaciones))
            nucleo().aplicar(documento, u);
        QCOMPARE(nucleo().contenido(documento),
                 nucleo().contenido(nucleo().estado(documento), QStringList()));
        nucleo().cerrar(documento);
    }

    void abrirConRegistrosRemotosYContenidoDesdeEstado()
    {
        const int a = abrirCon({linea("l", "uno")});
        const QString inicial = nucleo().estado(a);
        const auto u = nucleo().editar(a, compacto({linea("l", "uno dos")}));
        const int b = nucleo().abrir(
            inicial,
            QList<ActualizacionRemota> {remota(*u), remota({}, QStringLiteral("editor"), 1),
                                        remota(*u, QStringLiteral("editor"), 4)});
        QCOMPARE(nucleo().contenido(b), nucleo().contenido(a));
        QCOMPARE(nucleo().deshacer(b), std::nullopt);
        QCOMPARE(nucleo().contenido(inicial, QStringList {*u}), nucleo().contenido(a));
    }

    void entradasInvalidasLanzanSinTocarElDocumento()
    {
        const int d = abrirCon({linea("l", "uno")});
        const QByteArray antes = nucleo().contenido(d);
        QVERIFY_THROWS_EXCEPTION(ErrorJS, nucleo().aplicar(d, QStringLiteral("no es base64")));
        QVERIFY_THROWS_EXCEPTION(ErrorJS, nucleo().aplicar(d, QStringLiteral("/////w==")));
        QVERIFY_THROWS_EXCEPTION(ErrorJS, nucleo().abrir(QStringLiteral("%%"), QStringList()));
        QVERIFY_THROWS_EXCEPTION(ErrorJS, nucleo().abrir(nucleo().estado(d), QStringList {"@"}));
        QCOMPARE(nucleo().contenido(d), antes);

        nucleo().cerrar(d);
        nucleo().cerrar(d);
        try {
            nucleo().contenido(d);
            QFAIL("se esperaba ErrorJS");
        } catch (const ErrorJS &error) {
            QCOMPARE(error.mensaje(), QStringLiteral("Error: Documento no abierto: %1").arg(d));
        }
        QVERIFY(abrirCon({linea("l", "uno")}) > d); // handles are never reused
    }

    // Updates of a few bytes that declare far more than they hold: each is refused before it
    // is decoded, at once (the time is printed, never asserted), and nothing changes. Also two
    // that yjs would fail to integrate half-way (one of them only into this document's lines,
    // through structs of no length), and one whose client id has more bits than a state can
    // write back: each would otherwise leave a document that can no longer give its state.
    void actualizacionesHostilesSeRechazanSinCambiarNada_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("texto de 2^50 bytes") << QByteArray("0101010004010161808080808080800278");
        QTest::newRow("texto de 2^40 bytes") << QByteArray("01010100040101618080808080207878");
        QTest::newRow("nombre de 2^50 bytes") << QByteArray("010101000401808080808080800261");
        QTest::newRow("binario de 2^40 bytes") << QByteArray("010101000301016180808080802078");
        QTest::newRow("formato de 2^40 bytes") << QByteArray("01010100060101618080808080207878");
        QTest::newRow("2^40 valores") << QByteArray("0101010008010161808080808020787d01");
        QTest::newRow("objeto de 2^40 claves") << QByteArray("01010100080101610176808080808020");
        QTest::newRow("2^40 clientes") << QByteArray("808080808020000000");
        QTest::newRow("2^40 estructuras") << QByteArray("018080808080200100");
        QTest::newRow("2^40 borrados") << QByteArray("00808080808020010101");
        QTest::newRow("2^40 rangos") << QByteArray("000101808080808020");
        QTest::newRow("tipo desconocido") << QByteArray("0101010007010161630000");
        QTest::newRow("id de más de 53 bits") << QByteArray(
            "0105b0e1cff80100c48293cd9d071d8293cd9d071e07656e7472612e20c6b0e1cff801068293cd9d"
            "071e0a666f6e742d7374796c6508226974616c696322c4b0e1cff801078293cd9d071e03416e61c6"
            "b0e1cff8010affffffff8293cd63f01e0a666f6e742d7374796c65046e756c6cc4b0e1cff8010b82"
            "93cd9d071e0120018293cd9d07011601");
        QTest::newRow("falla al integrarse en el documento") << QByteArray(
            "01198293cd9d070027010972656e676c6f6e657301610128008293cd9d0700000000000000000000"
            "00000000000000000000000000000000000000000000000000000000000000000000f7ff00000000"
            "0000000000000000000000006b3000");
        QTest::newRow("falla al integrarse") << QByteArray(
            "01198293cd9d070027010928656e676c6f6e00000000000000000000000000000000000000000000"
            "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "0000000000000000000000000000000000000000000000000000000010000000000000c0130000c0"
            "13000000000000000000000000000000000000000000000000000000000000000000000000760177"
            "6569676874046e750177026b3200");
    }

    void actualizacionesHostilesSeRechazanSinCambiarNada()
    {
        QFETCH(QByteArray, hex);
        const QString hostil = QString::fromLatin1(QByteArray::fromHex(hex).toBase64());
        // The document the second case was found on (the fuzz target's), key order included: it
        // decides which of the document's items the update's references meet.
        const int d = nucleo().abrir(
            nucleo().semilla(
                R"([{"id":"a","tipo":"action","texto":"Ana sale.","html":"<b>Ana</b> sale."},)"
                R"({"id":"b","tipo":"dialogue","texto":"Hola."}])",
                "[]"),
            QStringList());
        const QByteArray antes = nucleo().contenido(d);
        const QString estadoAntes = nucleo().estado(d);

        QElapsedTimer reloj;
        reloj.start();
        try {
            nucleo().aplicar(d, remota(hostil, QStringLiteral("editor"), 1));
            QFAIL("se esperaba ErrorJS");
        } catch (const ErrorJS &error) {
            QCOMPARE(error.mensaje(), QStringLiteral("Error: La actualización no se puede leer"));
        }
        qInfo("rechazada en %lld ms", qlonglong(reloj.elapsed()));
        QVERIFY_THROWS_EXCEPTION(ErrorJS, nucleo().aplicar(d, hostil));
        QVERIFY_THROWS_EXCEPTION(ErrorJS, nucleo().abrir(estadoAntes, QStringList {hostil}));
        QVERIFY_THROWS_EXCEPTION(ErrorJS, nucleo().abrir(hostil, QStringList()));
        QVERIFY_THROWS_EXCEPTION(ErrorJS, nucleo().contenido(hostil, QStringList()));
        QCOMPARE(nucleo().contenido(d), antes);
        QCOMPARE(reabierto(nucleo().estado(d)), reabierto(estadoAntes));
        nucleo().cerrar(d);
    }

    // Entries of the move record written by hand to make merges delete another writer's text:
    // two moves of "tres" onto its own characters, rivals of each other; "tres" copied into the
    // forger's characters and back, the first copy beaten by a shorter move; a batch entry under
    // the key of "tres"'s first character, as if its writer had noted it. The fixtures are made
    // against the state beside them (lines "uno dos" and "tres cuatro"). A move acts only on
    // characters its writer wrote, so each update is merged and no text goes.
    void entradaForjadaDeMovidosNoBorraLoAjeno_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::newRow("sobre sí mismo") << QStringLiteral("movidos/sobre-si-mismo.bin");
        QTest::newRow("ciclo de copias") << QStringLiteral("movidos/ciclo.bin");
        QTest::newRow("lote con la clave de otro") << QStringLiteral("movidos/lote-ajeno.bin");
    }

    void entradaForjadaDeMovidosNoBorraLoAjeno()
    {
        QFETCH(QString, archivo);
        const QString estado = datoBase64(QStringLiteral("movidos/estado.bin"));
        const QString forjada = datoBase64(archivo);
        const QStringList esperados {"INT. CASA - NOCHE", "uno dos", "tres cuatro"};
        const int d = nucleo().abrir(estado, QStringList());
        QCOMPARE(textos(d), esperados);
        // The fixture is of the earlier layout: opening wrote its lines into the present one.
        QVERIFY(nucleo().propiasPendientes(d));
        nucleo().aplicar(d, forjada);
        QCOMPARE(textos(d), esperados);
        QCOMPARE(nucleo().propiasPendientes(d), std::nullopt);
        const int abierto = nucleo().abrir(estado, QStringList {forjada});
        QCOMPARE(textos(abierto), esperados);
        QCOMPARE(nucleo().contenido(abierto), nucleo().contenido(d));
        // A real Enter before the same words afterwards is kept by another writer who opened the
        // document as this one did and merged the entry too.
        const int otro = nucleo().abrir(estado, QStringList());
        nucleo().aplicar(otro, forjada);
        const auto enter
            = nucleo().editar(d,
                              compacto({linea("t", "INT. CASA - NOCHE"), linea("w", "uno dos"),
                                        linea("x", "tres "), linea("n", "cuatro")}));
        QVERIFY(enter);
        nucleo().aplicar(otro, *enter);
        QCOMPARE(textos(otro), QStringList({"INT. CASA - NOCHE", "uno dos", "tres ", "cuatro"}));
        for (int documento : {d, abierto, otro})
            nucleo().cerrar(documento);
    }

    // A batch entry written by hand that says "uno dos" was copied into "tres cu" of line "x",
    // under a key that no item of that writer holds: it names characters its writer did not write,
    // so nothing follows it. The line "uno dos" is deleted here while another writer types at its
    // end; what they typed goes where it goes without the entry (to the start of the line that
    // follows, "tres cuatro"), and nowhere else beside the supposed copy.
    void entradaForjadaNoDesviaLoEscritoEnLineaQuitada()
    {
        const QString estado = datoBase64(QStringLiteral("movidos/estado.bin"));
        // The writer of the fixture's lines, and the clocks of "uno dos" and "tres cuatro".
        const quint64 escritor = 4120922171;
        const QString forjada
            = actualizacionDeMovidos(909, 0, QStringLiteral("lote:909:0"),
                                     loteDeMovidos({{QStringLiteral("%1:33").arg(escritor),
                                                     {{escritor, 23, 7}},
                                                     {{escritor, 33, 7}}}}));
        QList<QStringList> resultados;
        for (const bool conForjada : {false, true}) {
            const int propio = nucleo().abrir(estado, QStringList());
            const int otro = nucleo().abrir(estado, QStringList());
            if (conForjada)
                nucleo().aplicar(propio, forjada);
            QVERIFY(nucleo().editar(
                propio, compacto({linea("t", "INT. CASA - NOCHE"), linea("x", "tres cuatro")})));
            const auto escrito = nucleo().editar(
                otro,
                compacto({linea("t", "INT. CASA - NOCHE"), linea("w", "uno dos nuevo "),
                          linea("x", "tres cuatro")}));
            QVERIFY(escrito);
            nucleo().aplicar(propio, *escrito);
            resultados.append(textos(propio));
            nucleo().cerrar(propio);
            nucleo().cerrar(otro);
        }
        QCOMPARE(resultados.at(1), resultados.at(0));
        QCOMPARE(resultados.at(1).size(), 2);
        QCOMPARE(resultados.at(1).at(1).trimmed(), QStringLiteral("nuevo tres cuatro"));
    }

    // A peer's line whose marker carries the id of a line and stands right before it (as yjs
    // writes a line inserted there) is another line for every writer: the real line keeps its id,
    // so what the app writes under that id reaches it, and the peer's line reads under an id of
    // its own. The peer writes as a writer of its own, of a lower or a higher number than the
    // writers', or under the marker number of the line's writer.
    void lineaQueCopiaUnIdNoSeLoQuita_data()
    {
        QTest::addColumn<int>("forjador");
        QTest::addColumn<bool>("aMenor");
        for (const bool aMenor : {true, false}) {
            const char *orden = aMenor ? "A con el número menor" : "B con el número menor";
            QTest::addRow("un escritor de número menor, %s", orden) << 0 << aMenor;
            QTest::addRow("un escritor de número mayor, %s", orden) << 1 << aMenor;
            QTest::addRow("el número de marcas de A, %s", orden) << 2 << aMenor;
        }
    }

    void lineaQueCopiaUnIdNoSeLoQuita()
    {
        QFETCH(int, forjador);
        QFETCH(bool, aMenor);
        const QJsonArray inicio {linea("t", "INT. CASA - NOCHE"), linea("a", "uno dos")};
        const auto par = dosEnOrden(nucleo().semilla(compacto(inicio), "[]"), aMenor);
        QVERIFY(par);
        const int a = par->first;
        const int b = par->second;
        // A adds an empty line "p" and the line "r" below it: the marker of "r" follows the one of
        // "p" under A's marker number.
        QJsonArray conR = elementos(a);
        conR.append(linea("p", ""));
        conR.append(linea("r", "real"));
        const std::optional<QString> deA = nucleo().editar(a, compacto(conR));
        QVERIFY(deA);
        nucleo().aplicar(b, *deA);
        const IdYjs marcadorP = primerStruct(*deA);
        const IdYjs marcadorR {marcadorP[0], marcadorP[1] + 1};
        const int c = nucleo().abrir(nucleo().estado(b), QStringList());
        const auto cerrar = qScopeGuard([a, b, c] {
            for (const int d : {a, b, c})
                nucleo().cerrar(d);
        });
        // The peer's writer number and the clock it starts at.
        quint64 cliente = 7;
        quint64 reloj = 0;
        if (forjador == 1)
            cliente = quint64(1) << 50;
        if (forjador == 2) {
            cliente = marcadorP[0];
            reloj = marcadorR[1] + 1;
        }
        const QString forjada = lineaForjada(cliente, reloj, marcadorP, marcadorR, "r", "falsa");
        for (const int d : {a, b, c})
            nucleo().aplicar(d, forjada);
        const auto comprobar = [](int d, const QString &real) {
            const QJsonArray lista = elementos(d);
            QStringList ids;
            for (const QJsonValue &e : lista)
                ids.append(e.toObject().value("id").toString());
            QCOMPARE(textos(d), QStringList({"INT. CASA - NOCHE", "uno dos", "", "falsa", real}));
            QCOMPARE(lista.at(4).toObject().value("id").toString(), QStringLiteral("r"));
            QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());
        };
        for (const int d : {a, b, c}) {
            comprobar(d, "real");
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(nucleo().contenido(b), nucleo().contenido(a));
        QCOMPARE(nucleo().contenido(c), nucleo().contenido(a));
        // B's app writes into line "r".
        QJsonArray editada = elementos(b);
        QJsonObject r = editada.at(4).toObject();
        r.insert("texto", QStringLiteral("real editada"));
        editada.replace(4, r);
        const std::optional<QString> deB = nucleo().editar(b, compacto(editada));
        QVERIFY(deB);
        nucleo().aplicar(a, *deB);
        nucleo().aplicar(c, *deB);
        for (const int d : {a, b, c}) {
            comprobar(d, "real editada");
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(nucleo().contenido(d), nucleo().contenido(a));
            const int otra = nucleo().abrir(nucleo().estado(d), QStringList());
            QCOMPARE(nucleo().contenido(otra), nucleo().contenido(a));
            nucleo().cerrar(otra);
        }
    }

    void semillas()
    {
        static const QRegularExpression formaId(QStringLiteral("^e[a-z0-9]{8}$"));
        const int vacio = nucleo().abrir(nucleo().semilla("[]", "[]"), QStringList());
        const QJsonObject unica = elementos(vacio).first().toObject();
        QCOMPARE(elementos(vacio).size(), 1);
        QCOMPARE(unica.value("tipo").toString(), QStringLiteral("scene_heading"));
        QVERIFY(formaId.match(unica.value("id").toString()).hasMatch());

        QCOMPARE(nucleo().semilla(QByteArray("[1]")), std::nullopt);
        QCOMPARE(nucleo().semilla(QByteArray("no es JSON")), std::nullopt);
        const std::optional<QString> estado = nucleo().semilla(QByteArray(
            R"({"tieneDocumento":false,"contenido":[{"tipo":"action","texto":"x"}],"catalogo":[{"id":"k","categoria":"Reparto","nombre":"ANA"}]})"));
        QVERIFY(estado);
        const int d = nucleo().abrir(*estado, QStringList());
        QCOMPARE(textos(d), QStringList {"x"});
        QVERIFY(formaId.match(elementos(d).first().toObject().value("id").toString()).hasMatch());
        QCOMPARE(
            contenido(d).value("catalogo").toArray().first().toObject().value("nombre").toString(),
            QStringLiteral("ANA"));
    }

    // Opening a seed in one call gives the document that opening the seed's state gives: the
    // same lines and catalogue, no history, nothing pending, and the same answers to edits.
    void abrirSemillaEsAbrirLaSemilla()
    {
        const QJsonArray lineasSemilla {
            QJsonObject {{"id", "a"}, {"tipo", "scene_heading"}, {"texto", "INT. CASA - NOCHE"}},
            QJsonObject {{"id", "b"},
                         {"tipo", "action"},
                         {"texto", "Ana entra despacio"},
                         {"html", "Ana <b>entra</b> <i>despacio</i>"},
                         {"notas", QJsonArray {QJsonObject {{"texto", "ojo"}}}}},
            QJsonObject {{"id", "c"}, {"texto", "sin tipo"}},
            QJsonObject {{"id", "d"}, {"tipo", "action"}, {"texto", "roto"}, {"html", "<b>roto"}}};
        const QJsonArray catalogo {
            QJsonObject {{"id", "k"}, {"categoria", "Reparto"}, {"nombre", "ANA"}}};

        const int porEstado = abrirCon(lineasSemilla, catalogo);
        const int deUnaVez = nucleo().abrirSemilla(compacto(lineasSemilla), compacto(catalogo));
        QCOMPARE(nucleo().contenido(deUnaVez), nucleo().contenido(porEstado));
        QCOMPARE(nucleo().propiasPendientes(deUnaVez), std::nullopt);
        QCOMPARE(nucleo().deshacer(deUnaVez), std::nullopt);

        QList<Renglon> cambiadas = lineas(porEstado);
        cambiadas[1].tramos = {Tramo {QStringLiteral("Ana sale"), {}}};
        cambiadas.removeAt(2);
        QVERIFY(editar(porEstado, cambiadas));
        QVERIFY(editar(deUnaVez, cambiadas));
        QCOMPARE(nucleo().contenido(deUnaVez), nucleo().contenido(porEstado));
        QVERIFY(nucleo().deshacer(deUnaVez));
        QVERIFY(nucleo().deshacer(porEstado));
        QCOMPARE(nucleo().contenido(deUnaVez), nucleo().contenido(porEstado));

        // Its state opens elsewhere into the same document.
        const int reabierta = nucleo().abrir(nucleo().estado(deUnaVez), QStringList());
        QCOMPARE(nucleo().contenido(reabierta), nucleo().contenido(deUnaVez));

        // Ids are completed as the seed completes them, and an empty list gives one empty heading.
        const int vacio = nucleo().abrirSemilla("[]", "[]");
        QCOMPARE(elementos(vacio).size(), 1);
        QCOMPARE(elementos(vacio).first().toObject().value("tipo").toString(),
                 QStringLiteral("scene_heading"));
        const int repetidos = nucleo().abrirSemilla(R"([{"id":"x","texto":"1"},{"id":"x"}])", "[]");
        const QJsonArray dos = elementos(repetidos);
        QCOMPARE(dos.size(), 2);
        QVERIFY(dos.at(0).toObject().value("id") != dos.at(1).toObject().value("id"));
        QVERIFY_THROWS_EXCEPTION(ErrorJS, nucleo().abrirSemilla("{}", "[]"));
        for (const int d : {porEstado, deUnaVez, reabierta, vacio, repetidos})
            nucleo().cerrar(d);
    }

    void cuerpoGuardarLlevaBaseEstadoYContenido()
    {
        const int d = abrirCon({linea("l", "uno")},
                               {QJsonObject {{"id", "k"}, {"categoria", "Vestuario"}}});
        const QJsonObject cuerpo = QJsonDocument::fromJson(nucleo().cuerpoGuardar(d, 42)).object();
        QCOMPARE(cuerpo.keys(), QStringList({"base", "catalogo", "contenido", "estado"}));
        QCOMPARE(cuerpo.value("base").toInt(), 42);
        QCOMPARE(cuerpo.value("estado").toString(), nucleo().estado(d));
        QVERIFY(JsonIgual::iguales(cuerpo.value("contenido"), contenido(d).value("elementos")));
        QVERIFY(JsonIgual::iguales(cuerpo.value("catalogo"), contenido(d).value("catalogo")));
        const QJsonObject sinBase
            = QJsonDocument::fromJson(nucleo().cuerpoGuardar(d, std::nullopt)).object();
        QVERIFY(sinBase.value("base").isNull());
    }

    void catalogoReemplazarYDesglose()
    {
        const QJsonObject vestuario {
            {"id", "k1"}, {"categoria", "Vestuario"}, {"desconocida", true}};
        const int d = abrirCon({linea("l", "uno")}, {vestuario});
        QVERIFY(nucleo().reemplazar(d, compacto({linea("n", "nuevo")}), std::nullopt));
        QCOMPARE(textos(d), QStringList {"nuevo"});
        QVERIFY(JsonIgual::iguales(contenido(d).value("catalogo"), QJsonArray {vestuario}));

        const QJsonObject utileria {{"id", "k2"}, {"categoria", "Utilería"}};
        QVERIFY(nucleo().editarDesglose(
            d, compacto({linea("n", "nuevo", {{"elementosDesglose", QJsonArray {"k2"}}})}),
            QJsonArray {utileria}));
        QVERIFY(JsonIgual::iguales(contenido(d).value("catalogo"), QJsonArray {utileria}));
        QVERIFY(JsonIgual::iguales(elementos(d).first().toObject().value("elementosDesglose"),
                                   QJsonArray {"k2"}));
        QVERIFY(nucleo().deshacer(d));
        QVERIFY(JsonIgual::iguales(contenido(d).value("catalogo"), QJsonArray {vestuario}));
    }

    void editarRepartoEscribeEnLaFichaDelPersonaje()
    {
        const int d = abrirCon({linea("l", "ANA")});
        QVERIFY(nucleo().editarReparto(
            d,
            QJsonArray {
                QJsonObject {{"nombre", "Ana"}, {"claves", QJsonObject {{"ficha_edad", "30"}}}}}));
        QVERIFY(nucleo().editarReparto(
            d,
            QJsonArray {QJsonObject {{"nombre", "ANA"},
                                     {"claves",
                                      QJsonObject {{"ficha_edad", QJsonValue::Null},
                                                   {"arco_1", QJsonObject {{"texto", "t"}}}}}}}));
        const QJsonArray catalogo = contenido(d).value("catalogo").toArray();
        QCOMPARE(catalogo.size(), 1);
        const QJsonObject ficha = catalogo.first().toObject();
        QCOMPARE(ficha.value("categoria").toString(), QStringLiteral("Reparto"));
        QCOMPARE(ficha.value("nombre").toString(), QStringLiteral("Ana"));
        QVERIFY(!ficha.contains("ficha_edad"));
        QCOMPARE(ficha.value("arco_1").toObject().value("texto").toString(), QStringLiteral("t"));
        QCOMPARE(nucleo().editarReparto(
                     d,
                     QJsonArray {
                         QJsonObject {{"nombre", "ana"},
                                      {"claves", QJsonObject {{"ficha_edad", QJsonValue::Null}}}}}),
                 std::nullopt);
    }

    void escrituraCuentaPalabrasDesdeLaBase()
    {
        const int d = abrirCon({linea("a", "uno dos"), linea("b", "l'amour medio-día")});
        nucleo().editar(d, compacto({linea("a", "uno tres cuatro"), linea("c", "nueva línea")}));
        const NucleoColaboracion::Cambio cambio = nucleo().escrituraConfirmar(d);
        QCOMPARE(cambio.agregadas, 4);
        QCOMPARE(cambio.borradas, 3);
        QCOMPARE(cambio.ids, QStringList({"a", "c", "b"}));
        QCOMPARE(nucleo().escrituraConfirmar(d), NucleoColaboracion::Cambio {});

        nucleo().editar(d, compacto({linea("a", "uno")}));
        nucleo().escrituraAdoptar(d);
        QCOMPARE(nucleo().escrituraConfirmar(d), NucleoColaboracion::Cambio {});
    }

    void diferenciaCaracteres()
    {
        const QList<NucleoColaboracion::Pieza> piezas = nucleo().diferenciaCaracteres(
            QStringLiteral("el gato 🎬"), QStringLiteral("un gato 🎥"));
        QString a;
        QString b;
        for (const auto &p : piezas) {
            if (p.tipo != QLatin1String("agregado"))
                a += p.texto;
            if (p.tipo != QLatin1String("borrado"))
                b += p.texto;
        }
        QCOMPARE(a, QStringLiteral("el gato 🎬"));
        QCOMPARE(b, QStringLiteral("un gato 🎥"));
        QVERIFY(piezas.contains(NucleoColaboracion::Pieza {"igual", " gato "}));
    }

    void unaLlamadaRechazadaLoDiceYNoCambiaNada()
    {
        const int d = abrirCon({linea("l", "uno")});
        try {
            nucleo().notasDiagnostico(d, QJsonObject {{"resultado", 3}}, QString());
            QFAIL("se esperaba ErrorJS");
        } catch (const ErrorJS &error) {
            QCOMPARE(error.mensaje(),
                     QStringLiteral("Error: El resultado del diagnóstico no es un objeto"));
        }
        QCOMPARE(textos(d), QStringList {"uno"});
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_ColaboracionJs)
#include "tst_ColaboracionJs.moc"
