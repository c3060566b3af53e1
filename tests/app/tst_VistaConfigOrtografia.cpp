// The spelling settings sheet and the personal dictionary sheet against the stand-in service:
// the language search, what "Guardar" sends for a writer and for a reader, the languages this
// computer cannot check, and the dictionary's words as they are added and removed.
#include "escritura/VistaConfigOrtografia.h"

#include "AlertasPrueba.h"
#include "EntornoSesion.h"

#include "escritura/CorrectorGuion.h"
#include "escritura/VistaDiccionarioPersonal.h"
#include "plataforma/ServicioOrtografia.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {

// Goes through the table rather than the widgets, so the names come back in the table's order. A
// row is a widget named after its language code and must exist for each entry, since the result of
// findChild is used directly. isVisibleTo asks whether the filter has hidden the row inside the
// sheet, whatever the state of the window itself.
QStringList mostrados(VistaConfigOrtografia &hoja)
{
    QStringList lista;
    for (const auto &[codigo, nombre] : VistaConfigOrtografia::todos())
        if (hoja.findChild<QWidget *>(codigo)->isVisibleTo(&hoja))
            lista.append(nombre);
    return lista;
}

// The lookup takes two steps because the box carries the same name in the different rows: first
// the row by its code, then the box inside it.
QCheckBox *interruptor(VistaConfigOrtografia &hoja, const QString &codigo)
{
    return hoja.findChild<QWidget *>(codigo)->findChild<QCheckBox *>(u"idioma"_s);
}

// Reads the words from the labels, not from the session, so a test can hold the two against each
// other. A label that is merely waiting to be deleted would still be counted, so rows have to go
// at once for the comparisons below to hold.
QStringList palabras(VistaDiccionarioPersonal &hoja)
{
    QStringList lista;
    for (auto *etiqueta : hoja.findChildren<QLabel *>(u"palabra"_s))
        lista.append(etiqueta->text());
    return lista;
}

// Whether the corrector's ranges cover exactly this word, letter case included. Without a function
// set in the view nothing can be marked, and calling an empty one would throw, hence the early
// return.
bool subrayada(VistaGuion &vista, const QString &palabra)
{
    if (!vista.ortografia())
        return false;
    // A range counts from the start of its own block: in "Un teh." start 3 and length 3 give
    // "teh". A range that takes in the full stop as well would not match.
    for (QTextBlock bloque = vista.documento()->begin(); bloque.isValid(); bloque = bloque.next())
        for (const QTextLayout::FormatRange &rango : vista.ortografia()(bloque))
            if (bloque.text().mid(rango.start, rango.length) == palabra)
                return true;
    return false;
}

} // namespace

// Each test seeds a script on the service, opens a session and builds the sheet on the stack
// straight over that session, with no editor window between. The environment is shared by the
// tests and reset before each one.
class tst_VistaConfigOrtografia : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // The configuration PATCH requests' change sets, in order.
    QList<QJsonObject> cambiosEnviados(const QString &codigo)
    {
        // The service records a body as text, so it is parsed again here. A body that cannot be
        // parsed gives an empty object but still takes its place in the list, so the size is the
        // number of requests sent.
        QList<QJsonObject> lista;
        for (const QJsonValue &peticion : m_entorno.servicio.peticiones(
                 EntornoSesion::ruta(codigo, u"/configuracion"_s), u"PATCH"_s))
            lista.append(QJsonDocument::fromJson(peticion[u"cuerpo"].toString().toUtf8())
                             .object()
                             .value(u"cambios")
                             .toObject());
        return lista;
    }

private Q_SLOTS:
    // iniciar returns an empty text on success. Qt Test runs none of the test functions when this
    // one fails.
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar(u"tst_VistaConfigOrtografia"_s).isEmpty(), "entorno");
    }

    void init() { m_entorno.reiniciar(); }

    // Also runs after a failed test. An alert left open would otherwise stay among the top-level
    // windows of the next one.
    void cleanup()
    {
        for (QWidget *ventana : QApplication::topLevelWidgets())
            if (auto *alerta = qobject_cast<QMessageBox *>(ventana))
                alerta->close();
    }

    // An entry is a pair of code and name. A code outside the table is returned as its own name,
    // as "xx-yy" shows.
    void laTablaTieneCincuentaYOchoIdiomas()
    {
        QCOMPARE(VistaConfigOrtografia::todos().size(), 58);
        QCOMPARE(VistaConfigOrtografia::todos().first().first, u"es-mx"_s);
        QCOMPARE(VistaConfigOrtografia::nombre(u"fr"_s), u"Francés"_s);
        QCOMPARE(VistaConfigOrtografia::nombre(u"xx-yy"_s), u"xx-yy"_s);
    }

    // The filter is trimmed and ignores case, so " MX " finds "es-mx" by its code, while "ingl"
    // finds five languages by name. Accents do count: "ingles" is not part of "Inglés", so that
    // row expects an empty list.
    void laBusquedaFiltraPorCodigoYNombre_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("MX con espacios") << u" MX "_s << QStringList {u"Español (México)"_s};
        QTest::newRow("ingl") << u"ingl"_s
                              << QStringList {u"Inglés (Estados Unidos)"_s,
                                              u"Inglés (Reino Unido)"_s, u"Inglés (Canadá)"_s,
                                              u"Inglés (Australia)"_s, u"Inglés (Sudáfrica)"_s};
        QTest::newRow("ingles sin acento") << u"ingles"_s << QStringList();
    }
    void laBusquedaFiltraPorCodigoYNombre()
    {
        QFETCH(QString, filtro);
        QFETCH(QStringList, esperados);
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - NOCHE"_s});
        auto sesion = EntornoSesion::abrir(codigo);
        VistaConfigOrtografia hoja(*sesion);
        hoja.show();
        QTest::keyClicks(hoja.findChild<QLineEdit *>(u"buscar"_s), filtro);
        QCOMPARE(mostrados(hoja), esperados);
        // Filtering leaves the languages already on alone.
        QCOMPARE(hoja.idiomas(), QStringList {u"es-mx"_s});
    }

    // The order kept is that of switching on: from es-mx and en-us, adding fr puts it at the end,
    // and switching es-mx off then leaves en-us, fr.
    void guardarMandaLosIdiomasEnElOrdenEnQueSePrendieron()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - NOCHE"_s});
        auto sesion = EntornoSesion::abrir(codigo);
        // Has to finish before the sheet is built, because the sheet starts from the languages the
        // session holds at that moment.
        Tareas::esperar(
            sesion->cambiarConfiguracion({{"ortografia_idiomas", QJsonArray {"es-mx", "en-us"}}}));
        // Forgets the PATCH of the preparation above, so the single request counted below is the
        // sheet's own.
        m_entorno.servicio.borrarPeticiones();
        VistaConfigOrtografia hoja(*sesion);
        hoja.show();
        QTest::mouseClick(interruptor(hoja, u"fr"_s), Qt::LeftButton);
        QTest::mouseClick(interruptor(hoja, u"es-mx"_s), Qt::LeftButton);
        QCOMPARE(hoja.idiomas(), (QStringList {u"en-us"_s, u"fr"_s}));
        QTest::mouseClick(hoja.findChild<QPushButton *>(u"guardar"_s), Qt::LeftButton);
        QVERIFY(!hoja.isVisible());
        // The sheet closes on the click itself, while the session and the service catch up later;
        // hence the waiting comparisons from here on.
        QTRY_COMPARE(sesion->configuracion().idiomasOrtografia,
                     (QStringList {u"en-us"_s, u"fr"_s}));
        QTRY_COMPARE(cambiosEnviados(codigo).size(), 1);
        // Someone who may edit sends both keys, the underline too, although only the languages
        // were touched.
        QCOMPARE(cambiosEnviados(codigo).first(),
                 (QJsonObject {{"ortografia_idiomas", QJsonArray {"en-us", "fr"}},
                               {"ortografia_subrayado_activo", true}}));
    }

    void sinIdiomasLaNotaLoDice()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - NOCHE"_s});
        auto sesion = EntornoSesion::abrir(codigo);
        VistaConfigOrtografia hoja(*sesion);
        hoja.show();
        // A new script has es-mx as its one language, so a single click empties the list.
        QTest::mouseClick(interruptor(hoja, u"es-mx"_s), Qt::LeftButton);
        QCOMPARE(hoja.findChild<QLabel *>(u"notaIdiomas"_s)->text(),
                 u"Ninguno (no se revisa la ortografía)"_s);
    }

    void unLectorSoloGuardaSuSubrayado()
    {
        const QString codigo = m_entorno.crearGuion(
            {u"INT. CASA - NOCHE"_s},
            {{"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "lector"}}}});
        // Beto, the owner, keeps the underline on for himself.
        Cuenta::shared().setToken(m_entorno.beto.token);
        {
            // The token in Cuenta decides who a session belongs to. Beto's is closed before the
            // token passes to Ana, so the two never overlap.
            auto deBeto = EntornoSesion::abrir(codigo);
            Tareas::esperar(deBeto->cambiarConfiguracion({{"ortografia_subrayado_activo", true}}));
            deBeto->cerrar();
        }
        Cuenta::shared().setToken(m_entorno.ana.token);
        auto sesion = EntornoSesion::abrir(codigo);
        QVERIFY(sesion->soloLectura());
        m_entorno.servicio.borrarPeticiones();

        VistaConfigOrtografia hoja(*sesion);
        hoja.show();
        QVERIFY(hoja.findChild<QLabel *>(u"soloEditor"_s));
        QVERIFY(!hoja.findChild<QWidget *>(u"listaIdiomas"_s)->isEnabled());
        hoja.findChild<QCheckBox *>(u"subrayado"_s)->setChecked(false);
        QTest::mouseClick(hoja.findChild<QPushButton *>(u"guardar"_s), Qt::LeftButton);
        // The language list belongs to the script and is left out for a reader; the underline is a
        // value of each user, so it is sent.
        QTRY_COMPARE(cambiosEnviados(codigo).size(), 1);
        QCOMPARE(cambiosEnviados(codigo).first(),
                 (QJsonObject {{"ortografia_subrayado_activo", false}}));
        QTRY_VERIFY(!sesion->configuracion().subrayadoOrtografia);
        // Looks again a little later: a refusal or a reload that put the old value back would show
        // by then, and a refusal would also leave a notice in the session.
        QTest::qWait(100);
        QVERIFY(!sesion->configuracion().subrayadoOrtografia);
        QVERIFY(!sesion->aviso());
        // The owner's own value stays his.
        Cuenta::shared().setToken(m_entorno.beto.token);
        // Opening again as Beto reads his value from the service, where Ana's change must not have
        // reached it.
        auto otra = EntornoSesion::abrir(codigo);
        QVERIFY(otra->configuracion().subrayadoOrtografia);
        Cuenta::shared().setToken(m_entorno.ana.token);
    }

    void unIdiomaSinDiccionarioSeMarcaYSigueElegible()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - NOCHE"_s});
        auto sesion = EntornoSesion::abrir(codigo);
        // The second argument stands for the dictionaries of this computer, so the result does not
        // depend on what is installed. "es-mx" is met by es_MX, "es-419" counts as available
        // although it has no entry of its own, and "de" has nothing to go by.
        VistaConfigOrtografia hoja(*sesion, {u"es"_s, u"es_MX"_s, u"en_US"_s});
        hoja.show();
        // Gives null for a row without the label, which is how an available language is
        // recognised.
        auto noDisponible = [&hoja](const QString &codigo) {
            return hoja.findChild<QWidget *>(codigo)->findChild<QLabel *>(u"noDisponible"_s);
        };
        QVERIFY(noDisponible(u"de"_s));
        QCOMPARE(noDisponible(u"de"_s)->text(), u"No disponible en este equipo"_s);
        QVERIFY(!noDisponible(u"es-mx"_s));
        QVERIFY(!noDisponible(u"es-419"_s));
        QVERIFY(interruptor(hoja, u"de"_s)->isEnabled());
        QTest::mouseClick(interruptor(hoja, u"de"_s), Qt::LeftButton);
        QVERIFY(hoja.idiomas().contains(u"de"_s));
    }

    void elDiccionarioAgregaLimpiaYQuita()
    {
        // The marks come from the real dictionary, so without es_MX there is nothing to check.
        if (!ServicioOrtografia::shared().disponibles().contains(u"es_MX"_s))
            QSKIP("falta el diccionario hunspell-es");
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - NOCHE"_s, u"Un teh."_s});
        auto sesion = EntornoSesion::abrir(codigo);
        VistaGuion vista;
        // The order matters: the view needs its text before the corrector is bound to it, then the
        // active languages have to be loaded, and the event loop must run once before the first
        // marks are looked for.
        vista.mostrar(sesion->renglones());
        CorrectorGuion corrector;
        corrector.vincular(*sesion, vista);
        ServicioOrtografia::shared().esperar(corrector.activos());
        QApplication::processEvents();
        QVERIFY(subrayada(vista, u"teh"_s));

        VistaDiccionarioPersonal hoja(*sesion, corrector);
        hoja.show();
        QVERIFY(hoja.findChild<QLabel *>(u"vacio"_s));
        auto *campo = hoja.findChild<QLineEdit *>(u"nueva"_s);
        auto *agregar = hoja.findChild<QPushButton *>(u"agregar"_s);
        // Spaces alone leave nothing to add once trimmed, so the button stays off; " Teh " further
        // down is stored as "teh".
        QTest::keyClicks(campo, u"   "_s);
        QVERIFY(!agregar->isEnabled());
        campo->clear();
        QTest::keyClicks(campo, u" Teh "_s);
        QVERIFY(agregar->isEnabled());
        QTest::keyClick(campo, Qt::Key_Return);
        // Compared without waiting: adding changes the field, the session, the rows and the marks
        // within the same key press.
        QCOMPARE(campo->text(), QString());
        QCOMPARE(sesion->diccionario(), QStringList {u"teh"_s});
        QCOMPARE(palabras(hoja), QStringList {u"teh"_s});
        QVERIFY(!subrayada(vista, u"teh"_s));
        // The same word again only empties the field.
        QTest::keyClicks(campo, u"teh"_s);
        QTest::mouseClick(agregar, Qt::LeftButton);
        QCOMPARE(campo->text(), QString());
        QCOMPARE(sesion->diccionario(), QStringList {u"teh"_s});
        // A word of 100 characters is kept as its first 80.
        QTest::keyClicks(campo, QString(100, u'z'));
        QTest::mouseClick(agregar, Qt::LeftButton);
        QCOMPARE(sesion->diccionario().last(), QString(80, u'z'));
        QCOMPARE(palabras(hoja), (QStringList {u"teh"_s, QString(80, u'z')}));

        // Removing it marks it again at once.
        // The first row is "teh".
        QTest::mouseClick(hoja.findChildren<QPushButton *>(u"quitar"_s).first(), Qt::LeftButton);
        QTRY_VERIFY(!sesion->diccionario().contains(u"teh"_s));
        QVERIFY(subrayada(vista, u"teh"_s));
        QCOMPARE(palabras(hoja), QStringList {QString(80, u'z')});
        // The word leaves the screen first; the service hears of it afterwards, in one request.
        QTRY_VERIFY(m_entorno.servicio.peticiones(u"yo/diccionario"_s, u"DELETE"_s).size() == 1);
    }

    void laListaSigueElOrdenDelIdioma()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
        // By code point "Á" comes after "z" and would put "Ábaco" last. Sorting by the locale
        // places it with the "a", so the locale is fixed first to keep the result independent of
        // the computer.
        QCOMPARE(VistaDiccionarioPersonal::ordenadas({u"zeta"_s, u"Ábaco"_s, u"beta"_s}),
                 (QStringList {u"Ábaco"_s, u"beta"_s, u"zeta"_s}));
        // Line breaks count as blanks at both ends, and the word is put in lower case.
        QCOMPARE(VistaDiccionarioPersonal::limpia(u"\n Guion \n"_s), u"guion"_s);
    }
};

REGISTRAR_PRUEBA(tst_VistaConfigOrtografia)
#include "tst_VistaConfigOrtografia.moc"
