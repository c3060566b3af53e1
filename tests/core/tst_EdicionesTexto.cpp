// The text view's edit log as it goes to the core: its JSON, and a later hand-back's log appended
// to one the core never took, its lines named as that log left them.
#include "modelo/EdicionRenglon.h"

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
