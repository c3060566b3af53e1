#include "modelo/NumeracionEscenas.h"

#include "RegistroPruebas.h"

#include <QTest>

// A script is written as a compact list of headings: "12" a heading numbered 12, "+" a new
// heading, "?" an old heading without a number (its id is among those that were headings),
// "7!" a heading numbered 7 that the change brought (a paste), "~" an action line between
// headings. The script before the change is the same without "+" and "!" headings; the number
// each of its headings showed comes from `mostrados`. The expected outcome lists the number of
// every heading ("-" for none).
class tst_NumeracionEscenas : public QObject
{
    Q_OBJECT

    static QList<Renglon> guion(const QStringList &piezas, QHash<QString, QString> &yaEran)
    {
        QList<Renglon> renglones;
        QList<Renglon> antes;
        int contador = 0;
        for (const QString &pieza : piezas) {
            const QString id = QStringLiteral("e%1").arg(++contador, 8, 10, QLatin1Char('0'));
            if (pieza == QLatin1String("~")) {
                renglones.append(
                    Renglon(id, QStringLiteral("action"), {Tramo {QStringLiteral("Acción."), {}}}));
                continue;
            }
            const bool traido = pieza == QLatin1String("+") || pieza.endsWith(u'!');
            QString numero = pieza;
            if (numero.endsWith(u'!'))
                numero.chop(1);
            QJsonObject resto;
            if (numero != QLatin1String("+") && numero != QLatin1String("?"))
                resto.insert(QStringLiteral("numero_escena"), numero);
            renglones.append(Renglon(id, QStringLiteral("scene_heading"),
                                     {Tramo {QStringLiteral("INT. CASA - DÍA"), {}}}, {}, resto));
            if (!traido)
                antes.append(renglones.constLast());
        }
        yaEran = NumeracionEscenas::mostrados(antes);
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
        // A heading without a number keeps the number it showed (see `mostrados`) once a new
        // heading comes; the new ones are numbered against it.
        fila("tanda tras uno sin número", intermedias, "12 ? + +", "12 13 14 15");
        fila("el viejo sin número guarda el suyo", intermedias, "12 ? + 13", "12 12A 12B 13");
        fila("sin números, uno al final", intermedias, "? ? ? +", "1 2 3 4");
        fila("sin números, uno al principio", intermedias, "+ ? ? ?", "1A 1 2 3");
        fila("sin números, uno en medio", intermedias, "? ? + ? ?", "1 2 2A 3 4");
        fila("números y huecos, uno en medio", intermedias, "5 ? + ? 9", "5 6 6A 7 9");
        fila("pegado con número entre sin números", intermedias, "? ? 7! ?", "1 2 7 3");
        // Numbered and unnumbered headings mixed: the numbers written are those shown, so no
        // number is written twice.
        fila("sin número tras 6, uno al final", intermedias, "1 2 5 6 ? ? +", "1 2 5 6 7 8 9");
        fila("sin número tras 6, uno en medio", intermedias, "1 2 5 6 ? + ?", "1 2 5 6 7 7A 8");
        fila("sin número antes de 1 y de 2, uno al final", intermedias, "? 1 ? 2 +", "1A 1 1B 2 3");
        fila("sin número antes de 1 y de 2, uno en medio", intermedias, "? 1 + ? 2",
             "1A 1 1B 1C 2");
        fila("sin nada traído nada cambia", intermedias, "? ? ?", "- - -");
        fila("manual no fija los lugares", QStringLiteral("manual"), "? + ?", "- - -");
        fila("reemplazar sin números", QStringLiteral("reemplazar"), "? + ?", "1 2 3");
        {
            // A script of twenty scenes without numbers: one scene and then thirty pasted after
            // the twelfth.
            QStringList veinte(20, QStringLiteral("?"));
            QStringList numerados;
            for (int i = 1; i <= 20; ++i)
                numerados.append(QString::number(i));
            QStringList uno = veinte;
            uno.insert(12, QStringLiteral("+"));
            QStringList conUno = numerados;
            conUno.insert(12, QStringLiteral("12A"));
            fila("veinte sin números, uno tras el 12", intermedias, uno.join(u' '),
                 conUno.join(u' '));
            QStringList treinta = veinte;
            QStringList conTreinta = numerados;
            QStringList letras;
            for (char16_t letra = u'A'; letra <= u'Z'; ++letra)
                letras.append(QString(QChar(letra)));
            letras << QStringLiteral("AA") << QStringLiteral("AB") << QStringLiteral("AC")
                   << QStringLiteral("AD");
            for (qsizetype i = letras.size() - 1; i >= 0; --i) {
                treinta.insert(12, QStringLiteral("+"));
                conTreinta.insert(12, QStringLiteral("12") + letras.at(i));
            }
            fila("veinte sin números, treinta tras el 12", intermedias, treinta.join(u' '),
                 conTreinta.join(u' '));
        }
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
        // Room is not made by moving a run onto a number another heading bears: the new heading
        // passes over every number in use instead.
        fila("desplazamiento hacia un número en uso", intermedias, "12 + 12A 13 12B",
             "12 12C 12A 13 12B");
        // Counting on after the last heading passes over a number a moved scene bears.
        fila("al final, el siguiente en uso", intermedias, "2 3 1 +", "2 3 1 1A");
        fila("al final, sin sucesor", intermedias, "9223372036854775807 +",
             "9223372036854775807 9223372036854775807A");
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

        QHash<QString, QString> yaEran;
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

    // A heading shows its own number; one without shows the number after its previous
    // heading's, or, when another heading bears that, the first free letter after its previous
    // heading's (after the first number borne, for the first heading). Lines of other types are
    // not headings.
    void mostrados_data()
    {
        QTest::addColumn<QStringList>("guion");
        QTest::addColumn<QStringList>("mostrados");
        auto fila = [](const char *nombre, const QString &guion, const QString &mostrados) {
            QTest::newRow(nombre) << guion.split(u' ') << mostrados.split(u' ');
        };
        fila("sin números", "? ? ?", "1 2 3");
        fila("tras 6", "1 2 5 6 ? ?", "1 2 5 6 7 8");
        fila("antes de 1 y de 2", "? 1 ? 2", "1A 1 1B 2");
        fila("entre 12 y 13", "12 ? 13", "12 12A 13");
        fila("entre 12 y 13 dos", "12 ? ? 13", "12 12A 12B 13");
        fila("con acciones entre medias", "12 ~ ? ~ 4B ?", "12 13 4B 5");
        fila("el siguiente ya está más arriba", "2 3 1 ?", "2 3 1 1A");
        fila("primero antes de 5", "? 5 1", "5A 5 1");
        fila("primero antes de 5, que no lo lleva", "? 5", "1 5");
        fila("tras Z", "12Z ? 13", "12Z 12AA 13");
        fila("tras un número sin cifras", "X ?", "X 1");
    }

    void mostrados()
    {
        QFETCH(QStringList, guion);
        QFETCH(QStringList, mostrados);
        QHash<QString, QString> sinUso;
        const QList<Renglon> renglones = this->guion(guion, sinUso);
        const QHash<QString, QString> porId = NumeracionEscenas::mostrados(renglones);
        QStringList vistos;
        for (const Renglon &renglon : renglones) {
            if (renglon.tipo == QLatin1String("scene_heading"))
                vistos.append(porId.value(renglon.id, QStringLiteral("-")));
        }
        QCOMPARE(vistos, mostrados);
        QCOMPARE(porId.size(), mostrados.size());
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
                                   {{QStringLiteral("e1"), QStringLiteral("4")}});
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
