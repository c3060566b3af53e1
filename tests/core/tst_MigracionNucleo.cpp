// Scripts written in the layout of earlier versions of the collaboration core (a shared map per
// line), opened with today's core by writers who hold different parts of them: the real
// colaboracion.js in JavaScriptCore, on states and updates that the core of an earlier revision
// wrote (tests/datos/colaboracion/anterior, made by scripts/estados_anteriores.mjs).
#include "colaboracion/NucleoColaboracion.h"
#include "comun/Azar.h"

#include "ActualizacionesForjadas.h"
#include "EscritorDeActualizacion.h"
#include "LineasDeVista.h"
#include "RegistroPruebas.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

NucleoColaboracion &nucleoMigrado()
{
    NucleoColaboracion *compartido = NucleoColaboracion::compartido();
    if (!compartido)
        qFatal("No se pudo cargar colaboracion.js");
    return *compartido;
}

// The ten lines "l1a l1b l1c l1d " to "l10a l10b l10c l10d " as the earlier core stored them, and
// the updates its writers made from them, each with the line it changed and that line's text.
struct GuionAnterior
{
    QString estado;
    QJsonArray lineas;
    QJsonObject actualizaciones;

    static const GuionAnterior &diezLineas()
    {
        static const GuionAnterior guion = [] {
            QFile archivo(
                QStringLiteral(DRAVELIN_DATOS_PRUEBA "/colaboracion/anterior/diez-lineas.json"));
            if (!archivo.open(QIODevice::ReadOnly))
                qFatal("No se pudo leer %s", qPrintable(archivo.fileName()));
            const QJsonObject datos = QJsonDocument::fromJson(archivo.readAll()).object();
            return GuionAnterior {datos.value("estado").toString(), datos.value("lineas").toArray(),
                                  datos.value("actualizaciones").toObject()};
        }();
        return guion;
    }

    QString actualizacion(const QString &nombre) const
    {
        const QJsonObject entrada = actualizaciones.value(nombre).toObject();
        if (entrada.isEmpty())
            qFatal("No hay actualización «%s»", qPrintable(nombre));
        return entrada.value("actualizacion").toString();
    }

    // The lines once the updates `nombres` are in and `escritos` (line id → its text) typed.
    QStringList lineasCon(const QStringList &nombres, const QMap<QString, QString> &escritos) const
    {
        QMap<QString, QString> textos = escritos;
        for (const QString &nombre : nombres) {
            const QJsonObject entrada = actualizaciones.value(nombre).toObject();
            textos.insert(entrada.value("linea").toString(), entrada.value("texto").toString());
        }
        QStringList resultado;
        for (const QJsonValue &valor : lineas) {
            const QString id = valor.toObject().value("id").toString();
            resultado.append(id + u':'
                             + textos.value(id, valor.toObject().value("texto").toString()));
        }
        return resultado;
    }
};

QJsonArray elementosDe(int documento)
{
    return QJsonDocument::fromJson(nucleoMigrado().contenido(documento))
        .object()
        .value("elementos")
        .toArray();
}

// "id:texto" per line, in order.
QStringList lineasLeidas(int documento)
{
    QStringList resultado;
    for (const QJsonValue &valor : elementosDe(documento)) {
        const QJsonObject e = valor.toObject();
        resultado.append(e.value("id").toString() + u':' + e.value("texto").toString());
    }
    return resultado;
}

// The writer's lines with `textos` (line id → text) in place of theirs, without the lines
// `quitadas` and with `nueva` after the line `tras`: one edit, as the view sends it.
std::optional<QString> editarLineas(int documento, const QMap<QString, QString> &textos,
                                    const QStringList &quitadas = {}, const QString &tras = {},
                                    const QJsonObject &nueva = {})
{
    QJsonArray lista;
    for (const QJsonValue &valor : elementosDe(documento)) {
        QJsonObject e = valor.toObject();
        const QString id = e.value("id").toString();
        if (quitadas.contains(id))
            continue;
        if (textos.contains(id))
            e.insert("texto", textos.value(id));
        lista.append(e);
        if (id == tras)
            lista.append(nueva);
    }
    return nucleoMigrado().editar(documento, QJsonDocument(lista).toJson(QJsonDocument::Compact));
}

// Each writer merges the other's whole state and sends what that made its document write, until
// a round leaves nothing to send (or four rounds pass). Answers the rounds that still sent.
int intercambiarTodo(int a, int b)
{
    for (int ronda = 0; ronda < 4; ++ronda) {
        const QString deA = nucleoMigrado().estado(a);
        const QString deB = nucleoMigrado().estado(b);
        nucleoMigrado().aplicar(a, deB);
        nucleoMigrado().aplicar(b, deA);
        const bool enviaA = nucleoMigrado().propiasPendientes(a).has_value();
        const bool enviaB = nucleoMigrado().propiasPendientes(b).has_value();
        if (!enviaA && !enviaB)
            return ronda;
    }
    return 4;
}

// Raw deflate of `largo` zero bytes (near a multiple of 258) in one block of fixed codes: a zero,
// then copies of 258 bytes at distance 1, 13 bits each.
QByteArray bombaDeflate(qint64 largo)
{
    QByteArray salida;
    quint32 acumulado = 0;
    int bits = 0;
    const auto poner = [&](quint32 valor, int n) {
        acumulado |= valor << bits;
        bits += n;
        while (bits >= 8) {
            salida.append(char(acumulado & 0xff));
            acumulado >>= 8;
            bits -= 8;
        }
    };
    // Huffman codes go most significant bit first.
    const auto codigo = [&](quint32 valor, int n) {
        quint32 invertido = 0;
        for (int i = 0; i < n; ++i)
            invertido |= ((valor >> i) & 1u) << (n - 1 - i);
        poner(invertido, n);
    };
    poner(1, 1);
    poner(1, 2);
    codigo(0x30, 8);
    for (qint64 hecho = 1; hecho + 258 <= largo; hecho += 258) {
        codigo(0xc5, 8);
        codigo(0, 5);
    }
    codigo(0, 7);
    if (bits > 0)
        salida.append(char(acumulado & 0xff));
    return salida;
}

// The most memory the process has held, in KiB.
qint64 memoriaMaxima()
{
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly))
        qFatal("No se pudo leer /proc/self/status");
    for (const QByteArray &linea : estado.readAll().split('\n')) {
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').first().toLongLong();
    }
    qFatal("Sin VmHWM");
}

// Rounds of the random deliveries: `porOmision`, or DRAVELIN_RONDAS_MIGRACION for a longer run.
int rondasMigracion(int porOmision)
{
    return qEnvironmentVariableIsSet("DRAVELIN_RONDAS_MIGRACION")
        ? qEnvironmentVariableIntValue("DRAVELIN_RONDAS_MIGRACION")
        : porOmision;
}

// Writers who send each other their updates through a relay that delivers them in any order: a
// message waits in each other writer's mailbox until the relay picks it, at random, and a picked
// message may stay there to come again. Whatever a merge makes a writer write goes out as well.
class RelevoDesordenado
{
public:
    RelevoDesordenado(QList<int> documentos, quint32 semilla)
        : m_documentos(std::move(documentos))
        , m_buzones(m_documentos.size())
        , m_azar(semilla)
    { }

    void enviar(int escritor, const QString &actualizacion)
    {
        for (int i = 0; i < m_documentos.size(); ++i) {
            if (i != escritor)
                m_buzones[i].append({actualizacion, m_azar.bounded(3) == 0});
        }
    }

    void enviarPropias(int escritor)
    {
        if (const std::optional<QString> propias
            = nucleoMigrado().propiasPendientes(m_documentos.at(escritor)))
            enviar(escritor, *propias);
    }

    bool vacio() const
    {
        return std::all_of(m_buzones.cbegin(), m_buzones.cend(),
                           [](const QList<Mensaje> &buzon) { return buzon.isEmpty(); });
    }

    // Delivers one waiting message to a writer that has one.
    void entregarUno()
    {
        QList<int> conCorreo;
        for (int i = 0; i < m_buzones.size(); ++i) {
            if (!m_buzones.at(i).isEmpty())
                conCorreo.append(i);
        }
        const int escritor = conCorreo.at(m_azar.bounded(int(conCorreo.size())));
        QList<Mensaje> &buzon = m_buzones[escritor];
        const int cual = m_azar.bounded(int(buzon.size()));
        const Mensaje mensaje = buzon.at(cual);
        if (mensaje.repetir)
            buzon[cual].repetir = false;
        else
            buzon.removeAt(cual);
        nucleoMigrado().aplicar(m_documentos.at(escritor), mensaje.actualizacion);
        enviarPropias(escritor);
    }

    int azar(int hasta) { return m_azar.bounded(hasta); }

private:
    struct Mensaje
    {
        QString actualizacion;
        bool repetir = false;
    };
    QList<int> m_documentos;
    QList<QList<Mensaje>> m_buzones;
    QRandomGenerator m_azar;
};

// One edit that a writer of the earlier core made (tests/datos/colaboracion/anterior/
// diez-lineas-ediciones.json, made by scripts/ediciones_anteriores.mjs): its update, and the
// words it typed and deleted.
struct EdicionAnterior
{
    QString actualizacion;
    QString tipo;
    QStringList agregadas;
    QStringList borradas;
};

// Per writer of the earlier core, its chain of edits: each made with the ones before it merged,
// as an offline copy's pending list holds them.
const QList<QList<EdicionAnterior>> &cadenasAnteriores()
{
    static const QList<QList<EdicionAnterior>> cadenas = [] {
        QFile archivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA
                                     "/colaboracion/anterior/diez-lineas-ediciones.json"));
        if (!archivo.open(QIODevice::ReadOnly))
            qFatal("No se pudo leer %s", qPrintable(archivo.fileName()));
        QList<QList<EdicionAnterior>> leidas;
        const auto lista = [](const QJsonValue &valor) {
            QStringList resultado;
            for (const QJsonValue &v : valor.toArray())
                resultado.append(v.toString());
            return resultado;
        };
        for (const QJsonValue &cadena :
             QJsonDocument::fromJson(archivo.readAll()).object().value("cadenas").toArray()) {
            QList<EdicionAnterior> ediciones;
            for (const QJsonValue &valor : cadena.toArray()) {
                const QJsonObject e = valor.toObject();
                ediciones.append({e.value("actualizacion").toString(), e.value("tipo").toString(),
                                  lista(e.value("agregadas")), lista(e.value("borradas"))});
            }
            leidas.append(ediciones);
        }
        return leidas;
    }();
    return cadenas;
}

// The words of the writer's lines, each as often as it reads.
QMap<QString, int> palabrasLeidas(const QByteArray &contenido)
{
    QMap<QString, int> palabras;
    for (const QJsonValue &valor :
         QJsonDocument::fromJson(contenido).object().value("elementos").toArray()) {
        static const QRegularExpression blancos(QStringLiteral("\\s+"));
        for (const QString &palabra :
             valor.toObject().value("texto").toString().split(blancos, Qt::SkipEmptyParts))
            ++palabras[palabra];
    }
    return palabras;
}

// What is wrong with a round's end, by kind, against the words it should read.
struct FaltasDeRonda
{
    int perdidas = 0;
    int dobladas = 0;
    int vueltas = 0;
    int pegadas = 0;
    int distintas = 0;
    QStringList detalle;

    bool vacia() const { return perdidas + dobladas + vueltas + pegadas + distintas == 0; }
};

// Three or four writers of today's core open the ten-line script of the earlier layout from three
// different earlier states (the state alone, and with the pending chains of two writers of the
// earlier core), while a third earlier writer's edits may arrive late through the service. Each
// writer makes three edits as its text view makes them (a word typed at a line's start, between
// two words or at its end, a word deleted, an Enter between two words, a join with the line
// below), each when it has merged some number of deliveries; a relay delivers every update in
// any order, some twice. The round's words should be the earlier layout's own reading of every
// earlier edit of the round (one writer opening the state with all of them), with the words the
// writers typed and without the words they deleted, each once, for every writer and for the
// state opened afresh. Everything follows from the round's number.
class RondaDeVarios
{
public:
    // `deHoy`: the same round on the script the earlier edits leave, written in today's layout
    // (everybody opens it, and no earlier update comes): what the writers' own edits do anyway.
    RondaDeVarios(int escritores, int ronda, bool deHoy = false)
        : m_escritores(escritores)
        , m_ronda(ronda)
        , m_deHoy(deHoy)
        , m_trazar(qEnvironmentVariableIntValue("DRAVELIN_TRAZA_RONDA") == ronda)
    { }

    FaltasDeRonda jugar()
    {
        const GuionAnterior &guion = GuionAnterior::diezLineas();
        const QList<QList<EdicionAnterior>> &cadenas = cadenasAnteriores();
        const quint32 semillas[] = {quint32(m_escritores), quint32(m_ronda), 234u};
        QRandomGenerator azar(semillas);
        // The writers' numbers and new ids come from the host's random source: seeded too.
        Azar::sembrar({azar.generate()});
        const auto elegir = [&](int hasta) {
            return int(azar.bounded(hasta));
        };

        // Three earlier states: the state alone, and with the first edits of two earlier writers'
        // chains; and maybe the first edits of a third one's, late.
        QList<int> quienes;
        while (quienes.size() < 3) {
            const int quien = elegir(int(cadenas.size()));
            if (!quienes.contains(quien))
                quienes.append(quien);
        }
        QList<QList<EdicionAnterior>> estados {{}};
        for (int k = 0; k < 2; ++k)
            estados.append(cadenas.at(quienes.at(k)).first(1 + elegir(3)));
        const QList<EdicionAnterior> tardias = elegir(2) == 0
            ? cadenas.at(quienes.at(2)).first(1 + elegir(3))
            : QList<EdicionAnterior>();

        // The earlier layout's own reading of all of them.
        QStringList todasAnteriores;
        QSet<QString> borradasAntes;
        for (const QList<EdicionAnterior> &deUno :
             estados + QList<QList<EdicionAnterior>> {tardias}) {
            for (const EdicionAnterior &e : deUno) {
                todasAnteriores.append(e.actualizacion);
                for (const QString &p : e.borradas)
                    borradasAntes.insert(p);
            }
        }
        const QByteArray leidoAntes = nucleoMigrado().contenido(guion.estado, todasAnteriores);
        const QMap<QString, int> referencia = palabrasLeidas(leidoAntes);
        const QString deHoy = m_deHoy
            ? nucleoMigrado().semilla(
                QJsonDocument(
                    QJsonDocument::fromJson(leidoAntes).object().value("elementos").toArray())
                    .toJson(QJsonDocument::Compact),
                "[]")
            : QString();

        QList<int> documentos;
        QList<int> estadoDe;
        for (int i = 0; i < m_escritores; ++i) {
            estadoDe.append(i < 3 ? i : elegir(3));
            QStringList lista;
            for (const EdicionAnterior &e : estados.at(estadoDe.at(i)))
                lista.append(e.actualizacion);
            documentos.append(m_deHoy ? nucleoMigrado().abrir(deHoy, QStringList())
                                      : nucleoMigrado().abrir(guion.estado, lista));
            anotar(QStringLiteral("%1 abre el estado %2 (%3 previas)")
                       .arg(letra(i))
                       .arg(estadoDe.at(i))
                       .arg(lista.size()));
        }
        RelevoDesordenado relevo(documentos, azar.generate());
        QList<QList<int>> cuandoEdita;
        for (int i = 0; i < m_escritores && !m_deHoy; ++i) {
            for (const EdicionAnterior &e : estados.at(estadoDe.at(i)))
                relevo.enviar(i, e.actualizacion);
        }
        for (int i = 0; i < m_escritores; ++i) {
            relevo.enviarPropias(i);
            QList<int> cuando {elegir(16), elegir(16), elegir(16)};
            std::sort(cuando.begin(), cuando.end());
            cuandoEdita.append(cuando);
        }
        QList<int> cuandoLlegaTardia;
        for (qsizetype k = 0; k < tardias.size(); ++k)
            cuandoLlegaTardia.append(elegir(16));
        std::sort(cuandoLlegaTardia.begin(), cuandoLlegaTardia.end());
        qsizetype siguienteTardia = m_deHoy ? tardias.size() : 0;
        QList<int> hechas(m_escritores, 0);

        for (int entregas = 0;; ++entregas) {
            while (siguienteTardia < tardias.size()
                   && (cuandoLlegaTardia.at(siguienteTardia) <= entregas || relevo.vacio())) {
                anotar(QStringLiteral("llega tarde %1").arg(tardias.at(siguienteTardia).tipo));
                relevo.enviar(-1, tardias.at(siguienteTardia++).actualizacion);
            }
            for (int i = 0; i < m_escritores; ++i) {
                while (hechas.at(i) < 3
                       && (cuandoEdita.at(i).at(hechas.at(i)) <= entregas || relevo.vacio())) {
                    const std::optional<QString> hecha
                        = editar(documentos.at(i), i, hechas[i]++, azar);
                    if (hecha)
                        relevo.enviar(i, *hecha);
                }
            }
            if (relevo.vacio())
                break;
            relevo.entregarUno();
        }

        FaltasDeRonda faltas;
        const QByteArray contenido = nucleoMigrado().contenido(documentos.at(0));
        for (int documento : std::as_const(documentos)) {
            if (nucleoMigrado().contenido(documento) != contenido)
                ++faltas.distintas;
        }
        const int fresco
            = nucleoMigrado().abrir(nucleoMigrado().estado(documentos.last()), QStringList());
        if (nucleoMigrado().contenido(fresco) != contenido)
            ++faltas.distintas;
        documentos.append(fresco);
        for (int documento : std::as_const(documentos))
            nucleoMigrado().cerrar(documento);
        Azar::usarSistema();

        QMap<QString, int> esperadas = referencia;
        for (const QString &p : std::as_const(m_escritas))
            esperadas[p] = 1;
        for (const QString &p : std::as_const(m_borradas))
            esperadas.remove(p);
        const QMap<QString, int> leidas = palabrasLeidas(contenido);
        for (auto it = esperadas.cbegin(); it != esperadas.cend(); ++it) {
            const int veces = leidas.value(it.key());
            if (veces == 0) {
                ++faltas.perdidas;
                faltas.detalle.append(u"perdida " + it.key());
            } else if (veces > it.value()) {
                ++faltas.dobladas;
                faltas.detalle.append(QStringLiteral("doblada %1 ×%2").arg(it.key()).arg(veces));
            }
        }
        for (auto it = leidas.cbegin(); it != leidas.cend(); ++it) {
            if (esperadas.contains(it.key()))
                continue;
            if (m_borradas.contains(it.key()) || borradasAntes.contains(it.key())) {
                ++faltas.vueltas;
                faltas.detalle.append(u"vuelve " + it.key());
            } else {
                ++faltas.pegadas;
                faltas.detalle.append(u"pegada " + it.key());
            }
        }
        if (faltas.distintas > 0)
            faltas.detalle.append(QStringLiteral("%1 lecturas distintas").arg(faltas.distintas));
        if (m_trazar) {
            for (const QString &paso : std::as_const(m_pasos))
                qInfo().noquote() << paso;
            qInfo().noquote() << QString::fromUtf8(contenido);
        }
        return faltas;
    }

private:
    int m_escritores;
    int m_ronda;
    bool m_deHoy;
    bool m_trazar;
    QSet<QString> m_escritas;
    QSet<QString> m_borradas;
    QStringList m_pasos;

    static QChar letra(int escritor) { return QChar(u'A' + escritor); }

    void anotar(const QString &que)
    {
        if (m_trazar)
            m_pasos.append(que);
    }

    // The writer's `cual`-th edit, on a line it reads, as its view makes it.
    std::optional<QString> editar(int documento, int escritor, int cual, QRandomGenerator &azar)
    {
        LineasDeVista vista(elementosDe(documento));
        const QStringList ids = vista.ids();
        if (ids.isEmpty())
            return std::nullopt;
        static const QRegularExpression palabra(QStringLiteral("\\S+"));
        for (int intento = 0; intento < 8; ++intento) {
            const int fila = int(azar.bounded(int(ids.size())));
            const QString id = ids.at(fila);
            const QString texto = vista.texto(id);
            QList<QRegularExpressionMatch> palabras;
            for (auto it = palabra.globalMatch(texto); it.hasNext();)
                palabras.append(it.next());
            const int n = int(palabras.size());
            const int tipo = int(azar.bounded(4));
            Edicion edicion {id};
            QString que;
            if (tipo == 0) {
                const int k = int(azar.bounded(n + 1));
                const QString nueva
                    = QStringLiteral("w%1%2r%3").arg(letra(escritor)).arg(cual + 1).arg(m_ronda);
                if (k < n) {
                    edicion.desde = palabras.at(k).capturedStart();
                    edicion.texto = nueva + u' ';
                } else {
                    edicion.desde = texto.size();
                    edicion.texto = texto.isEmpty() || texto.endsWith(u' ')
                        ? QString(nueva + u' ')
                        : QString(u' ' + nueva + u' ');
                }
                m_escritas.insert(nueva);
                que = QStringLiteral("escribe %1 en %2 ante la palabra %3").arg(nueva, id).arg(k);
            } else if (tipo == 1 && n >= 2) {
                const int k = 1 + int(azar.bounded(n - 1));
                edicion.desde = palabras.at(k).capturedStart();
                edicion.texto = QStringLiteral("\n");
                edicion.nuevas = {QStringLiteral("w%1%2").arg(letra(escritor)).arg(cual + 1)};
                que = QStringLiteral("Enter en %1 ante %2").arg(id, palabras.at(k).captured());
            } else if (tipo == 2 && fila + 1 < ids.size()) {
                edicion.desde = texto.size();
                edicion.quitados = 1;
                if (!texto.isEmpty() && !texto.endsWith(u' ')
                    && !vista.texto(ids.at(fila + 1)).startsWith(u' '))
                    edicion.texto = QStringLiteral(" ");
                que = QStringLiteral("une %1 con %2").arg(id, ids.at(fila + 1));
            } else if (tipo == 3 && n >= 1) {
                const int k = int(azar.bounded(n));
                edicion.desde = palabras.at(k).capturedStart();
                edicion.quitados = palabras.at(k).capturedLength();
                if (edicion.desde + edicion.quitados < texto.size()
                    && texto.at(edicion.desde + edicion.quitados) == u' ')
                    ++edicion.quitados;
                m_borradas.insert(palabras.at(k).captured());
                que = QStringLiteral("borra %1 de %2").arg(palabras.at(k).captured(), id);
            } else {
                continue;
            }
            anotar(QStringLiteral("%1 %2").arg(letra(escritor)).arg(que));
            vista.editar(edicion);
            return nucleoMigrado().editar(documento, vista.registros(), vista.zonas(),
                                          vista.ediciones(), nucleoMigrado().version(documento));
        }
        return std::nullopt;
    }
};

} // namespace

class tst_MigracionNucleo : public QObject
{
    Q_OBJECT

private:
    // Runs the steps of a row: "<A|B> abre estado [actualización…]" opens the earlier core's
    // state with those updates merged first (an offline copy's pending list, or the service's
    // log); "B abre A" opens A's state (the service's copy, which A turned); "<A|B> aplica
    // <actualización>" merges one update into an open document (a pending update merged after
    // the opening, or an earlier version's write relayed by the service). Whatever the core
    // writes by itself on the way is taken, as the session takes it.
    static void abrirSegun(const QStringList &pasos, int &a, int &b)
    {
        const GuionAnterior &guion = GuionAnterior::diezLineas();
        a = -1;
        b = -1;
        for (const QString &paso : pasos) {
            const QStringList partes = paso.split(u' ');
            int &documento = partes.at(0) == u"A" ? a : b;
            if (partes.at(1) == u"abre" && partes.at(2) == u"A") {
                documento = nucleoMigrado().abrir(nucleoMigrado().estado(a), QStringList());
            } else if (partes.at(1) == u"abre") {
                QStringList lista;
                for (const QString &nombre : partes.mid(3))
                    lista.append(guion.actualizacion(nombre));
                documento = nucleoMigrado().abrir(guion.estado, lista);
            } else {
                nucleoMigrado().aplicar(documento, guion.actualizacion(partes.at(2)));
            }
            nucleoMigrado().propiasPendientes(documento);
        }
    }

    // What looking at the record of steps cost `documento` since it opened: the keys of the
    // record read, and the steps' changes applied on replicas of the record's steps.
    static QJsonObject cuentas(int documento)
    {
        return QJsonDocument::fromJson(
                   nucleoMigrado().llamar("cuentasMigracion", {std::int64_t(documento)}))
            .object();
    }

private Q_SLOTS:
    // Both writers open the script, each types a word in a line of its own and they exchange
    // everything: both read the same lines, each once, with every word that either typed or that
    // an earlier version's update wrote once, without the words those updates deleted, and the
    // state opened afresh reads the same. `actualizaciones`: the earlier core's updates the rows
    // merge somewhere.
    void guionAnteriorSeLeeIgualParaTodos_data()
    {
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QStringList>("actualizaciones");
        QTest::newRow("(a) un estado abierto por los dos")
            << QStringList {"A abre estado", "B abre estado"} << QStringList();
        QTest::newRow("(b) estados que difieren en un borrado")
            << QStringList {"A abre estado", "B abre estado borrar-l4b"}
            << QStringList {"borrar-l4b"};
        QTest::newRow("(c) uno con una actualización anterior más")
            << QStringList {"A abre estado", "B abre estado escribir-vieja"}
            << QStringList {"escribir-vieja"};
        QTest::newRow("(d) copia con dos pendientes abierta en línea tras el paso")
            << QStringList {"A abre estado", "B abre A", "B aplica pendiente-1",
                            "B aplica pendiente-2"}
            << QStringList {"pendiente-1", "pendiente-2"};
        QTest::newRow("(d) copia con dos pendientes abierta sin conexión antes")
            << QStringList {"A abre estado", "B abre estado pendiente-1 pendiente-2"}
            << QStringList {"pendiente-1", "pendiente-2"};
        QTest::newRow("(d') copia con un borrado pendiente abierta en línea tras el paso")
            << QStringList {"A abre estado", "B abre A", "B aplica borrar-l5c"}
            << QStringList {"borrar-l5c"};
        QTest::newRow("(d') copia con un borrado pendiente abierta sin conexión antes")
            << QStringList {"A abre estado", "B abre estado borrar-l5c"}
            << QStringList {"borrar-l5c"};
        QTest::newRow("(e) uno solo: pendiente sin conexión, abierto en línea")
            << QStringList {"A abre estado", "A aplica escribir-offb", "B abre A"}
            << QStringList {"escribir-offb"};
        QTest::newRow("(f) borrado de una versión anterior llegado tras el paso")
            << QStringList {"A abre estado", "B abre A", "A aplica borrar-l4b",
                            "B aplica borrar-l4b"}
            << QStringList {"borrar-l4b"};
    }

    void guionAnteriorSeLeeIgualParaTodos()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, actualizaciones);
        int a = -1;
        int b = -1;
        abrirSegun(pasos, a, b);
        const QMap<QString, QString> deA {{"l3", "l3a l3b ALFA l3c l3d "}};
        const QMap<QString, QString> deB {{"l9", "l9a l9b l9c BETA l9d "}};
        QVERIFY(editarLineas(a, deA));
        QVERIFY(editarLineas(b, deB));
        QVERIFY(intercambiarTodo(a, b) < 4);

        QMap<QString, QString> escritas = deA;
        escritas.insert(deB);
        const QStringList esperadas
            = GuionAnterior::diezLineas().lineasCon(actualizaciones, escritas);
        QCOMPARE(lineasLeidas(a), esperadas);
        QCOMPARE(nucleoMigrado().contenido(b), nucleoMigrado().contenido(a));
        const int fresco = nucleoMigrado().abrir(nucleoMigrado().estado(b), QStringList());
        QCOMPARE(nucleoMigrado().contenido(fresco), nucleoMigrado().contenido(a));
        for (int documento : {a, b, fresco})
            nucleoMigrado().cerrar(documento);
    }

    // Writers who turned the script from different parts (one of them holds an update of the
    // earlier core more) each change their own text before they meet: an Enter with a word typed
    // in the new line, a word deleted, two lines joined. Every writer keeps the same turned text,
    // and what the other writer did lands in the same lines of it. Which writer holds the update
    // decides whose text is left.
    void loHechoEnElTextoDejadoLlegaASusLineas_data()
    {
        QTest::addColumn<bool>("actualizadoA");
        QTest::newRow("B tiene la actualización") << false;
        QTest::newRow("A tiene la actualización") << true;
    }

    void loHechoEnElTextoDejadoLlegaASusLineas()
    {
        QFETCH(bool, actualizadoA);
        const GuionAnterior &guion = GuionAnterior::diezLineas();
        const QStringList actualizado {guion.actualizacion("escribir-vieja")};
        const int a
            = nucleoMigrado().abrir(guion.estado, actualizadoA ? actualizado : QStringList());
        const int b
            = nucleoMigrado().abrir(guion.estado, actualizadoA ? QStringList() : actualizado);
        QVERIFY(editarLineas(a,
                             {{"l1", "l1a l1b "},
                              {"l3", "l3a l3c l3d "},
                              {"l4", "l4a l4b l4c l4d l5a l5b l5c l5d "}},
                             {"l5"}, "l1",
                             {{"id", "nA"}, {"tipo", "action"}, {"texto", "NUEVA l1c l1d "}}));
        QVERIFY(editarLineas(b,
                             {{"l7", "l7a "},
                              {"l8", "l8a l8b l8c l8d l9a l9b l9c l9d "},
                              {"l10", "l10a l10c l10d "}},
                             {"l9"}, "l7",
                             {{"id", "nB"}, {"tipo", "action"}, {"texto", "NUEVB l7b l7c l7d "}}));
        QVERIFY(intercambiarTodo(a, b) < 4);

        QStringList esperadas = guion.lineasCon({"escribir-vieja"},
                                                {{"l1", "l1a l1b "},
                                                 {"l3", "l3a l3c l3d "},
                                                 {"l4", "l4a l4b l4c l4d l5a l5b l5c l5d "},
                                                 {"l7", "l7a "},
                                                 {"l8", "l8a l8b l8c l8d l9a l9b l9c l9d "},
                                                 {"l10", "l10a l10c l10d "}});
        esperadas.removeOne("l5:l5a l5b l5c l5d ");
        esperadas.removeOne("l9:l9a l9b l9c l9d ");
        esperadas.insert(1, "nA:NUEVA l1c l1d ");
        esperadas.insert(esperadas.indexOf("l7:l7a ") + 1, "nB:NUEVB l7b l7c l7d ");
        QCOMPARE(lineasLeidas(a), esperadas);
        QCOMPARE(nucleoMigrado().contenido(b), nucleoMigrado().contenido(a));
        const int fresco = nucleoMigrado().abrir(nucleoMigrado().estado(a), QStringList());
        QCOMPARE(nucleoMigrado().contenido(fresco), nucleoMigrado().contenido(a));
        for (int documento : {a, b, fresco})
            nucleoMigrado().cerrar(documento);
    }

    // Writers who turned the script from different parts (one holds an update of the earlier
    // core more) each type a word in their own text; one of them sends everything it holds and
    // closes before it learns of the other. Whichever text is left off and whichever writer
    // closes, both words end in their lines for the writer who stays, for the writer who closed
    // once it opens the script again and merges it, and for the script opened afresh.
    void loEscritoPorQuienSeFueLlegaASusLineas_data()
    {
        QTest::addColumn<bool>("actualizadoA");
        QTest::addColumn<bool>("cierraA");
        QTest::newRow("A tiene la actualización y cierra") << true << true;
        QTest::newRow("A tiene la actualización, B cierra") << true << false;
        QTest::newRow("B tiene la actualización, A cierra") << false << true;
        QTest::newRow("B tiene la actualización y cierra") << false << false;
    }

    void loEscritoPorQuienSeFueLlegaASusLineas()
    {
        QFETCH(bool, actualizadoA);
        QFETCH(bool, cierraA);
        const GuionAnterior &guion = GuionAnterior::diezLineas();
        const QStringList actualizado {guion.actualizacion("escribir-vieja")};
        const int a
            = nucleoMigrado().abrir(guion.estado, actualizadoA ? actualizado : QStringList());
        const int b
            = nucleoMigrado().abrir(guion.estado, actualizadoA ? QStringList() : actualizado);
        const QMap<QString, QString> deA {{"l3", "l3a l3b ALFA l3c l3d "}};
        const QMap<QString, QString> deB {{"l9", "l9a l9b l9c BETA l9d "}};
        QVERIFY(editarLineas(a, deA));
        QVERIFY(editarLineas(b, deB));

        const int seVa = cierraA ? a : b;
        const int queda = cierraA ? b : a;
        const QString ultimo = nucleoMigrado().estado(seVa);
        nucleoMigrado().cerrar(seVa);
        nucleoMigrado().aplicar(queda, ultimo);
        nucleoMigrado().propiasPendientes(queda);

        QMap<QString, QString> escritas = deA;
        escritas.insert(deB);
        const QStringList esperadas = guion.lineasCon({"escribir-vieja"}, escritas);
        QCOMPARE(lineasLeidas(queda), esperadas);
        const int vuelve = nucleoMigrado().abrir(ultimo, QStringList());
        nucleoMigrado().propiasPendientes(vuelve);
        QVERIFY(intercambiarTodo(queda, vuelve) < 4);
        const int fresco = nucleoMigrado().abrir(nucleoMigrado().estado(queda), QStringList());
        for (int documento : {queda, vuelve, fresco})
            QCOMPARE(lineasLeidas(documento), esperadas);
        QCOMPARE(nucleoMigrado().contenido(vuelve), nucleoMigrado().contenido(queda));
        QCOMPARE(nucleoMigrado().contenido(fresco), nucleoMigrado().contenido(queda));
        for (int documento : {queda, vuelve, fresco})
            nucleoMigrado().cerrar(documento);
    }

    // One writer turns the script holding two earlier-layout updates; the others receive its
    // step before those updates: one holding one of them (its step deletes the other's word), one
    // holding none (its step deletes both words), and one holding the other update on top of the
    // latter's step (its step brings that word back). Once they all exchange everything, only
    // one of the steps that follow the first is kept, and whichever it is, each word the earlier
    // layout holds reads once, for every writer and in the state opened afresh. `despues`: an
    // update of the earlier core that a fifth writer holds besides both, who turns the script
    // itself and then meets them all (its first step may take the place of the first one).
    void pasoDejadoNoSeLlevaLoQueTraeOtro_data()
    {
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QString>("perdida");
        QTest::addColumn<QString>("despues");
        for (const QString &despues : {QString(), QStringLiteral("borrar-l5c")}) {
            const QByteArray tras
                = despues.isEmpty() ? QByteArray() : ", luego " + despues.toUtf8();
            QTest::newRow(QByteArray("uno guarda pendiente-1" + tras).constData())
                << QStringLiteral("pendiente-1") << QStringLiteral("pendiente-2") << despues;
            QTest::newRow(QByteArray("uno guarda pendiente-2" + tras).constData())
                << QStringLiteral("pendiente-2") << QStringLiteral("pendiente-1") << despues;
        }
    }

    void pasoDejadoNoSeLlevaLoQueTraeOtro()
    {
        QFETCH(QString, guardada);
        QFETCH(QString, perdida);
        QFETCH(QString, despues);
        const GuionAnterior &guion = GuionAnterior::diezLineas();
        const auto abrirConPaso = [](const QStringList &partes, QString &paso) {
            const int documento = nucleoMigrado().abrir(GuionAnterior::diezLineas().estado, partes);
            const std::optional<QString> escrito = nucleoMigrado().propiasPendientes(documento);
            if (escrito)
                paso = *escrito;
            return documento;
        };
        QString primero;
        QString propio;
        QString sinNinguna;
        QString otro;
        const int w = abrirConPaso(
            {guion.actualizacion("pendiente-1"), guion.actualizacion("pendiente-2")}, primero);
        const int x = abrirConPaso({guion.actualizacion(guardada), primero}, propio);
        const int y = abrirConPaso({primero}, sinNinguna);
        const int z = abrirConPaso({guion.actualizacion(perdida), primero, sinNinguna}, otro);
        // Each of them wrote a step of its own.
        for (const QString *paso : {&primero, &propio, &sinNinguna, &otro})
            QVERIFY(!paso->isEmpty());

        QList<int> documentos {w, x, y, z};
        const auto cruzarTodo = [&documentos] {
            for (int ronda = 0; ronda < 5; ++ronda) {
                QStringList estados;
                for (int documento : documentos)
                    estados.append(nucleoMigrado().estado(documento));
                for (int documento : documentos) {
                    for (const QString &estado : estados)
                        nucleoMigrado().aplicar(documento, estado);
                }
                for (int documento : documentos)
                    nucleoMigrado().propiasPendientes(documento);
            }
        };
        cruzarTodo();
        QStringList todas {"pendiente-1", "pendiente-2"};
        if (!despues.isEmpty()) {
            todas.append(despues);
            QStringList partes;
            for (const QString &nombre : todas)
                partes.append(guion.actualizacion(nombre));
            documentos.append(nucleoMigrado().abrir(guion.estado, partes));
            cruzarTodo();
        }

        const QStringList esperadas = guion.lineasCon(todas, {});
        for (int documento : documentos)
            QCOMPARE(lineasLeidas(documento), esperadas);
        const int fresco = nucleoMigrado().abrir(nucleoMigrado().estado(w), QStringList());
        QCOMPARE(lineasLeidas(fresco), esperadas);
        for (int documento : documentos)
            QCOMPARE(nucleoMigrado().contenido(documento), nucleoMigrado().contenido(w));
        documentos.append(fresco);
        for (int documento : documentos)
            nucleoMigrado().cerrar(documento);
    }

    // Entries of the record of steps that are no step, merged by every writer of a turned
    // script after one of them typed in it: nobody's script changes, nobody writes anything, and
    // a deflate bomb costs no writer its size in memory. Earlier versions' ids (2^44 + a 32-bit
    // hash) and today's (2^52 + a 51-bit one) alike.
    void entradasFalsasNoCambianNada_data()
    {
        QTest::addColumn<QString>("entrada");
        const double viejo = std::ldexp(1.0, 44) + 1;
        const double nuevo = std::ldexp(1.0, 52) + 1;
        QTest::newRow("cambio que no se puede inflar")
            << entradaFalsa(viejo, viejo, 0, QByteArray("\x01\x02\x03", 3));
        QTest::newRow("cambio que escribe bajo otro id")
            << entradaFalsa(viejo, viejo, 0, deflar(textoAlComienzo(viejo + 1, "FALSO")));
        QTest::newRow("id anterior que no es su huella")
            << entradaFalsa(viejo, viejo, 0, deflar(textoAlComienzo(viejo, "FALSO")));
        QTest::newRow("id que no es su huella")
            << entradaFalsa(7777, nuevo, 0, deflar(textoAlComienzo(nuevo, "FALSO")));
        QTest::newRow("base que es él mismo")
            << entradaFalsa(viejo, viejo, viejo, deflar(textoAlComienzo(viejo, "FALSO")));
        QTest::newRow("base que falta")
            << entradaFalsa(viejo, viejo, viejo + 4, deflar(textoAlComienzo(viejo, "FALSO")));
        QTest::newRow("bomba de deflate")
            << entradaFalsa(viejo, viejo, 0, bombaDeflate(qint64(256) << 20));
    }

    void entradasFalsasNoCambianNada()
    {
        QFETCH(QString, entrada);
        const GuionAnterior &guion = GuionAnterior::diezLineas();
        const int a = nucleoMigrado().abrir(guion.estado, QStringList());
        nucleoMigrado().propiasPendientes(a);
        const int b = nucleoMigrado().abrir(nucleoMigrado().estado(a), QStringList());
        const std::optional<QString> escrito = editarLineas(b, {{"l1", "l1a l1b l1c l1d ANA "}});
        QVERIFY(escrito);
        nucleoMigrado().aplicar(a, *escrito);
        const QByteArray antes = nucleoMigrado().contenido(a);
        QCOMPARE(nucleoMigrado().contenido(b), antes);
        QVERIFY(antes.contains("ANA"));

        const qint64 memoriaAntes = memoriaMaxima();
        for (int documento : {a, b}) {
            nucleoMigrado().aplicar(documento, entrada);
            QCOMPARE(nucleoMigrado().propiasPendientes(documento), std::nullopt);
            QCOMPARE(nucleoMigrado().contenido(documento), antes);
        }
        // Inflating the bomb whole would take 256 MiB at least.
        QCOMPARE_LT(memoriaMaxima() - memoriaAntes, 128 * 1024);
        const int fresco = nucleoMigrado().abrir(nucleoMigrado().estado(a), QStringList());
        QCOMPARE(nucleoMigrado().contenido(fresco), antes);
        for (int documento : {a, b, fresco})
            nucleoMigrado().cerrar(documento);
    }

    // A script that a core of an earlier revision turned, giving its step the id of the hash of
    // its bytes (tests/datos/colaboracion/anterior/diez-lineas-vuelto.json), reads the same, its
    // step is kept, and an earlier version's update merged later comes in on top of it while what
    // a writer typed stays.
    void guionVueltoAntesSigueLeyendoseIgual()
    {
        QFile archivo(
            QStringLiteral(DRAVELIN_DATOS_PRUEBA "/colaboracion/anterior/diez-lineas-vuelto.json"));
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QString vuelto
            = QJsonDocument::fromJson(archivo.readAll()).object().value("estado").toString();
        const GuionAnterior &guion = GuionAnterior::diezLineas();
        const int a = nucleoMigrado().abrir(vuelto, QStringList());
        QCOMPARE(lineasLeidas(a), guion.lineasCon({}, {}));
        QCOMPARE(nucleoMigrado().propiasPendientes(a), std::nullopt);

        const int b = nucleoMigrado().abrir(vuelto, {guion.actualizacion("escribir-vieja")});
        QVERIFY(editarLineas(a, {{"l3", "l3a l3b ALFA l3c l3d "}}));
        QVERIFY(intercambiarTodo(a, b) < 4);
        QCOMPARE(lineasLeidas(a),
                 guion.lineasCon({"escribir-vieja"}, {{"l3", "l3a l3b ALFA l3c l3d "}}));
        QCOMPARE(nucleoMigrado().contenido(b), nucleoMigrado().contenido(a));
        for (int documento : {a, b})
            nucleoMigrado().cerrar(documento);
    }

    // Four writers turn the script from three earlier states: A and D from the state alone, B
    // with the three pending edits of one earlier writer (a join, two words typed), C with two of
    // another's (a word typed at the start of the last line, "oD1", then an Enter). A types a word
    // at the start of that same line, D merges C's turn, and then everybody merges everything:
    // each earlier word and the typed one read once, apart, for every writer and a fresh opening.
    void palabraAnteriorAlComienzoDeUnaLineaQuedaUnaVez()
    {
        const GuionAnterior &guion = GuionAnterior::diezLineas();
        const QList<QList<EdicionAnterior>> &cadenas = cadenasAnteriores();
        const auto primeras = [&](int cadena, int cuantas) {
            QStringList lista;
            for (const EdicionAnterior &e : cadenas.at(cadena).first(cuantas))
                lista.append(e.actualizacion);
            return lista;
        };
        QCOMPARE(cadenas.at(3).at(0).agregadas, QStringList {"oD1"});
        const QList<QStringList> estados {{}, primeras(1, 3), primeras(3, 2), {}};
        QList<int> documentos;
        QList<QString> propias;
        for (const QStringList &previas : estados) {
            documentos.append(nucleoMigrado().abrir(guion.estado, previas));
            propias.append(
                nucleoMigrado().propiasPendientes(documentos.last()).value_or(QString()));
        }
        QVERIFY(!propias.at(2).isEmpty());
        QVERIFY(editarLineas(documentos.at(0), {{"l10", "ANA l10a l10b l10c l10d "}}));
        nucleoMigrado().aplicar(documentos.at(3), propias.at(2));
        nucleoMigrado().propiasPendientes(documentos.at(3));
        for (int ronda = 0; ronda < 6; ++ronda) {
            QStringList estadosAhora;
            for (int documento : std::as_const(documentos))
                estadosAhora.append(nucleoMigrado().estado(documento));
            for (qsizetype i = 0; i < documentos.size(); ++i) {
                for (qsizetype j = 0; j < documentos.size(); ++j) {
                    if (i != j)
                        nucleoMigrado().aplicar(documentos.at(i), estadosAhora.at(j));
                }
            }
            bool enviaron = false;
            for (int documento : std::as_const(documentos))
                enviaron = nucleoMigrado().propiasPendientes(documento).has_value() || enviaron;
            if (!enviaron)
                break;
        }

        QMap<QString, int> esperadas = palabrasLeidas(
            nucleoMigrado().contenido(guion.estado, estados.at(1) + estados.at(2)));
        QCOMPARE(esperadas.value("oD1"), 1);
        esperadas.insert("ANA", 1);
        const QByteArray contenido = nucleoMigrado().contenido(documentos.at(0));
        const int fresco
            = nucleoMigrado().abrir(nucleoMigrado().estado(documentos.at(1)), QStringList());
        documentos.append(fresco);
        for (int documento : std::as_const(documentos))
            QCOMPARE(nucleoMigrado().contenido(documento), contenido);
        QEXPECT_FAIL("", "la palabra anterior queda doblada y pegada a sí misma («oD1oD1»)",
                     Continue);
        QCOMPARE(palabrasLeidas(contenido), esperadas);
        for (int documento : std::as_const(documentos))
            nucleoMigrado().cerrar(documento);
    }

    // A collaborator writes over the entry of a step named by the hash of its bytes (whose check
    // writes the step's lines again) a change that leaves the same lines by another road
    // (tests/datos/colaboracion/anterior/diez-lineas-vuelto-reescrito.json, made by
    // scripts/paso_reescrito.mjs), or deletes that entry: nobody's script changes, and an earlier
    // version's update that comes after it, to a writer who merged it or to one who opens the
    // script afterwards, still comes in for every writer and a later opening.
    void entradaReescritaOBorradaNoQuitaElPaso_data()
    {
        QTest::addColumn<bool>("borrada");
        QTest::addColumn<bool>("llegaAlQueNoTieneElForjado");
        for (const bool borrada : {false, true}) {
            const QByteArray que = borrada ? "entrada borrada" : "entrada reescrita";
            QTest::newRow(QByteArray(que + ", la actualización anterior llega a quien la fusionó")
                              .constData())
                << borrada << false;
            QTest::newRow(QByteArray(que + ", la actualización anterior llega a quien abre después")
                              .constData())
                << borrada << true;
        }
    }

    void entradaReescritaOBorradaNoQuitaElPaso()
    {
        QFETCH(bool, borrada);
        QFETCH(bool, llegaAlQueNoTieneElForjado);
        const auto leer = [](const char *nombre) {
            QFile archivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/colaboracion/anterior/")
                          + QLatin1String(nombre));
            if (!archivo.open(QIODevice::ReadOnly))
                qFatal("No se pudo leer %s", qPrintable(archivo.fileName()));
            return QJsonDocument::fromJson(archivo.readAll()).object();
        };
        const QString vuelto = leer("diez-lineas-vuelto.json").value("estado").toString();
        const QJsonObject reescrito = leer("diez-lineas-vuelto-reescrito.json");
        QString forjada = reescrito.value("actualizacion").toString();
        if (borrada) {
            // The value written over the honest one is its writer's next clock.
            Codificador c;
            c.numero(0);
            c.numero(1);
            c.numero(reescrito.value("paso").toString().toULongLong());
            c.numero(1);
            c.numero(primerStruct(forjada)[1] - 1);
            c.numero(1);
            forjada = QString::fromLatin1(c.bytes().toBase64());
        }
        const GuionAnterior &guion = GuionAnterior::diezLineas();
        const int a = nucleoMigrado().abrir(vuelto, QStringList());
        const int b = nucleoMigrado().abrir(vuelto, QStringList());
        const QByteArray antes = nucleoMigrado().contenido(a);
        QCOMPARE(lineasLeidas(a), guion.lineasCon({}, {}));

        for (int documento : {a, b}) {
            nucleoMigrado().aplicar(documento, forjada);
            if (const std::optional<QString> propias = nucleoMigrado().propiasPendientes(documento))
                nucleoMigrado().aplicar(documento == a ? b : a, *propias);
        }
        QVERIFY(intercambiarTodo(a, b) < 4);
        QCOMPARE(lineasLeidas(a).join(u'|'), guion.lineasCon({}, {}).join(u'|'));
        QCOMPARE(nucleoMigrado().contenido(b), antes);

        // An earlier version's writer types a word; it reaches one writer, or one who opens the
        // script afterwards, and then everybody.
        const int c = llegaAlQueNoTieneElForjado
            ? nucleoMigrado().abrir(nucleoMigrado().estado(a), QStringList())
            : a;
        nucleoMigrado().propiasPendientes(c);
        nucleoMigrado().aplicar(c, guion.actualizacion("escribir-vieja"));
        if (c != a) {
            QVERIFY(intercambiarTodo(c, a) < 4);
            nucleoMigrado().cerrar(c);
        }
        QVERIFY(intercambiarTodo(a, b) < 4);
        const QStringList esperadas = guion.lineasCon({"escribir-vieja"}, {});
        QCOMPARE(lineasLeidas(a).join(u'|'), esperadas.join(u'|'));
        QCOMPARE(nucleoMigrado().contenido(b), nucleoMigrado().contenido(a));
        const int fresco = nucleoMigrado().abrir(nucleoMigrado().estado(b), QStringList());
        QCOMPARE(nucleoMigrado().contenido(fresco), nucleoMigrado().contenido(a));
        QCOMPARE(nucleoMigrado().propiasPendientes(fresco), std::nullopt);
        // A later earlier-version update reaches the fresh opening too.
        const LugarDeTecleo lugar = LugarDeTecleo::de(guion.actualizacion("escribir-vieja"));
        nucleoMigrado().aplicar(fresco, lugar.tecleo(4242, 0, "NUEVA "));
        nucleoMigrado().propiasPendientes(fresco);
        const QMap<QString, int> palabras = palabrasLeidas(nucleoMigrado().contenido(fresco));
        QCOMPARE(palabras.value("NUEVA"), 1);
        QCOMPARE(palabras.value("VIEJA"), 1);
        for (int documento : {a, b, fresco}) {
            QCOMPARE(cuentas(documento).value("pasosSinEscribir").toInt(), 0);
            nucleoMigrado().cerrar(documento);
        }
    }

    // One writer turns the script while another holds earlier-layout updates it lacks (an
    // offline copy's pending ones) and has turned it from those; each types a word in a line of
    // its own as soon as it reads that line after a number of deliveries, and a relay delivers
    // every update in any order, some twice, some late. Every word is kept once, in its line,
    // every line once, both writers read the same, and so does the state opened afresh. The
    // deliveries of a round follow its seed.
    void entregasEnCualquierOrdenGuardanCadaEdicion()
    {
        const GuionAnterior &guion = GuionAnterior::diezLineas();
        // Per writer: the earlier-layout updates it holds (and sends), and the line it types in.
        const QList<QStringList> previas {{}, {"pendiente-1", "pendiente-2"}};
        const QList<QPair<QString, QString>> escritos {{"l3", "l3a l3b ALFA l3c l3d "},
                                                       {"l9", "l9a l9b l9c BETA l9d "}};
        QStringList todasPrevias;
        QMap<QString, QString> todosEscritos;
        for (int i = 0; i < previas.size(); ++i) {
            todasPrevias.append(previas.at(i));
            todosEscritos.insert(escritos.at(i).first, escritos.at(i).second);
        }
        const QStringList esperadas = guion.lineasCon(todasPrevias, todosEscritos);

        const int rondas = rondasMigracion(40);
        for (int ronda = 0; ronda < rondas; ++ronda) {
            const quint32 semilla = quint32(1000003 + ronda);
            const QString deLaRonda = QStringLiteral(" (semilla %1)").arg(semilla);
            QList<int> documentos;
            for (const QStringList &suyas : previas) {
                QStringList lista;
                for (const QString &nombre : suyas)
                    lista.append(guion.actualizacion(nombre));
                documentos.append(nucleoMigrado().abrir(guion.estado, lista));
            }
            RelevoDesordenado relevo(documentos, semilla);
            QList<int> escribeTras;
            for (int i = 0; i < documentos.size(); ++i) {
                for (const QString &nombre : previas.at(i))
                    relevo.enviar(i, guion.actualizacion(nombre));
                relevo.enviarPropias(i);
                escribeTras.append(relevo.azar(8));
            }
            for (int entregas = 0;; ++entregas) {
                for (int i = 0; i < documentos.size(); ++i) {
                    if (escribeTras.at(i) < 0 || (entregas < escribeTras.at(i) && !relevo.vacio()))
                        continue;
                    // Nobody types into a line that does not read yet.
                    const QString linea = escritos.at(i).first;
                    const QStringList leidas = lineasLeidas(documentos.at(i));
                    if (std::none_of(leidas.cbegin(), leidas.cend(),
                                     [&](const QString &l) { return l.startsWith(linea + u':'); }))
                        continue;
                    escribeTras[i] = -1;
                    const std::optional<QString> escrito
                        = editarLineas(documentos.at(i), {{linea, escritos.at(i).second}});
                    QVERIFY2(escrito, qPrintable(deLaRonda));
                    relevo.enviar(i, *escrito);
                }
                if (relevo.vacio()) {
                    QVERIFY2(std::all_of(escribeTras.cbegin(), escribeTras.cend(),
                                         [](int t) { return t < 0; }),
                             qPrintable(u"Una línea no se llegó a leer" + deLaRonda));
                    break;
                }
                relevo.entregarUno();
            }

            QCOMPARE(lineasLeidas(documentos.at(0)).join(u'|') + deLaRonda,
                     esperadas.join(u'|') + deLaRonda);
            const QByteArray contenido = nucleoMigrado().contenido(documentos.at(0));
            for (int documento : documentos)
                QCOMPARE(nucleoMigrado().contenido(documento), contenido);
            const int fresco
                = nucleoMigrado().abrir(nucleoMigrado().estado(documentos.last()), QStringList());
            QCOMPARE(nucleoMigrado().contenido(fresco), contenido);
            documentos.append(fresco);
            for (int documento : documentos)
                nucleoMigrado().cerrar(documento);
        }
    }

    // Three and four writers turn the script from three different earlier states while their
    // updates, and an earlier writer's late ones, arrive in any order (see `RondaDeVarios`): no
    // word is lost, doubled or brought back, none glued, and every writer and a fresh opening
    // read the same. DRAVELIN_RONDAS_MIGRACION sets a longer run and DRAVELIN_PRIMERA_RONDA its
    // first round (so a long run can be shared out); every failing round is named with what it
    // got wrong, and DRAVELIN_TRAZA_RONDA=n prints every step of round n.
    void variosEscritoresDesdeEstadosDistintos_data()
    {
        QTest::addColumn<int>("escritores");
        QTest::addColumn<bool>("deHoy");
        QTest::newRow("tres escritores") << 3 << false;
        QTest::newRow("cuatro escritores") << 4 << false;
        QTest::newRow("tres escritores, guion de hoy") << 3 << true;
        QTest::newRow("cuatro escritores, guion de hoy") << 4 << true;
    }

    void variosEscritoresDesdeEstadosDistintos()
    {
        QFETCH(int, escritores);
        QFETCH(bool, deHoy);
        const int rondas = rondasMigracion(40);
        const int primera = qMax(1, qEnvironmentVariableIntValue("DRAVELIN_PRIMERA_RONDA"));
        FaltasDeRonda total;
        int fallidas = 0;
        for (int ronda = primera; ronda < primera + rondas; ++ronda) {
            const FaltasDeRonda faltas = RondaDeVarios(escritores, ronda, deHoy).jugar();
            if (faltas.vacia())
                continue;
            ++fallidas;
            total.perdidas += faltas.perdidas > 0;
            total.dobladas += faltas.dobladas > 0;
            total.vueltas += faltas.vueltas > 0;
            total.pegadas += faltas.pegadas > 0;
            total.distintas += faltas.distintas > 0;
            qInfo().noquote()
                << QStringLiteral("ronda %1: %2").arg(ronda).arg(faltas.detalle.join(u", "));
        }
        qInfo().noquote() << QStringLiteral("%1 escritores, rondas %2 a %3: %4 fallan (con "
                                            "palabras perdidas %5, dobladas %6, vueltas %7, "
                                            "pegadas %8, lecturas distintas %9)")
                                 .arg(escritores)
                                 .arg(primera)
                                 .arg(primera + rondas - 1)
                                 .arg(fallidas)
                                 .arg(total.perdidas)
                                 .arg(total.dobladas)
                                 .arg(total.vueltas)
                                 .arg(total.pegadas)
                                 .arg(total.distintas);
        // Still wrong with every writer turning its own parts and the record of steps reconciling
        // the turns afterwards: of rounds 1 to 1,000, 534 fail with three writers (words lost in
        // 224, doubled in 139, brought back in 337, glued in 136, writers apart in 1) and 684 with
        // four (261, 252, 466, 150, 0); the same rounds on the script in today's layout, none.
        if (!deHoy)
            QEXPECT_FAIL("",
                         "con escritores que vuelven partes distintas se pierden, doblan, "
                         "vuelven o pegan palabras en más de la mitad de las rondas",
                         Continue);
        QCOMPARE(fallidas, 0);
    }

    // Floods of the record of steps, merged one update at a time by both writers of a turned
    // script: entries that are no step (their ids are not their changes' hashes) based on 0 or
    // on the script's first step, or the chain of steps that an earlier version's writer makes
    // typing one character per update, each writer merging the other's update on top. What a
    // merge reads of the record and replays of its steps does not grow with what the record
    // holds: the last merges cost no more than the first ones. And opening the state afterwards
    // applies each step's change once, and each entry's at most twice (its check, and the replica
    // it spoilt built again).
    void registroDePasosSeLeeEnTiempoAcotado_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<int>("cuantas");
        QTest::newRow("entradas falsas sobre 0") << QStringLiteral("falsas") << 200;
        QTest::newRow("entradas falsas sobre el primer paso")
            << QStringLiteral("falsasSobrePaso") << 200;
        QTest::newRow("cadena de pasos") << QStringLiteral("cadena") << 40;
    }

    void registroDePasosSeLeeEnTiempoAcotado()
    {
        QFETCH(QString, forma);
        QFETCH(int, cuantas);
        const GuionAnterior &guion = GuionAnterior::diezLineas();
        const int a = nucleoMigrado().abrir(guion.estado, QStringList());
        const QString paso = nucleoMigrado().propiasPendientes(a).value_or(QString());
        const int b = nucleoMigrado().abrir(nucleoMigrado().estado(a), QStringList());
        nucleoMigrado().propiasPendientes(b);

        // Per writer, what each merge cost: {keys read, changes applied}.
        QList<QList<QPair<int, int>>> costos(2);
        const QList<int> escritores {a, b};
        const auto fusionar = [&](int escritor, const QString &actualizacion) {
            const int documento = escritores.at(escritor);
            const QJsonObject antes = cuentas(documento);
            nucleoMigrado().aplicar(documento, actualizacion);
            const QString propias
                = nucleoMigrado().propiasPendientes(documento).value_or(QString());
            const QJsonObject despues = cuentas(documento);
            costos[escritor].append(
                {despues.value("entradasLeidas").toInt() - antes.value("entradasLeidas").toInt(),
                 despues.value("cambiosAplicados").toInt()
                     - antes.value("cambiosAplicados").toInt()});
            return propias;
        };
        if (forma == u"cadena") {
            const LugarDeTecleo lugar = LugarDeTecleo::de(guion.actualizacion("escribir-vieja"));
            for (int i = 0; i < cuantas; ++i) {
                const QString tecleo = lugar.tecleo(3141592, quint64(i), "x");
                const QString deA = fusionar(0, tecleo);
                const QString deB = fusionar(1, tecleo);
                QVERIFY(!deA.isEmpty());
                QVERIFY(!deB.isEmpty());
                fusionar(1, deA);
                fusionar(0, deB);
            }
            QVERIFY(nucleoMigrado().contenido(a).contains(
                QByteArray("l6a ").append(QByteArray(cuantas, 'x'))));
        } else {
            // The update that turned the script names its step's markers first.
            const double base
                = forma == u"falsas" ? 0 : double(primerStruct(paso)[0] - (1ull << 32));
            for (int i = 0; i < cuantas; ++i) {
                const double id = std::ldexp(1.0, 52) + 1 + i;
                const QString entrada = entradaFalsa(
                    987654, id, base, deflar(textoAlComienzo(id, "FALSO")), quint64(i));
                fusionar(0, entrada);
                fusionar(1, entrada);
            }
            QVERIFY(!nucleoMigrado().contenido(a).contains("FALSO"));
        }
        QCOMPARE(nucleoMigrado().contenido(b), nucleoMigrado().contenido(a));

        const auto mayor = [](const QList<QPair<int, int>> &tramo) {
            QPair<int, int> resultado {0, 0};
            for (const QPair<int, int> &costo : tramo) {
                resultado.first = std::max(resultado.first, costo.first);
                resultado.second = std::max(resultado.second, costo.second);
            }
            return resultado;
        };
        for (const QList<QPair<int, int>> &deUno : costos) {
            const qsizetype tramo = deUno.size() / 10;
            const QPair<int, int> primeras = mayor(deUno.first(tramo));
            const QPair<int, int> ultimas = mayor(deUno.last(tramo));
            QVERIFY(primeras.first > 0);
            QCOMPARE_LE(ultimas.first, primeras.first);
            QCOMPARE_LE(ultimas.second, primeras.second);
        }

        const int fresco = nucleoMigrado().abrir(nucleoMigrado().estado(a), QStringList());
        QCOMPARE(nucleoMigrado().contenido(fresco), nucleoMigrado().contenido(a));
        const QJsonObject alAbrir = cuentas(fresco);
        const int aplicados = alAbrir.value("cambiosAplicados").toInt();
        QCOMPARE_LE(aplicados, 2 * alAbrir.value("entradasLeidas").toInt());
        if (forma == u"cadena") {
            QCOMPARE(alAbrir.value("pasos").toInt(), cuantas + 1);
            QCOMPARE_LE(aplicados, alAbrir.value("pasos").toInt());
        }
        for (int documento : {a, b, fresco})
            nucleoMigrado().cerrar(documento);
    }

    // Entries that are no step because their change does not inflate, each based on a step of a
    // chain that an earlier version's writer typed (one character per update, merged by both
    // writers of the turned script): judging them builds no replica of the step they name, and
    // nobody's script changes.
    void entradasIlegiblesNoConstruyenReplicas()
    {
        const GuionAnterior &guion = GuionAnterior::diezLineas();
        const int a = nucleoMigrado().abrir(guion.estado, QStringList());
        nucleoMigrado().propiasPendientes(a);
        const int b = nucleoMigrado().abrir(nucleoMigrado().estado(a), QStringList());
        nucleoMigrado().propiasPendientes(b);
        const LugarDeTecleo lugar = LugarDeTecleo::de(guion.actualizacion("escribir-vieja"));
        QList<double> pasos;
        for (int i = 0; i < 40; ++i) {
            const QString tecleo = lugar.tecleo(1618033, quint64(i), "x");
            nucleoMigrado().aplicar(a, tecleo);
            nucleoMigrado().aplicar(b, tecleo);
            const QString deA = nucleoMigrado().propiasPendientes(a).value_or(QString());
            const QString deB = nucleoMigrado().propiasPendientes(b).value_or(QString());
            QVERIFY(!deA.isEmpty());
            // The step's own structs come first: its id is the update's highest client.
            pasos.append(double(primerStruct(deA)[0]));
            nucleoMigrado().aplicar(b, deA);
            nucleoMigrado().aplicar(a, deB);
            nucleoMigrado().propiasPendientes(a);
            nucleoMigrado().propiasPendientes(b);
        }
        const QByteArray antes = nucleoMigrado().contenido(a);
        QCOMPARE(nucleoMigrado().contenido(b), antes);
        QVERIFY(antes.contains(QByteArray("l6a ").append(QByteArray(40, 'x'))));

        const int aplicadosAntes = cuentas(a).value("cambiosAplicados").toInt();
        QRandomGenerator azar(234);
        for (int i = 0; i < 40; ++i) {
            const double id = std::ldexp(1.0, 52) + 11 + i;
            const double base = pasos.at(int(azar.bounded(int(pasos.size()))));
            const QString entrada
                = entradaFalsa(987654, id, base, QByteArray("\x01\x02\x03", 3), quint64(i));
            nucleoMigrado().aplicar(a, entrada);
            QCOMPARE(nucleoMigrado().propiasPendientes(a), std::nullopt);
        }
        QCOMPARE(cuentas(a).value("cambiosAplicados").toInt(), aplicadosAntes);
        QCOMPARE(nucleoMigrado().contenido(a), antes);
        for (int documento : {a, b})
            nucleoMigrado().cerrar(documento);
    }

    // A long chain of steps, typed one character per update by an earlier version's writer and
    // merged by both writers of the turned script, each merging the other's update on top: the
    // whole states of steps that the record keeps to build replicas from do not grow with the
    // chain. Over the second half of ten of their spans of steps, the writers keep no more of
    // them than over the first half; and an opening of the state afterwards no more either.
    void unaCadenaLargaNoGuardaMasEstadosEnteros()
    {
        const int largo = 320;
        const GuionAnterior &guion = GuionAnterior::diezLineas();
        const int a = nucleoMigrado().abrir(guion.estado, QStringList());
        nucleoMigrado().propiasPendientes(a);
        const int b = nucleoMigrado().abrir(nucleoMigrado().estado(a), QStringList());
        nucleoMigrado().propiasPendientes(b);
        const auto fusionar = [](int documento, const QString &actualizacion) {
            nucleoMigrado().aplicar(documento, actualizacion);
            return nucleoMigrado().propiasPendientes(documento).value_or(QString());
        };
        const auto enteros = [](int documento) {
            return cuentas(documento).value("instantaneas").toInt();
        };
        const LugarDeTecleo lugar = LugarDeTecleo::de(guion.actualizacion("escribir-vieja"));
        QList<int> guardados;
        for (int i = 0; i < largo; ++i) {
            const QString tecleo = lugar.tecleo(2718281, quint64(i), "x");
            const QString deA = fusionar(a, tecleo);
            const QString deB = fusionar(b, tecleo);
            fusionar(b, deA);
            fusionar(a, deB);
            guardados.append(std::max(enteros(a), enteros(b)));
        }
        QVERIFY(nucleoMigrado().contenido(a).contains(
            QByteArray("l6a ").append(QByteArray(largo, 'x'))));
        QCOMPARE(nucleoMigrado().contenido(b), nucleoMigrado().contenido(a));
        const int primeros = *std::max_element(guardados.cbegin(), guardados.cbegin() + largo / 2);
        const int ultimos = *std::max_element(guardados.cbegin() + largo / 2, guardados.cend());
        QVERIFY(primeros > 0);
        QCOMPARE_LE(ultimos, primeros);

        const int fresco = nucleoMigrado().abrir(nucleoMigrado().estado(a), QStringList());
        QCOMPARE(nucleoMigrado().contenido(fresco), nucleoMigrado().contenido(a));
        QCOMPARE(cuentas(fresco).value("pasos").toInt(), largo + 1);
        QCOMPARE_LE(enteros(fresco), primeros);
        for (int documento : {a, b, fresco})
            nucleoMigrado().cerrar(documento);
    }

    // Both writers, each on its own turned text, delete the same word of a line and type a word
    // where it stood: the word goes once and both typed words stay, whichever text is kept.
    void mismoBorradoEnLosDosTextosQuedaUnaVez()
    {
        const GuionAnterior &guion = GuionAnterior::diezLineas();
        const int a = nucleoMigrado().abrir(guion.estado, QStringList());
        const int b = nucleoMigrado().abrir(guion.estado, {guion.actualizacion("escribir-vieja")});
        QVERIFY(editarLineas(a, {{"l9", "l9a ALFA l9b l9d "}}));
        QVERIFY(editarLineas(b, {{"l9", "l9a BETA l9b l9d "}}));
        QVERIFY(intercambiarTodo(a, b) < 4);

        const QStringList leidas = lineasLeidas(a);
        QCOMPARE(leidas.size(), 10);
        QVERIFY2(leidas.at(8) == u"l9:l9a ALFA BETA l9b l9d "
                     || leidas.at(8) == u"l9:l9a BETA ALFA l9b l9d ",
                 qPrintable(leidas.at(8)));
        QCOMPARE(leidas.at(5), QStringLiteral("l6:l6a VIEJA l6b l6c l6d "));
        QCOMPARE(nucleoMigrado().contenido(b), nucleoMigrado().contenido(a));
        for (int documento : {a, b})
            nucleoMigrado().cerrar(documento);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_MigracionNucleo)
#include "tst_MigracionNucleo.moc"
