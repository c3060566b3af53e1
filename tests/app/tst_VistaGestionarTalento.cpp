/*
 * Exercises a cast contact table on live sessions. Each test stores a catalogue through `crear`,
 * opens a session on the code it returns and shows the view with `abrir`; it then reads cells or
 * types into fields found by object name, and checks the result in the session's own catalogue
 * rather than in the widgets. The session's version counter shows whether a write took place.
 * Session and view belong to the test, while the service and the account token are shared, so
 * `init` resets the environment before a test runs.
 */
#include "desglose/VistaGestionarTalento.h"

#include "EntornoSesion.h"

#include "desglose/CampoConSugerencias.h"

#include "RegistroPruebas.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// The order matters to the tests: index 3 is the one record outside "Reparto", and index 1 is c2,
// which another session edits. The ids differ in form on purpose: c1 holds the text "3", c2 has
// none and c3 holds the number 7.
QJsonArray catalogo()
{
    return {
        QJsonObject {{"id", "c1"},
                     {"categoria", "Reparto"},
                     {"nombre", "ANA MARÍA"},
                     {"personajeId", "3"},
                     {"actor", "Zoe Paz"},
                     {"telefono", "555"}},
        QJsonObject {{"id", "c2"},
                     {"categoria", "Reparto"},
                     {"nombre", "BETO"},
                     {"actor", "Álvaro Ruiz"},
                     {"agente", "Luz"}},
        QJsonObject {
            {"id", "c3"}, {"categoria", "Reparto"}, {"nombre", "CARLA"}, {"personajeId", 7}},
        QJsonObject {
            {"id", "p1"}, {"categoria", "Props"}, {"nombre", "Farol"}, {"telefono", "999"}},
    };
}

// Reads the rows in the order now shown, so the result follows the sorting. It needs an item in
// each cell of the column, since QTableWidget gives null for a cell without one.
QStringList columna(const QTableWidget &tabla, int c)
{
    QStringList lista;
    for (int fila = 0; fila < tabla.rowCount(); ++fila)
        lista.append(tabla.item(fila, c)->text());
    return lista;
}

// An id the catalogue lacks gives an empty object, in which no key is found.
QJsonObject item(const SesionGuion &sesion, const QString &id)
{
    for (const QJsonObject &registro : sesion.catalogoDesglose()) {
        if (registro.value(u"id").toString() == id)
            return registro;
    }
    return {};
}

} // namespace

// The cast's contact sheet on real sessions against the stand-in and its relay.
class tst_VistaGestionarTalento : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Ana owns the script and beto is an editor of it; the test in which another writer changes a
    // record opens his session on the same code. The value returned is the script's code, which
    // `E::abrir` takes.
    QString crear(const QJsonArray &registros)
    {
        const QJsonArray contenido {
            QJsonObject {{"id", "h1"}, {"tipo", "scene_heading"}, {"texto", "INT. CASA - DIA"}}};
        return m_entorno.servicio
            .gancho("POST", u"guiones"_s,
                    QJsonObject {
                        {"dueno", m_entorno.ana.id},
                        {"titulo", "Plan"},
                        {"contenido", contenido},
                        {"catalogo", registros},
                        {"roles", QJsonObject {{QString::number(m_entorno.beto.id), "editor"}}}})
            .toObject()
            .value("codigo")
            .toString();
    }

    // Gives null when the window is not exposed in time, so callers check the pointer before using
    // it. They declare the session before the view, which destroys the view first.
    static std::unique_ptr<VistaGestionarTalento> abrir(SesionGuion &sesion)
    {
        auto vista = std::make_unique<VistaGestionarTalento>(sesion);
        vista->show();
        if (!QTest::qWaitForWindowExposed(vista.get()))
            return nullptr;
        return vista;
    }

    static QTableWidget *tabla(const VistaGestionarTalento &vista)
    {
        return vista.findChild<QTableWidget *>(u"tabla"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaGestionarTalento").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }

    void sinRepartoLoDice()
    {
        // The catalogue holds just the "Props" record, so it is not empty but has nobody in the
        // cast: the label must take the table's place all the same.
        auto sesion = E::abrir(crear({catalogo().at(3)}));
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        QCOMPARE(vista->size(), QSize(1040, 520));
        auto *vacio = vista->findChild<QLabel *>(u"vacio"_s);
        QVERIFY(vacio->isVisible());
        QCOMPARE(vacio->text(), u"Sin personajes todavía en el reparto."_s);
        QVERIFY(!tabla(*vista)->isVisible());
    }

    void lasFilasDelReparto()
    {
        auto sesion = E::abrir(crear(catalogo()));
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        QTableWidget *t = tabla(*vista);
        // By actor, ascending and collated: the accent does not push Álvaro after Zoe; the empty
        // actor first.
        QCOMPARE(columna(*t, 0), (QStringList {u"—"_s, u"Álvaro Ruiz"_s, u"Zoe Paz"_s}));
        // The names are stored in capitals and shown capitalised word by word. The id in
        // parentheses comes from a text value: c3, whose "personajeId" is the number 7, reads "Sin
        // ID" just as c2 does with none.
        QCOMPARE(columna(*t, 1),
                 (QStringList {u"Carla (Sin ID)"_s, u"Beto (Sin ID)"_s, u"Ana María (3)"_s}));
        QCOMPARE(t->columnCount(), 7);
        QCOMPARE(t->horizontalHeaderItem(6)->text(), u"Mail del agente"_s);

        // Personaje, then the same header again: descending.
        QHeaderView *cabecera = t->horizontalHeader();
        // Clicks ten pixels inside the section, away from its edge, where a header can take a
        // press as the start of a resize.
        const auto clic = [&](int seccion) {
            QTest::mouseClick(
                cabecera->viewport(), Qt::LeftButton, {},
                QPoint(cabecera->sectionViewportPosition(seccion) + 10, cabecera->height() / 2));
        };
        clic(1);
        QCOMPARE(columna(*t, 1),
                 (QStringList {u"Ana María (3)"_s, u"Beto (Sin ID)"_s, u"Carla (Sin ID)"_s}));
        clic(1);
        QCOMPARE(columna(*t, 1),
                 (QStringList {u"Carla (Sin ID)"_s, u"Beto (Sin ID)"_s, u"Ana María (3)"_s}));
    }

    void escribirYBorrarUnCampo()
    {
        auto sesion = E::abrir(crear(catalogo()));
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        // A field's object name is the key, a hyphen and the record's id, so "telefono-c1" is Ana
        // María's telephone.
        auto *telefono = vista->findChild<CampoConSugerencias *>(u"telefono-c1"_s);
        QVERIFY(telefono);
        QCOMPARE(telefono->text(), u"555"_s);

        // The same value writes nothing.
        const int version = sesion->versionDesglose();
        telefono->setFocus();
        QTest::keyClick(telefono, Qt::Key_Return);
        QCOMPARE(sesion->versionDesglose(), version);

        // An emptied field takes its key out of the record; it does not leave an empty string
        // there.
        telefono->selectAll();
        QTest::keyClick(telefono, Qt::Key_Delete);
        QTest::keyClick(telefono, Qt::Key_Return);
        QVERIFY(!item(*sesion, u"c1"_s).contains("telefono"));

        auto *mail = vista->findChild<CampoConSugerencias *>(u"mail-c2"_s);
        mail->setFocus();
        // The blanks typed around the address are trimmed before it is stored, and the record's
        // other keys stay.
        QTest::keyClicks(mail, u" beto@t.test "_s);
        QTest::keyClick(mail, Qt::Key_Return);
        QCOMPARE(item(*sesion, u"c2"_s).value("mail"), QJsonValue("beto@t.test"));
        QCOMPARE(item(*sesion, u"c2"_s).value("categoria"), QJsonValue("Reparto"));
        // Another category's contact keys stay as they were, and it is never listed.
        QCOMPARE(item(*sesion, u"p1"_s).value("telefono"), QJsonValue("999"));
        QVERIFY(!vista->findChild<CampoConSugerencias *>(u"telefono-p1"_s));
    }

    void unItemQueSeFueNoSeEscribe()
    {
        auto sesion = E::abrir(crear(catalogo()));
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        const int version = sesion->versionDesglose();
        // Calls the view's write directly, as no field exists for an id that is gone. The
        // unchanged version shows that no record was created for it.
        vista->escribir(u"no-existe"_s, u"agente"_s, u"Luz"_s);
        QCOMPARE(sesion->versionDesglose(), version);
    }

    void elCambioDeOtroSeVe()
    {
        const QString codigo = crear(catalogo());
        auto sesion = E::abrir(codigo, E::rapidas);
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        auto *agente = vista->findChild<CampoConSugerencias *>(u"agente-c2"_s);
        QCOMPARE(agente->text(), u"Luz"_s);

        // The token is one for the whole process, so it is beto's just while his session opens and
        // ana's again afterwards.
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto otra = E::abrir(codigo, E::rapidas);
        Cuenta::shared().setToken(m_entorno.ana.token);
        otra->cambiarDesglose([](QList<Renglon> &, QList<QJsonObject> &registros) {
            registros[1].insert(u"agente"_s, u"Sol"_s);
            return true;
        });
        // `agente` was found before the change, so the same field has to take the new text: a
        // refresh that rebuilt the widgets would leave this pointer dangling. The long limit
        // leaves time for the change to travel from one session to the other.
        QTRY_COMPARE_WITH_TIMEOUT(agente->text(), u"Sol"_s, 20000);
    }
};

REGISTRAR_PRUEBA(tst_VistaGestionarTalento)
#include "tst_VistaGestionarTalento.moc"
