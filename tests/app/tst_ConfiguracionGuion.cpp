/*
 * Checks how ConfiguracionGuion turns a JSON object of script settings into typed fields, and the
 * size and content of the Desglose tables it takes its breakdown colours from. Each settings test
 * builds a fresh value from a literal object and compares its fields, so the tests share no state
 * and can run in any order. The main concern is the fallback: a missing key or a value of the
 * wrong type gives the default, while a valid but empty list is kept. A default-built
 * ConfiguracionGuion serves as the yardstick for that.
 */
#include "produccion/Desglose.h"
#include "sesion/ConfiguracionGuion.h"

#include "RegistroPruebas.h"

#include <QTest>

class tst_ConfiguracionGuion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void configuracionVaciaDaLosValoresPorDefecto()
    {
        const ConfiguracionGuion c {QJsonObject {}};
        QCOMPARE(c.mostrarNumeros, false);
        QCOMPARE(c.posicionNumeros, QStringLiteral("ambos"));
        QCOMPARE(c.modoNumeracion, QStringLiteral("intermedias"));
        QCOMPARE(c.notasVisibles, true);
        QCOMPARE(c.mostrarNumeroPagina, true);
        QCOMPARE(c.autoguardado, true);
        QCOMPARE(c.formatoReportes, QStringLiteral("pdf"));
        QCOMPARE(c.coloresTipoEscena.size(), 12);
        QCOMPARE(c.coloresTipoEscena.value(QStringLiteral("EXT-NOCHE")), QStringLiteral("#93c5fd"));
        QCOMPARE(c.idiomasOrtografia, QStringList {QStringLiteral("es-mx")});
        QCOMPARE(c.subrayadoOrtografia, true);
        QCOMPARE(c.subrayadoDesglose, true);
        // The breakdown has 20 coloured categories. These counts guard against an entry being
        // dropped from the default tables without notice.
        QCOMPARE(c.coloresDesglose.size(), 20);
        QCOMPARE(c.coloresDesglose.value(QStringLiteral("Reparto")), QStringLiteral("#dc2626"));
        QCOMPARE(c.coloresDesglose.value(QStringLiteral("Efectos mecánicos")),
                 QStringLiteral("#1c1917"));
        QVERIFY(c.palabrasGuion.isEmpty());
        // The label is optional: a value is the text to use, and an empty optional means that
        // there is no label. By default both are present.
        QCOMPARE(c.textoMas, std::optional<QString>(QStringLiteral("(MORE)")));
        QCOMPARE(c.textoContd, std::optional<QString>(QStringLiteral("(CONT'D)")));
        // An empty object and no object at all must give the same value, since the malformed-value
        // test below compares against the default-built one.
        QVERIFY(c == ConfiguracionGuion());
    }

    void valoresGuardados()
    {
        // Every value here differs from its default, so a key that was misspelt or skipped in the
        // reading would show up as a failed comparison.
        const QJsonObject datos {
            {QStringLiteral("mostrar_numero_escena"), true},
            {QStringLiteral("posicion_numero_escena"), QStringLiteral("izquierda")},
            {QStringLiteral("modo_numeracion_escena"), QStringLiteral("manual")},
            {QStringLiteral("notas_visibles"), false},
            {QStringLiteral("mostrar_numero_pagina"), false},
            {QStringLiteral("autoguardado_activo"), false},
            {QStringLiteral("formato_exportacion_reportes"), QStringLiteral("csv")},
            {QStringLiteral("ortografia_idiomas"),
             QJsonArray {QStringLiteral("en-us"), QStringLiteral("es")}},
            {QStringLiteral("ortografia_subrayado_activo"), false},
            {QStringLiteral("desglose_subrayado_activo"), false},
            {QStringLiteral("ortografia_palabras_guion"), QJsonArray {QStringLiteral("Zorvan")}},
        };
        const ConfiguracionGuion c {datos};
        QCOMPARE(c.mostrarNumeros, true);
        QCOMPARE(c.posicionNumeros, QStringLiteral("izquierda"));
        QCOMPARE(c.modoNumeracion, QStringLiteral("manual"));
        QCOMPARE(c.notasVisibles, false);
        QCOMPARE(c.mostrarNumeroPagina, false);
        QCOMPARE(c.autoguardado, false);
        QCOMPARE(c.formatoReportes, QStringLiteral("csv"));
        // The extra parentheses keep the comma inside the braces from being taken as a separator
        // of the macro's arguments.
        QCOMPARE(c.idiomasOrtografia,
                 (QStringList {QStringLiteral("en-us"), QStringLiteral("es")}));
        QCOMPARE(c.subrayadoOrtografia, false);
        QCOMPARE(c.subrayadoDesglose, false);
        QCOMPARE(c.palabrasGuion, QStringList {QStringLiteral("Zorvan")});
    }

    void valoresMalFormadosDanElPorDefecto()
    {
        // Types are not converted: the text "true" is no boolean, 0 is not false and 3 is no text.
        // The language list holds one non-text element and is rejected whole, giving the default
        // es-mx and not the "es" that could be read.
        const QJsonObject datos {
            {QStringLiteral("mostrar_numero_escena"), QStringLiteral("true")},
            {QStringLiteral("modo_numeracion_escena"), 3},
            {QStringLiteral("autoguardado_activo"), 0},
            {QStringLiteral("ortografia_idiomas"), QJsonArray {QStringLiteral("es"), 4}},
            {QStringLiteral("ortografia_palabras_guion"), QStringLiteral("Zorvan")},
            {QStringLiteral("colores_tipo_escena"), QJsonArray {}},
        };
        QVERIFY(ConfiguracionGuion {datos} == ConfiguracionGuion());
    }

    void listaVaciaNoEsElPorDefecto()
    {
        // An empty list is a valid answer, no languages at all, and must not be replaced by the
        // default as a missing key is.
        const ConfiguracionGuion c {
            QJsonObject {{QStringLiteral("ortografia_idiomas"), QJsonArray {}}}};
        QVERIFY(c.idiomasOrtografia.isEmpty());
    }

    void coloresSobreLosPorDefecto()
    {
        // Stored colours are laid over the defaults key by key. One of these scene types exists
        // already and is replaced; the other is new and is added.
        const ConfiguracionGuion c {QJsonObject {
            {QStringLiteral("colores_tipo_escena"),
             QJsonObject {{QStringLiteral("INT-DIA"), QStringLiteral("#000000")},
                          {QStringLiteral("INT-AMANECER"), QStringLiteral("#111111")}}},
            {QStringLiteral("colores_desglose"),
             QJsonObject {{QStringLiteral("Props"), QStringLiteral("#123456")}}},
        }};
        QCOMPARE(c.coloresTipoEscena.value(QStringLiteral("INT-DIA")), QStringLiteral("#000000"));
        QCOMPARE(c.coloresTipoEscena.value(QStringLiteral("INT-AMANECER")),
                 QStringLiteral("#111111"));
        // 12 defaults plus the new INT-AMANECER. INT-DIA replaces an entry and does not add to the
        // count.
        QCOMPARE(c.coloresTipoEscena.size(), 13);
        // The defaults that were not overridden must come through unchanged.
        for (const QString &clave : ConfiguracionGuion::coloresPorDefecto().keys()) {
            if (clave != QLatin1String("INT-DIA"))
                QCOMPARE(c.coloresTipoEscena.value(clave),
                         ConfiguracionGuion::coloresPorDefecto().value(clave));
        }
        QCOMPARE(c.coloresDesglose.value(QStringLiteral("Props")), QStringLiteral("#123456"));
        QCOMPARE(c.coloresDesglose.value(QStringLiteral("Reparto")), QStringLiteral("#dc2626"));
    }

    void unValorNoTextoAnulaElMapaEntero()
    {
        // The 7 is not a text, so the whole stored map is discarded, and the valid colour for
        // Props goes with it.
        const ConfiguracionGuion c {QJsonObject {
            {QStringLiteral("colores_desglose"),
             QJsonObject {{QStringLiteral("Props"), QStringLiteral("#123456")},
                          {QStringLiteral("Reparto"), 7}}},
        }};
        QCOMPARE(c.coloresDesglose, Desglose::colores());
    }

    void etiquetasDeContinuacion_data()
    {
        QTest::addColumn<QJsonObject>("datos");
        QTest::addColumn<QString>("mas");

        // Stands for an empty optional, so that one text column can express both a label and its
        // absence.
        const QString ausente = QStringLiteral("<ausente>");
        // Switching the label off wins over the stored text.
        QTest::newRow("desactivada con texto")
            << QJsonObject {{QStringLiteral("continuacion_mas_activa"), false},
                            {QStringLiteral("continuacion_mas_texto"), QStringLiteral("(SIGUE)")}}
            << ausente;
        // The text is blank once trimmed, so there is no label although it is switched on. The
        // default does not step in.
        QTest::newRow("activa con blancos")
            << QJsonObject {{QStringLiteral("continuacion_mas_activa"), true},
                            {QStringLiteral("continuacion_mas_texto"), QStringLiteral(" \t ")}}
            << ausente;
        // 0 is not a boolean, so it does not switch the label off, and without a text the default
        // is used.
        QTest::newRow("activa no booleana sigue")
            << QJsonObject {{QStringLiteral("continuacion_mas_activa"), 0}}
            << QStringLiteral("(MORE)");
        QTest::newRow("recorta espacios y tabuladores")
            << QJsonObject {{QStringLiteral("continuacion_mas_texto"),
                             QStringLiteral("\t (SIGUE) ")}}
            << QStringLiteral("(SIGUE)");
        // Trimming covers spaces and tabs but not line breaks, so the leading newline survives.
        QTest::newRow("no recorta saltos")
            << QJsonObject {{QStringLiteral("continuacion_mas_texto"), QStringLiteral("\n(SIGUE)")}}
            << QStringLiteral("\n(SIGUE)");
        // Here a number is turned into text, unlike the other text settings, which take the
        // default.
        QTest::newRow("número en texto")
            << QJsonObject {{QStringLiteral("continuacion_mas_texto"), 42}} << QStringLiteral("42");
        // Labels are cut to 30 characters.
        QTest::newRow("40 caracteres")
            << QJsonObject {{QStringLiteral("continuacion_mas_texto"), QString(40, u'x')}}
            << QString(30, u'x');
        // Each accented e is two code units but one character. The limit of 30 keeps the 20 ñ and
        // 10 whole pairs, 40 code units in all, and splits no pair.
        QTest::newRow("cuenta caracteres, no bytes")
            << QJsonObject {{QStringLiteral("continuacion_mas_texto"),
                             QString(QString(20, u'ñ') + QStringLiteral("e\u0301").repeated(20))}}
            << QString(QString(20, u'ñ') + QStringLiteral("e\u0301").repeated(10));
    }

    void etiquetasDeContinuacion()
    {
        QFETCH(QJsonObject, datos);
        QFETCH(QString, mas);
        const ConfiguracionGuion c {datos};
        QCOMPARE(c.textoMas.value_or(QStringLiteral("<ausente>")), mas);
        // The two labels are independent: no row touches the keys of this one, so it keeps its
        // default.
        QCOMPARE(c.textoContd, std::optional<QString>(QStringLiteral("(CONT'D)")));
    }

    void tablasDelDesglose()
    {
        QCOMPARE(Desglose::grupos().size(), 7);
        QCOMPARE(Desglose::colores().size(), 20);
        // The full list has one entry more than the 20 that the groups add up to, and Locaciones
        // closes it.
        QCOMPARE(Desglose::categoriasTodas().size(), 21);
        QCOMPARE(Desglose::categoriasTodas().last(), QStringLiteral("Locaciones"));
        qsizetype categorias = 0;
        for (const Desglose::Grupo &grupo : Desglose::grupos())
            categorias += grupo.categorias.size();
        QCOMPARE(categorias, 20);
        QCOMPARE(Desglose::grupos().at(1).nombre, QStringLiteral("Departamento de Arte"));
        // A group and one of its categories share this name, so a name alone does not tell which
        // of the two is meant.
        QVERIFY(
            Desglose::grupos().at(1).categorias.contains(QStringLiteral("Departamento de Arte")));
    }
};

// Registered without the graphical interface, as nothing above creates a widget.
REGISTRAR_PRUEBA_SIN_GUI(tst_ConfiguracionGuion)
#include "tst_ConfiguracionGuion.moc"
