// The text view's edit log as it goes to the core: its JSON, and a later hand-back's log appended
// to one the core never took, its lines named as that log left them.
#include "modelo/EdicionRenglon.h"

#include "modelo/Renglon.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

using Nombres = QHash<QString, QString>;

// A log written as the JSON the core reads, with the names its lines were handed back under.
EdicionesTexto registro(const QByteArray &json, const Nombres &nombres = {})
{
    QList<EdicionRenglon> lista;
    for (const QJsonValue &valor : QJsonDocument::fromJson(json).array()) {
        const QJsonArray e = valor.toArray();
        QStringList nuevas;
        for (const QJsonValue &nueva : e.at(4).toArray())
            nuevas.append(nueva.toString());
        lista.append({e.at(0).toString(), e.at(1).toInteger(), e.at(2).toInteger(),
                      e.at(3).toString(), nuevas});
    }
    return {lista, nombres};
}

// Lines "l1", "l2"… of the texts, a break inside a line as "\n" as a line's text holds it.
QList<Renglon> lineas(const QStringList &textos, const QStringList &ids = {})
{
    QList<Renglon> lista;
    for (qsizetype i = 0; i < textos.size(); ++i) {
        lista.append(Renglon(ids.value(i, QStringLiteral("l%1").arg(i + 1)),
                             QStringLiteral("action"), {Tramo {textos.at(i), {}}}));
    }
    return lista;
}

// The texts the edits lead to from `renglones`, played as the core plays them: each at the line
// its name names, a "\n" a line break whose new line takes the next of the edit's names.
QStringList jugar(const QList<Renglon> &renglones, const QList<EdicionRenglon> &ediciones)
{
    QStringList nombres;
    QStringList textos;
    for (const Renglon &r : renglones) {
        nombres.append(r.id);
        textos.append(QString(r.texto()).replace(u'\n', QChar::LineSeparator));
    }
    for (const EdicionRenglon &e : ediciones) {
        const qsizetype i = nombres.indexOf(e.id);
        if (i < 0 || e.desde > textos.at(i).size())
            return {QStringLiteral("fuera: ") + e.id};
        qsizetype j = i;
        qsizetype fin = e.desde + e.quitados;
        while (fin > textos.at(j).size()) {
            fin -= textos.at(j).size() + 1;
            if (++j == textos.size())
                return {QStringLiteral("más allá del final: ") + e.id};
        }
        const QStringList partes
            = QString(textos.at(i).left(e.desde) + e.texto + textos.at(j).mid(fin)).split(u'\n');
        if (partes.size() != e.nuevas.size() + 1)
            return {QStringLiteral("nombres: ") + e.id};
        const QString nombre = nombres.at(i);
        textos.remove(i, j - i + 1);
        nombres.remove(i, j - i + 1);
        for (qsizetype k = 0; k < partes.size(); ++k) {
            textos.insert(i + k, partes.at(k));
            nombres.insert(i + k, k == 0 ? nombre : e.nuevas.at(k - 1));
        }
    }
    for (QString &texto : textos)
        texto.replace(QChar::LineSeparator, u'\n');
    return textos;
}

// The edits without the names of the lines they make, as [id, desde, quitados, texto].
QByteArray sinNombres(const QList<EdicionRenglon> &ediciones)
{
    QJsonArray lista;
    for (const EdicionRenglon &e : ediciones)
        lista.append(QJsonArray {e.id, qint64(e.desde), qint64(e.quitados), e.texto});
    return QJsonDocument(lista).toJson(QJsonDocument::Compact);
}

} // namespace

class tst_EdicionesTexto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void elJsonEsElQueLeeElNucleo()
    {
        QCOMPARE(EdicionesTexto().json(), QByteArray());
        const EdicionesTexto vacias {QList<EdicionRenglon>(), {}};
        QCOMPARE(vacias.json(), QByteArray("[]"));
        const EdicionesTexto ediciones {
            QList<EdicionRenglon> {{"e1", 3, 2, "a\nb", {"+1"}}, {"+1", 0, 0, "é", {}}}, {}};
        QCOMPARE(ediciones.json(), QByteArray(R"([["e1",3,2,"a\nb",["+1"]],["+1",0,0,"é"]])"));
    }

    // The first log went with lines the core never took; the second names those lines by the ids
    // they were handed back with. Appended, every line is named as the first log left it.
    void seguidaDeNombraLasLineasComoLasDejoLaPrimera_data()
    {
        QTest::addColumn<QByteArray>("primera");
        QTest::addColumn<Nombres>("nombres");
        QTest::addColumn<QByteArray>("segunda");
        QTest::addColumn<Nombres>("nombresSegunda");
        QTest::addColumn<QByteArray>("juntas");
        QTest::addColumn<Nombres>("nombresJuntas");
        QTest::newRow("sin líneas nuevas")
            << QByteArray(R"([["e1",3,0,"x"]])") << Nombres() << QByteArray(R"([["e1",4,0,"y"]])")
            << Nombres() << QByteArray(R"([["e1",3,0,"x"],["e1",4,0,"y"]])") << Nombres();
        QTest::newRow("escribir en la línea que un Enter abrió")
            << QByteArray(R"([["e1",5,0,"\n",["+1"]]])") << Nombres {{"eN", "+1"}}
            << QByteArray(R"([["eN",0,0,"Z"]])") << Nombres()
            << QByteArray(R"([["e1",5,0,"\n",["+1"]],["+1",0,0,"Z"]])") << Nombres {{"eN", "+1"}};
        // Enter at a line's start: the empty line above got a new id and the text kept its own,
        // while the log keeps the line's name above the break.
        QTest::newRow("Enter al inicio, los nombres cruzados")
            << QByteArray(R"([["e2",0,0,"\n",["+1"]]])") << Nombres {{"eA", "e2"}, {"e2", "+1"}}
            << QByteArray(R"([["e2",0,0,"X"],["eA",0,0,"Y"]])") << Nombres()
            << QByteArray(R"([["e2",0,0,"\n",["+1"]],["+1",0,0,"X"],["e2",0,0,"Y"]])")
            << Nombres {{"eA", "e2"}, {"e2", "+1"}};
        // The second log's own new line keeps its name, and so does every later mention of it.
        QTest::newRow("las dos abren líneas")
            << QByteArray(R"([["e1",5,0,"\n",["+1"]]])") << Nombres {{"eN", "+1"}}
            << QByteArray(R"([["eN",2,0,"\n",["+2"]],["+2",0,0,"W"],["eN",0,0,"V"]])")
            << Nombres {{"eM", "+2"}}
            << QByteArray(
                   R"([["e1",5,0,"\n",["+1"]],["+1",2,0,"\n",["+2"]],["+2",0,0,"W"],["+1",0,0,"V"]])")
            << Nombres {{"eN", "+1"}, {"eM", "+2"}};
    }
    void seguidaDeNombraLasLineasComoLasDejoLaPrimera()
    {
        QFETCH(QByteArray, primera);
        QFETCH(Nombres, nombres);
        QFETCH(QByteArray, segunda);
        QFETCH(Nombres, nombresSegunda);
        QFETCH(QByteArray, juntas);
        QFETCH(Nombres, nombresJuntas);
        const EdicionesTexto unidas
            = registro(primera, nombres).seguidaDe(registro(segunda, nombresSegunda));
        QCOMPARE(unidas.json(), juntas);
        QCOMPARE(unidas.nombres, nombresJuntas);

        // A third hand-back names the lines by the ids the second gave them.
        if (nombresSegunda.isEmpty())
            return;
        const QString id = nombresSegunda.constBegin().key();
        const QJsonArray tercera {QJsonArray {id, 0, 0, QStringLiteral("T")}};
        const EdicionesTexto tres
            = unidas.seguidaDe(registro(QJsonDocument(tercera).toJson(QJsonDocument::Compact)));
        QCOMPARE(tres.lista->constLast().id, nombresJuntas.value(id));
    }

    // Lines known only as they are become edits against the lines their writer saw, by whole
    // words: a word changed, even at its end, is replaced whole with the spaces after it (so
    // another writer deleting it with its space leaves the new word apart from the next), a line's
    // start always parts two words and is a line's own (a line that stays keeps its start, one that
    // comes or goes brings or takes its own), and only keys changed is no edit at all. Played on
    // the first lines, the edits lead to the second.
    void entreComparaPorPalabras_data()
    {
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QStringList>("despues");
        // The ids of the lines after (by default those before, line by line).
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QByteArray>("esperadas");
        const QStringList b {"a1 a2", "b1 b2 b3"};
        const QStringList mismas;
        QTest::newRow("nada") << b << b << mismas << QByteArray("[]");
        QTest::newRow("una palabra por otra") << b << QStringList {"a1 a2", "b1 b9 b3"} << mismas
                                              << QByteArray(R"([["l2",3,3,"b9 "]])");
        QTest::newRow("la primera palabra") << b << QStringList {"a1 a2", "X1 b2 b3"} << mismas
                                            << QByteArray(R"([["l2",0,3,"X1 "]])");
        QTest::newRow("la última palabra") << b << QStringList {"a1 a2", "b1 b2 b9"} << mismas
                                           << QByteArray(R"([["l2",6,2,"b9"]])");
        QTest::newRow("escrito al final de una palabra")
            << b << QStringList {"a1 a2", "b1X b2 b3"} << mismas
            << QByteArray(R"([["l2",0,3,"b1X "]])");
        QTest::newRow("una palabra borrada")
            << b << QStringList {"a1 a2", "b1 b3"} << mismas << QByteArray(R"([["l2",3,3,""]])");
        QTest::newRow("borrado entre dos palabras que quedan juntas")
            << QStringList {"Ana sale de casa."} << QStringList {"Anade casa."} << mismas
            << QByteArray(R"([["l1",3,6,""]])");
        QTest::newRow("Enter") << b << QStringList {"a1 a2", "b1 ", "b2 b3"}
                               << QStringList {"l1", "l2", "n1"}
                               << QByteArray(R"([["l2",3,0,"\n"]])");
        QTest::newRow("unir") << b << QStringList {"a1 a2b1 b2 b3"} << QStringList {"l1"}
                              << QByteArray(R"([["l1",5,1,""]])");
        QTest::newRow("una línea borrada entera")
            << QStringList {"a1", "b1", "c1"} << QStringList {"a1", "c1"}
            << QStringList {"l1", "l3"} << QByteArray(R"([["l1",2,3,""]])");
        QTest::newRow("una línea entera antes de otra")
            << b << QStringList {"a1 a2", "nueva", "b1 b2 b3"} << QStringList {"l1", "n1", "l2"}
            << QByteArray(R"([["l1",5,0,"\nnueva"]])");
        QTest::newRow("un salto dentro de la línea")
            << QStringList {"b1\nb2"} << QStringList {"b1\nb9"} << mismas
            << QByteArray(R"([["l1",3,2,"b9"]])");
        QTest::newRow("un emoji por otro")
            << QStringList {QStringLiteral("a \U0001F600 b")}
            << QStringList {QStringLiteral("a \U0001F601 b")} << mismas
            << QStringLiteral("[[\"l1\",2,3,\"\U0001F601 \"]]").toUtf8();
    }
    void entreComparaPorPalabras()
    {
        QFETCH(QStringList, antes);
        QFETCH(QStringList, despues);
        QFETCH(QStringList, ids);
        QFETCH(QByteArray, esperadas);
        const QList<Renglon> viejas = lineas(antes);
        const EdicionesTexto ediciones = EdicionesTexto::entre(viejas, lineas(despues, ids));
        QVERIFY(ediciones.conocidas());
        QCOMPARE(sinNombres(*ediciones.lista), esperadas);
        QCOMPARE(jugar(viejas, *ediciones.lista), despues);
    }

    // Many lines changed far apart, lines come and gone: the edits still lead there, and every
    // line the edits leave named otherwise than its new id is named in `nombres`.
    void entreLlegaALasLineasNuevas()
    {
        const QList<Renglon> antes
            = lineas({"uno dos", "tres cuatro", "cinco", "seis siete ocho", "nueve"});
        const QList<Renglon> despues
            = lineas({"uno DOS", "tres", "cuatro", "seis ocho", "diez", "nueve"},
                     {"l1", "l2", "x1", "l4", "x2", "l5"});
        const EdicionesTexto ediciones = EdicionesTexto::entre(antes, despues);
        QVERIFY(ediciones.conocidas());
        QStringList textos;
        for (const Renglon &r : despues)
            textos.append(r.texto());
        QCOMPARE(jugar(antes, *ediciones.lista), textos);
        for (auto it = ediciones.nombres.cbegin(); it != ediciones.nombres.cend(); ++it)
            QVERIFY2(it.key() != it.value(), qPrintable(it.key()));
        QVERIFY(!ediciones.nombres.contains(QStringLiteral("l1")));
    }

    void desconocidasSiUnaLoEs()
    {
        const EdicionesTexto conocidas = registro(R"([["e1",0,0,"x"]])");
        QVERIFY(!conocidas.seguidaDe(EdicionesTexto()).conocidas());
        QVERIFY(!EdicionesTexto().seguidaDe(conocidas).conocidas());
        QVERIFY(conocidas.seguidaDe(registro("[]")).conocidas());
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_EdicionesTexto)
#include "tst_EdicionesTexto.moc"
