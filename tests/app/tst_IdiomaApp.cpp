#include "ajustes/IdiomaApp.h"

#include "ajustes/AjustesGenerales.h"
#include "menus/MenusEditor.h"
#include "servicio/Llavero.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

void recorrer(const std::vector<ElementoMenuEditor> &elementos, QStringList &titulos)
{
    for (const ElementoMenuEditor &elemento : elementos) {
        if (!elemento.titulo.isEmpty())
            titulos.append(elemento.titulo);
        if (elemento.tipo.caso() == ElementoMenuEditor::Tipo::Caso::submenu)
            recorrer(elemento.tipo.elementos(), titulos);
    }
}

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
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_IdiomaApp"_s);
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
    }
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
        QTest::newRow("inglés británico") << QStringList {u"en-GB"_s, u"es"_s} << u"Insert"_s
                                          << u"Document"_s << u"Cancel"_s << u"Appearance"_s;
        QTest::newRow("español") << QStringList {u"es"_s} << u"Insertar"_s << u"Documento"_s
                                 << u"Cancelar"_s << u"Apariencia"_s;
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
        QSettings().setValue(u"AppleLanguages"_s, preferidos);
        IdiomaApp::instalarTraducciones();
        QCOMPARE(MenusEditor::traducir(MenusEditor::menus().at(0).titulo), insertar);
        QCOMPARE(MenusEditor::traducir(MenusEditor::menus().at(1).titulo), documento);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancelar);
        AjustesGenerales ajustes;
        QVERIFY2(textosDe(ajustes).contains(apariencia), qPrintable(textosDe(ajustes).join(u'|')));
    }

    // Every title of the editor's menus, and every title that follows the editor's state, has
    // its English.
    void cadaTituloTieneSuIngles()
    {
        QTranslator ingles;
        QVERIFY(ingles.load(u":/i18n/tavorline_en.qm"_s));
        QStringList titulos = titulosDeLasTablas();
        titulos << u"Ocultar la barra de formato"_s << u"Eliminar marcador de escena"_s
                << u"Ocultar índice de escenas"_s << u"Mostrar notas"_s
                << u"Mostrar barra de minutos estimados"_s << u"Salir del modo revisión"_s;
        QVERIFY(titulos.contains(u"Diccionario personal…"_s)); // inside a submenu
        for (const QString &titulo : std::as_const(titulos))
            QVERIFY2(!ingles.translate("MenusEditor", titulo.toUtf8().constData()).isEmpty(),
                     qPrintable(titulo));
    }
};

REGISTRAR_PRUEBA(tst_IdiomaApp)

#include "tst_IdiomaApp.moc"
