/*
 * Checks that the language stored in the settings decides the interface's texts, Qt's own texts,
 * the plurals, the dates and the digit grouping. A case writes the preferred languages, calls
 * IdiomaApp::instalarTraducciones() as a launch would, and only then asks for texts or builds
 * widgets. Translators belong to the application and outlast a case, so they are removed after
 * each one. The last case works differently: it loads the English catalogue by itself and looks up
 * every menu title in it.
 */
#include "ajustes/IdiomaApp.h"

#include "ajustes/AjustesGenerales.h"
#include "menus/MenusEditor.h"
#include "produccion/ReportesDatos.h"
#include "servicio/Llavero.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Adds the titles in menu order, each submenu's own title before those inside it. It appends to
// `titulos`, so several calls can fill one list.
void recorrer(const std::vector<ElementoMenuEditor> &elementos, QStringList &titulos)
{
    for (const ElementoMenuEditor &elemento : elementos) {
        // Entries without a title have nothing to translate.
        if (!elemento.titulo.isEmpty())
            titulos.append(elemento.titulo);
        // elementos() is asked only of a submenu, the one kind this walk goes down into.
        if (elemento.tipo.caso() == ElementoMenuEditor::Tipo::Caso::submenu)
            recorrer(elemento.tipo.elementos(), titulos);
    }
}

// The file and edit entries come from functions of their own, so they are walked apart from
// menus(). Only the latter have a menu title to add.
QStringList titulosDeLasTablas()
{
    QStringList titulos;
    recorrer(MenusEditor::archivo(), titulos);
    recorrer(MenusEditor::edicion(), titulos);
    for (const MenusEditor::Menu &menu : MenusEditor::menus()) {
        titulos.append(menu.titulo);
        recorrer(menu.elementos, titulos);
    }
    return titulos;
}

// findChildren() goes down through all levels and does not depend on visibility, so the window
// need not be shown.
QStringList textosDe(const QWidget &ventana)
{
    QStringList textos;
    for (const QLabel *etiqueta : ventana.findChildren<QLabel *>())
        textos.append(etiqueta->text());
    return textos;
}

// Starts over, as a new launch would: no translator of an earlier case stays.
void quitarTraducciones()
{
    // A QTranslator takes itself out of the application when destroyed, so deleting is enough. The
    // search stops at direct children, which leaves alone any translator owned by another object.
    qDeleteAll(qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly));
}

} // namespace

// The chosen language takes effect at launch: the application's texts and Qt's own.
class tst_IdiomaApp : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        // The format, the folder and the two names are set before any QSettings is created,
        // because setPath() does not affect existing ones. From then on a plain QSettings() uses a
        // file in the temporary folder and not the user's own settings.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_IdiomaApp"_s);
        // Kept in memory, so what is stored there ends with the run.
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
    }
    // Runs after every data row. An English translator left installed would still answer in the
    // Spanish rows.
    void cleanup() { quitarTraducciones(); }

    void elIdiomaElegidoAlArrancar_data()
    {
        QTest::addColumn<QStringList>("preferidos");
        QTest::addColumn<QString>("insertar");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("cancelar"); // Qt's own standard button
        QTest::addColumn<QString>("apariencia"); // the settings window
        QTest::newRow("inglés") << QStringList {u"en"_s} << u"Insert"_s << u"Document"_s
                                << u"Cancel"_s << u"Appearance"_s;
        // The first preference wins over the second, and a regional form counts as its language:
        // en-GB gives English although "es" follows.
        QTest::newRow("inglés británico") << QStringList {u"en-GB"_s, u"es"_s} << u"Insert"_s
                                          << u"Document"_s << u"Cancel"_s << u"Appearance"_s;
        QTest::newRow("español") << QStringList {u"es"_s} << u"Insertar"_s << u"Documento"_s
                                 << u"Cancelar"_s << u"Apariencia"_s;
        // French has no translation here, and the fallback is Spanish, the language the source
        // texts are written in.
        QTest::newRow("francés es español") << QStringList {u"fr"_s} << u"Insertar"_s
                                            << u"Documento"_s << u"Cancelar"_s << u"Apariencia"_s;
    }
    void elIdiomaElegidoAlArrancar()
    {
        QFETCH(QStringList, preferidos);
        QFETCH(QString, insertar);
        QFETCH(QString, documento);
        QFETCH(QString, cancelar);
        QFETCH(QString, apariencia);
        // Written before installing, since the choice is made in that call.
        QSettings().setValue(u"AppleLanguages"_s, preferidos);
        IdiomaApp::instalarTraducciones();
        // The table keeps its titles in Spanish and traducir() translates them when asked. The
        // test relies on the first two menus being Insertar and Documento.
        QCOMPARE(MenusEditor::traducir(MenusEditor::menus().at(0).titulo), insertar);
        QCOMPARE(MenusEditor::traducir(MenusEditor::menus().at(1).titulo), documento);
        // This text belongs to Qt's own context, so it fails if only the application's catalogue
        // was installed.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancelar);
        // Built after installing, because tr() translates at the moment it is called.
        AjustesGenerales ajustes;
        QVERIFY2(textosDe(ajustes).contains(apariencia), qPrintable(textosDe(ajustes).join(u'|')));
    }

    // A count of one reads in the singular in either language; every other count, zero included,
    // in the plural.
    void losTextosContadosConcuerdan_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QByteArray>("contexto");
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<int>("cuenta");
        QTest::addColumn<QString>("esperado");
        // Shared by rows of two contexts, since a translation is looked up by context and text
        // together and each context needs its own entry. Only %n is filled in by the lookup; %1
        // and %2 remain in the expected texts.
        const QByteArray dias = "%n días de rodaje programados · %1 octavos totales · %2 "
                                "octavos/día en promedio";
        QTest::newRow("un día") << u"es"_s << QByteArray("VistaCalendario") << dias << 1
                                << u"1 día de rodaje programado · %1 octavos totales · %2 "
                                   "octavos/día en promedio"_s;
        QTest::newRow("dos días") << u"es"_s << QByteArray("VistaCalendario") << dias << 2
                                  << u"2 días de rodaje programados · %1 octavos totales · %2 "
                                     "octavos/día en promedio"_s;
        // Zero takes the plural, like two.
        QTest::newRow("cero días") << u"es"_s << QByteArray("Reporte") << dias << 0
                                   << u"0 días de rodaje programados · %1 octavos totales · %2 "
                                      "octavos/día en promedio"_s;
        QTest::newRow("una foto") << u"es"_s << QByteArray("FotosLocacion")
                                  << QByteArray("%n fotos") << 1 << u"1 foto"_s;
        QTest::newRow("una escena") << u"es"_s << QByteArray("VistaSugerenciasIa")
                                    << QByteArray("%n escenas") << 1 << u"1 escena"_s;
        QTest::newRow("un elemento") << u"es"_s << QByteArray("VistaSugerenciasIa")
                                     << QByteArray("%n elementos") << 1 << u"1 elemento"_s;
        QTest::newRow("una mención") << u"es"_s << QByteArray("VistaSugerenciasIa")
                                     << QByteArray("%n menciones") << 1 << u"1 mención"_s;
        // The leading space is part of the source text. The lookup needs an exact match, so it
        // cannot be trimmed.
        QTest::newRow("un renglón") << u"es"_s << QByteArray("RedactarCV")
                                    << QByteArray(" (%n renglones)") << 1 << u" (1 renglón)"_s;
        QTest::newRow("una escena de sides")
            << u"es"_s << QByteArray("VistaSides") << QByteArray("Día %1 · %2 (%n escenas)") << 1
            << u"Día %1 · %2 (1 escena)"_s;
        QTest::newRow("un día de un reporte")
            << u"es"_s << QByteArray("Reporte") << QByteArray("%n días") << 1 << u"1 día"_s;
        QTest::newRow("tres días de un reporte")
            << u"es"_s << QByteArray("Reporte") << QByteArray("%n días") << 3 << u"3 días"_s;
        QTest::newRow("una propuesta de un día")
            << u"es"_s << QByteArray("BarraPropuestaAgenda")
            << QByteArray("%1 strips en %n días (del %2 al %3)") << 1
            << u"%1 strips en 1 día (del %2 al %3)"_s;
        QTest::newRow("filma un día") << u"es"_s << QByteArray("BarraPropuestaAgenda")
                                      << QByteArray("%1: filma %n días y espera %2 entre medio.")
                                      << 1 << u"%1: filma 1 día y espera %2 entre medio."_s;
        // The source is Spanish, so English needs both forms from its catalogue: "day" for one,
        // "days" for the rest.
        QTest::newRow("one day") << u"en"_s << QByteArray("Reporte") << QByteArray("%n días") << 1
                                 << u"1 day"_s;
        QTest::newRow("works one day") << u"en"_s << QByteArray("BarraPropuestaAgenda")
                                       << QByteArray("%1: filma %n días y espera %2 entre medio.")
                                       << 1 << u"%1: works 1 day and waits %2 in between."_s;
        QTest::newRow("one photo") << u"en"_s << QByteArray("FotosLocacion")
                                   << QByteArray("%n fotos") << 1 << u"1 photo"_s;
        QTest::newRow("three mentions") << u"en"_s << QByteArray("VistaSugerenciasIa")
                                        << QByteArray("%n menciones") << 3 << u"3 mentions"_s;
    }
    void losTextosContadosConcuerdan()
    {
        QFETCH(QString, idioma);
        QFETCH(QByteArray, contexto);
        QFETCH(QByteArray, texto);
        QFETCH(int, cuenta);
        QFETCH(QString, esperado);
        QSettings().setValue(u"AppleLanguages"_s, QStringList {idioma});
        IdiomaApp::instalarTraducciones();
        // The null argument is the unused disambiguation. Without a matching translation Qt
        // returns the source text with the number filled in, "1 días" for a count of one, so the
        // singular rows prove that Spanish too has a catalogue loaded.
        QCOMPARE(
            QCoreApplication::translate(contexto.constData(), texto.constData(), nullptr, cuenta),
            esperado);
    }

    // Dates and numbers follow the interface's language, whatever the desktop's is: the date
    // fields, the digit grouping of the statistics and the long dates of the production texts.
    void fechasYCifrasEnElIdiomaDeLaInterfaz_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("cifra");
        QTest::addColumn<QString>("mes");
        QTest::addColumn<QString>("fechaLarga");
        QTest::newRow("español") << u"es"_s << u"28.292"_s << u"dic"_s
                                 << u"Miércoles, 16 de Diciembre de 2026"_s;
        QTest::newRow("inglés") << u"en"_s << u"28,292"_s << u"Dec"_s
                                << u"Wednesday, December 16, 2026"_s;
    }
    void fechasYCifrasEnElIdiomaDeLaInterfaz()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, cifra);
        QFETCH(QString, mes);
        QFETCH(QString, fechaLarga);
        // Copies the default locale, which instalarTraducciones() is expected to change.
        const QLocale antes;
        QSettings().setValue(u"AppleLanguages"_s, QStringList {idioma});
        IdiomaApp::instalarTraducciones();
        QCOMPARE(QLocale().toString(28292), cifra);
        // Created after installing, because a widget starts with the default locale of that
        // moment.
        QDateEdit campo(QDate(2026, 12, 16));
        campo.setDisplayFormat(u"d MMM yyyy"_s);
        // Looks for the month inside the text, since locale data may add a full stop to the
        // abbreviation.
        QVERIFY2(campo.text().contains(mes), qPrintable(campo.text()));
        // The input is an ISO date in both rows; only the language changes weekday, order and
        // wording.
        QCOMPARE(ReportesDatos::fechaLarga(u"2026-12-16"_s), fechaLarga);
        // cleanup() removes translators but not the locale, so it is put back here.
        QLocale::setDefault(antes);
    }

    // Every title of the editor's menus, and every title that follows the editor's state, has
    // its English.
    void cadaTituloTieneSuIngles()
    {
        // Asked directly and not installed: QTranslator::translate() returns an empty text for a
        // missing entry, while the application-wide lookup would return the Spanish source and
        // hide the gap.
        QTranslator ingles;
        QVERIFY(ingles.load(u":/i18n/tavorline_en.qm"_s));
        QStringList titulos = titulosDeLasTablas();
        // Titles shown in place of others depending on the editor's state, added by hand because
        // walking the tables does not collect them.
        titulos << u"Ocultar la barra de formato"_s << u"Eliminar marcador de escena"_s
                << u"Ocultar índice de escenas"_s << u"Mostrar notas"_s
                << u"Mostrar barra de minutos estimados"_s << u"Salir del modo revisión"_s;
        // Confirms that the walk went down into submenus; otherwise their titles would go
        // unchecked without any failure.
        QVERIFY(titulos.contains(u"Diccionario personal…"_s)); // inside a submenu
        for (const QString &titulo : std::as_const(titulos))
            QVERIFY2(!ingles.translate("MenusEditor", titulo.toUtf8().constData()).isEmpty(),
                     qPrintable(titulo));
    }
};

REGISTRAR_PRUEBA(tst_IdiomaApp)

#include "tst_IdiomaApp.moc"
