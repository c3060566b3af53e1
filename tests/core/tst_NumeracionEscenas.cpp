#include "modelo/NumeracionEscenas.h"

#include "RegistroPruebas.h"

#include <QTest>

// A script is written as a compact list of headings: "12" a heading numbered 12, "+" a new
// heading, "?" an old heading without a number (its id is among those that were headings),
// "~" an action line between headings. The expected outcome lists the number of every heading
// ("-" for none).
class tst_NumeracionEscenas : public QObject
{
    Q_OBJECT

    static QList<Renglon> guion(const QStringList &piezas, QSet<QString> &yaEran)
    {
        QList<Renglon> renglones;
        int contador = 0;
        for (const QString &pieza : piezas) {
            const QString id = QStringLiteral("e%1").arg(++contador, 8, 10, QLatin1Char('0'));
            if (pieza == QLatin1String("~")) {
                renglones.append(
                    Renglon(id, QStringLiteral("action"), {Tramo {QStringLiteral("Acción."), {}}}));
                continue;
            }
            QJsonObject resto;
            if (pieza != QLatin1String("+") && pieza != QLatin1String("?"))
                resto.insert(QStringLiteral("numero_escena"), pieza);
            if (pieza != QLatin1String("+"))
                yaEran.insert(id);
            renglones.append(Renglon(id, QStringLiteral("scene_heading"),
                                     {Tramo {QStringLiteral("INT. CASA - DÍA"), {}}}, {}, resto));
        }
        return renglones;
    }

    static QStringList numeros(const QList<Renglon> &renglones)
    {
        QStringList resultado;
        for (const Renglon &renglon : renglones) {
            if (renglon.tipo == QLatin1String("scene_heading"))
                resultado.append(NumeracionEscenas::numero(renglon).value_or(QStringLiteral("-")));
        }
        return resultado;
    }

private Q_SLOTS:
    void asignar_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QStringList>("despues");

        const QString intermedias = QStringLiteral("intermedias");
        auto fila = [&](const char *nombre, const QString &modo, const QString &antes,
                        const QString &despues) {
            QTest::newRow(nombre) << modo << antes.split(u' ') << despues.split(u' ');
        };
        fila("entre 12 y 13", intermedias, "12 + 13", "12 12A 13");
        fila("entre 12A y 13", intermedias, "12A + 13", "12A 12B 13");
        fila("entre 12B y 13", intermedias, "12B + 13", "12B 12C 13");
        fila("desplaza 12A y 12B", intermedias, "12 + 12A 12B 13", "12 12A 12B 12C 13");
        fila("desplazamiento se corta en C", intermedias, "12 + 12A 12C", "12 12A 12B 12C");
        fila("desplaza tras letra", intermedias, "12A + 12B 12C 14", "12A 12B 12C 12D 14");
        fila("antes del primero 1", intermedias, "+ 1", "1A 1");
        fila("antes del primero 5", intermedias, "+ 5", "5A 5");
        fila("tras el último 12A", intermedias, "12A +", "12A 13");
        fila("tras el último 12", intermedias, "12 +", "12 13");
        fila("único encabezado", intermedias, "+", "1");
        fila("dos nuevos seguidos", intermedias, "12 + + 13", "12 12A 12B 13");
        fila("dos nuevos al final", intermedias, "13 + +", "13 14 15");
        // New headings that arrive in one edit (a paste, a batched edit) are one run.
        fila("tres en un guion sin números", intermedias, "+ + +", "1 2 3");
        fila("tres tras el único", intermedias, "1 + + +", "1 2 3 4");
        fila("tres entre 12 y 13", intermedias, "12 + + + 13", "12 12A 12B 12C 13");
        fila("tanda con acciones entre medias", intermedias, "13 ~ + ~ + ~", "13 14 15");
        fila("dos tandas", intermedias, "12 + 13 + +", "12 12A 13 14 15");
        fila("tanda que desplaza letras", intermedias, "12 + + 12A 13", "12 12A 12B 12C 13");
        fila("tanda antes del primero", intermedias, "+ + 1", "1A 1B 1");
        fila("tanda tras uno sin número", intermedias, "12 ? + +", "12 13 14 15");
        fila("13 aparece dos veces", intermedias, "12 ? + 13", "12 13 13A 13");
        fila("anterior sin cifras", intermedias, "X + Y", "X 0A Y");
        fila("con acciones entre medias", intermedias, "12 ~ + ~ 13", "12 12A 13");
        fila("pegado con número no es nuevo", intermedias, "12 12 13", "12 12 13");
        fila("manual", QStringLiteral("manual"), "12 + 13", "12 - 13");
        fila("reemplazar", QStringLiteral("reemplazar"), "12 12A + 13", "1 2 3 4");
        fila("reemplazar sin nuevos", QStringLiteral("reemplazar"), "5 3 9", "5 3 9");
        fila("modo desconocido inserta", QStringLiteral("otro"), "12 + 13", "12 12A 13");
        fila("antes del primero 1A", intermedias, "+ 1A", "1A 1B");
        // Past Z the letters go on as spreadsheet columns do.
        fila("tras Z", intermedias, "12Z + 13", "12Z 12AA 13");
        fila("tras AA", intermedias, "12AA + 13", "12AA 12AB 13");
        fila("tras AZ", intermedias, "12AZ + 13", "12AZ 12BA 13");
        fila("tras ZZ", intermedias, "12ZZ + 13", "12ZZ 12AAA 13");
        fila("desplazamiento más allá de Z", intermedias, "12Y + 12Z 13", "12Y 12Z 12AA 13");
        fila("desplaza dos letras", intermedias, "12Z + 12AA 12AB 13", "12Z 12AA 12AB 12AC 13");
        {
            // One paste of 28 scenes between two numbered ones: A to Z, then AA and AB.
            QString antes = QStringLiteral("12");
            QString despues = QStringLiteral("12");
            for (char16_t letra = u'A'; letra <= u'Z'; ++letra) {
                antes += QStringLiteral(" +");
                despues += QStringLiteral(" 12") + QChar(letra);
            }
            antes += QStringLiteral(" + + 13");
            despues += QStringLiteral(" 12AA 12AB 13");
            fila("28 pegados entre 12 y 13", intermedias, antes, despues);
        }
        // A scene moved away keeps its number; a new heading passes over it.
        fila("letra en uso más adelante", intermedias, "12 + 13 12A", "12 12B 13 12A");
        fila("letras en uso más adelante", intermedias, "12 + 13 12A 12B", "12 12C 13 12A 12B");
        fila("letra en uso antes", intermedias, "12A 12 + 13", "12A 12 12B 13");
        fila("letra en uso tras Z", intermedias, "12AA 12Z + 13", "12AA 12Z 12AB 13");
        // A numeral of another script carries the numeric property: it belongs to the prefix,
        // which then does not read in base 10.
        fila("número con numeral chino", intermedias, "12三 +", "12三 1");
        fila("número con fracción", intermedias, "12½ +", "12½ 1");
        fila("número seguido de letra", intermedias, "12Q +", "12Q 13");
    }

    void asignar()
    {
        QFETCH(QString, modo);
        QFETCH(QStringList, antes);
        QFETCH(QStringList, despues);

        QSet<QString> yaEran;
        QList<Renglon> renglones = guion(antes, yaEran);
        NumeracionEscenas::asignar(renglones, modo, yaEran);
        QCOMPARE(numeros(renglones), despues);
    }

    void numero_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("texto") << QJsonValue(QStringLiteral("12A")) << QStringLiteral("12A");
        QTest::newRow("entero") << QJsonValue(12) << QStringLiteral("12");
        QTest::newRow("blancos no se recortan")
            << QJsonValue(QStringLiteral("  ")) << QStringLiteral("  ");
        QTest::newRow("texto vacío") << QJsonValue(QString()) << QStringLiteral("-");
        QTest::newRow("booleano") << QJsonValue(true) << QStringLiteral("-");
        QTest::newRow("ausente") << QJsonValue(QJsonValue::Undefined) << QStringLiteral("-");
    }

    void numero()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(QString, esperado);
        QJsonObject resto;
        if (!valor.isUndefined())
            resto.insert(QStringLiteral("numero_escena"), valor);
        const Renglon renglon(QStringLiteral("e00000001"), QStringLiteral("scene_heading"), {}, {},
                              resto);
        QCOMPARE(NumeracionEscenas::numero(renglon).value_or(QStringLiteral("-")), esperado);
    }

    void numeroVacioCuentaComoNuevo()
    {
        QJsonObject vacio {{QStringLiteral("numero_escena"), QString()}};
        QList<Renglon> renglones {
            Renglon(QStringLiteral("e1"), QStringLiteral("scene_heading"), {}, {},
                    {{QStringLiteral("numero_escena"), 4}}),
            Renglon(QStringLiteral("e2"), QStringLiteral("scene_heading"), {}, {}, vacio),
        };
        NumeracionEscenas::asignar(renglones, QStringLiteral("intermedias"),
                                   {QStringLiteral("e1")});
        QCOMPARE(NumeracionEscenas::numero(renglones[1]),
                 std::optional<QString>(QStringLiteral("5")));
    }

    void escribirConservaLasDemasClaves()
    {
        QList<Renglon> renglones {Renglon(QStringLiteral("e1"), QStringLiteral("scene_heading"), {},
                                          {},
                                          {{QStringLiteral("scriptDay"), QStringLiteral("3")}})};
        NumeracionEscenas::asignar(renglones, QStringLiteral("intermedias"), {});
        QCOMPARE(renglones[0].resto.value(QStringLiteral("scriptDay")).toString(),
                 QStringLiteral("3"));
        QVERIFY(renglones[0].resto.value(QStringLiteral("numero_escena")).isString());
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_NumeracionEscenas)
#include "tst_NumeracionEscenas.moc"
