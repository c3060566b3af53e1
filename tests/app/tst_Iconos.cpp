/*
 * Checks the icons by name and by the colour they draw. The names come from the mapping table in
 * the source tree and are compared with those built into the program, while names outside the
 * table must give a null icon. The colour is read back from rendered pixmaps by tintaDe(), for a
 * fixed colour, for the application's palette and for a widget's own. The palette cases keep one
 * icon and draw it again after each change, so they would notice a colour fixed when the icon was
 * created.
 */
#include "plataforma/Iconos.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

namespace {

// The symbols the mapping table names, read as the build reads it.
QStringList simbolosDeLaTabla()
{
    // Read from the source tree, not from the embedded resources, so the two can disagree and be
    // compared. If it cannot be opened the list is empty, and the caller's contains() checks fail
    // before the comparison.
    QFile tabla(QStringLiteral(DRAVELIN_RAIZ "/app/recursos/iconos/simbolos.txt"));
    if (!tabla.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lista;
    // A line counts when a lower-case name is followed by blanks and "outline/" or "filled/";
    // other lines are skipped. The name is the first capture.
    const QRegularExpression linea(QStringLiteral("^([a-z0-9.]+)\\s+(outline|filled)/"));
    while (!tabla.atEnd()) {
        const auto encaje = linea.match(QString::fromUtf8(tabla.readLine()));
        if (encaje.hasMatch())
            lista.append(encaje.captured(1));
    }
    // Sorted for the comparison with Iconos::simbolos(), so the order of the table does not
    // matter. A repeated name would stay repeated.
    lista.sort();
    return lista;
}

// The colour the icon's strokes drew, read from its most opaque pixel (anti-aliased edges blend).
QColor tintaDe(const QPixmap &dibujo)
{
    const QImage imagen = dibujo.toImage().convertToFormat(QImage::Format_ARGB32);
    QColor mejor;
    for (int y = 0; y < imagen.height(); ++y) {
        for (int x = 0; x < imagen.width(); ++x) {
            const QColor c = imagen.pixelColor(x, y);
            // Takes the first pixel whatever it is, then only a more opaque one, so a blank
            // drawing gives alpha 0.
            if (!mejor.isValid() || c.alpha() > mejor.alpha())
                mejor = c;
        }
    }
    return mejor;
}

} // namespace

class tst_Iconos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cada_simbolo_de_la_tabla_esta_incrustado()
    {
        const QStringList tabla = simbolosDeLaTabla();
        QVERIFY(tabla.contains(QStringLiteral("chevron.down")));
        QVERIFY(tabla.contains(QStringLiteral("person.2")));
        // Equality works both ways: it fails for a symbol that was not embedded and for an
        // embedded one that the table lacks.
        QCOMPARE(Iconos::simbolos(), tabla);
        for (const QString &simbolo : tabla) {
            QVERIFY2(Iconos::existe(simbolo), qPrintable(simbolo));
            const QIcon icono = Iconos::icono(simbolo, QColor(Qt::black));
            QVERIFY2(!icono.isNull(), qPrintable(simbolo));
            // One fully opaque pixel proves that the symbol drew something.
            QVERIFY2(tintaDe(icono.pixmap(24, 24)).alpha() == 255, qPrintable(simbolo));
        }
    }

    void un_nombre_que_no_es_simbolo_da_un_icono_nulo_data()
    {
        QTest::addColumn<QString>("simbolo");
        QTest::newRow("vacio") << QString();
        QTest::newRow("desconocido") << QStringLiteral("no.existe");
        // Pasted into a resource path, this name would lead back to a real symbol, and the next
        // one to a file that is no icon. Neither is a symbol's name.
        QTest::newRow("ruta relativa") << QStringLiteral("../iconos/chevron.down");
        QTest::newRow("ruta de recurso") << QStringLiteral("/colaboracion/colaboracion.js");
    }

    void un_nombre_que_no_es_simbolo_da_un_icono_nulo()
    {
        QFETCH(QString, simbolo);
        QVERIFY(!Iconos::existe(simbolo));
        QVERIFY(Iconos::icono(simbolo).isNull());
        QVERIFY(Iconos::icono(simbolo, QColor(Qt::red)).isNull());
    }

    void el_color_fijo_tine_el_trazo_y_se_atenua_deshabilitado()
    {
        const QIcon icono = Iconos::icono(QStringLiteral("chevron.down"), QColor(200, 30, 40));
        const QColor normal = tintaDe(icono.pixmap(QSize(32, 32)));
        // rgb() leaves the opacity out, so alpha is checked separately.
        QCOMPARE(normal.alpha(), 255);
        QCOMPARE(normal.rgb(), QColor(200, 30, 40).rgb());
        const QColor apagado = tintaDe(icono.pixmap(QSize(32, 32), QIcon::Disabled));
        // 85 of 255 is a third of full opacity: a fixed colour is faded when disabled.
        QCOMPARE(apagado.alpha(), 85);
    }

    void el_icono_sigue_la_paleta_de_la_aplicacion_al_dibujarse()
    {
        const QPalette antes = QApplication::palette();
        const QIcon icono = Iconos::icono(QStringLiteral("person.2"));
        QPalette clara = antes;
        clara.setColor(QPalette::Active, QPalette::WindowText, QColor(10, 20, 30));
        clara.setColor(QPalette::Disabled, QPalette::WindowText, QColor(150, 150, 150));
        QApplication::setPalette(clara);
        QCOMPARE(tintaDe(icono.pixmap(QSize(24, 24))).rgb(), QColor(10, 20, 30).rgb());
        // Without a fixed colour, the disabled icon takes the palette's Disabled colour.
        QCOMPARE(tintaDe(icono.pixmap(QSize(24, 24), QIcon::Disabled)).rgb(),
                 QColor(150, 150, 150).rgb());

        // The same icon, asked for again after the palette changed, draws in the new colour.
        QPalette oscura = antes;
        oscura.setColor(QPalette::Active, QPalette::WindowText, QColor(240, 240, 235));
        QApplication::setPalette(oscura);
        QCOMPARE(tintaDe(icono.pixmap(QSize(24, 24))).rgb(), QColor(240, 240, 235).rgb());
        // The palette is shared by the whole application, so the previous one goes back before the
        // next case.
        QApplication::setPalette(antes);
    }

    void el_icono_de_un_widget_sigue_su_paleta_y_sobrevive_al_widget()
    {
        // Declared outside the block so that it outlives the widget it follows.
        QIcon icono;
        {
            QWidget barra;
            QPalette oscura = barra.palette();
            oscura.setColor(QPalette::WindowText, QColor(250, 250, 250));
            barra.setPalette(oscura);
            icono = Iconos::icono(QStringLiteral("chevron.up"), &barra);
            QCOMPARE(tintaDe(icono.pixmap(QSize(24, 24))).rgb(), QColor(250, 250, 250).rgb());
            oscura.setColor(QPalette::WindowText, QColor(0, 120, 255));
            barra.setPalette(oscura);
            QCOMPARE(tintaDe(icono.pixmap(QSize(24, 24))).rgb(), QColor(0, 120, 255).rgb());
        }
        // With the widget destroyed, the icon falls back to the application's palette and must not
        // reach for the old one.
        QCOMPARE(tintaDe(icono.pixmap(QSize(24, 24))).rgb(),
                 QApplication::palette().color(QPalette::Active, QPalette::WindowText).rgb());
    }
};

REGISTRAR_PRUEBA(tst_Iconos)
#include "tst_Iconos.moc"
