/*
 * Checks the conflict mark as a widget: its size, text and tooltip at rest, the popup a click
 * opens and the Escape key that closes it. The language comes from the application's settings, so
 * these are first pointed at a temporary folder and then rewritten before each case. The popup is
 * looked up by object name among the mark's descendants, and its absence counts as closed.
 */
#include "calendario/MarcaConflicto.h"

#include "RegistroPruebas.h"

#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Estado = Disponibilidad::Estado;

const Disponibilidad::Conflictos anaNoPuede {{}, {{u"ANA"_s, Estado::noDisponible}}};

void idioma(const QString &codigo)
{
    QSettings().setValue(u"AppleLanguages"_s, QStringList {codigo});
}

// Null while the mark has no popup, so callers test the pointer before using it.
QWidget *popupDe(const MarcaConflicto &marca)
{
    return marca.findChild<QWidget *>(u"popupConflicto"_s);
}

} // namespace

class tst_MarcaConflicto : public QObject
{
    Q_OBJECT

    QTemporaryDir m_ajustes;

private Q_SLOTS:
    void initTestCase()
    {
        // The format, path and names must be set before init() writes the language, since a
        // QSettings built without arguments takes its file from them.
        QVERIFY(m_ajustes.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_MarcaConflicto"_s);
    }

    void init() { idioma(u"es"_s); }

    void esUnPuntoRojoConSuAyuda()
    {
        MarcaConflicto marca(u"2025-03-05"_s, anaNoPuede);
        QCOMPARE(marca.size(), QSize(12, 12));
        QCOMPARE(marca.text(), u"!"_s);
        QCOMPARE(marca.toolTip(), u"Conflicto de disponibilidad"_s);
        QVERIFY(!marca.abierto());
    }

    void unClicAbreElDetalle_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("linea");
        QTest::newRow("en español")
            << u"es"_s << u"2025-03-05"_s << u"miércoles, 5 de marzo — ANA no está disponible."_s;
        // Only the date follows the language; the sentence after the dash stays in Spanish.
        QTest::newRow("en inglés")
            << u"en"_s << u"2025-03-05"_s << u"Wednesday, March 5 — ANA no está disponible."_s;
        QTest::newRow("una fecha ilegible se muestra como viene")
            << u"es"_s << u"pronto"_s << u"pronto — ANA no está disponible."_s;
    }

    void unClicAbreElDetalle()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, fecha);
        QFETCH(QString, linea);
        // Replaces the Spanish that init() set for this row, before the mark is built.
        idioma(codigo);

        QWidget ventana;
        auto *marca = new MarcaConflicto(fecha, anaNoPuede, &ventana);
        ventana.resize(100, 40);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QVERIFY(!popupDe(*marca));

        QTest::mouseClick(marca, Qt::LeftButton);
        // The pointer test comes first because the popup may not exist yet while this polls.
        QTRY_VERIFY(popupDe(*marca) && popupDe(*marca)->isVisible());
        QVERIFY(marca->abierto());
        const QWidget *popup = popupDe(*marca);
        QCOMPARE(popup->findChild<QLabel *>(u"tituloConflicto"_s)->text(),
                 u"Posible conflicto de disponibilidad"_s);
        QCOMPARE(popup->findChild<QLabel *>(u"lineaConflicto"_s)->text(), linea);
        QCOMPARE(popup->width(), 300);
    }

    void escapeCierraElDetalle()
    {
        QWidget ventana;
        auto *marca = new MarcaConflicto(u"2025-03-05"_s, anaNoPuede, &ventana);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QTest::mouseClick(marca, Qt::LeftButton);
        QTRY_VERIFY(popupDe(*marca) && popupDe(*marca)->isVisible());

        QTest::keyClick(popupDe(*marca), Qt::Key_Escape);
        QTRY_VERIFY(!marca->abierto());
        // Closing is not enough: the popup must also leave the mark's descendants, which may take
        // another turn of the event loop.
        QTRY_VERIFY(!popupDe(*marca));
    }
};

REGISTRAR_PRUEBA(tst_MarcaConflicto)
#include "tst_MarcaConflicto.moc"
