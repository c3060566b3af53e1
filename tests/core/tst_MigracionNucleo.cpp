// Scripts written in the layout of earlier versions of the collaboration core (a shared map per
// line), opened with today's core by writers who hold different parts of them: the real
// colaboracion.js in JavaScriptCore, on states and updates that the core of an earlier revision
// wrote (tests/datos/colaboracion/anterior, made by scripts/estados_anteriores.mjs).
#include "colaboracion/NucleoColaboracion.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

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
