// The structure chooser over the stand-in's templates and the user's own structures: what it
// lists, in which order, and what each choice writes into the script's configuration.
#include "personajes/SelectorEstructura.h"

#include "EntornoSesion.h"

#include "sesion/BibliotecaEstructuras.h"

#include "RegistroPruebas.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStandardItemModel>
#include <QTest>

using E = EntornoSesion;

namespace {

// Reads the shared account at every call, so the client carries whichever token is set at that
// moment rather than one fixed at start-up.
ClienteAPI cliente()
{
    return ClienteAPI(Cuenta::shared().servidor(), Cuenta::shared().token());
}

} // namespace

// Two tests build the selector over an open session and read its combo box directly; the last one
// calls the static conversions alone, with no widget. In the long test each step starts from the
// choice the previous one left, so its steps can't be reordered freely.
class tst_SelectorEstructura : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    static QStringList entradas(const SelectorEstructura &selector)
    {
        // Headings are combo entries too, so they appear in this list and count in the row numbers
        // used below.
        QStringList textos;
        for (int i = 0; i < selector.m_menu->count(); ++i)
            textos.append(selector.m_menu->itemText(i));
        return textos;
    }

    // Opens the pop-up with the mouse and takes the entry with Return: a click right after the
    // pop-up opens is ignored by the pop-up for a double-click interval, and tests never wait
    // on the clock.
    static void elegir(SelectorEstructura &selector, const QString &texto)
    {
        QComboBox *menu = selector.m_menu;
        QTest::mouseClick(menu, Qt::LeftButton);
        QAbstractItemView *vista = menu->view();
        QTRY_VERIFY(vista->isVisible());
        // findText takes the first entry with exactly this text, so the names in a test must
        // differ from each other and from the headings.
        vista->setCurrentIndex(menu->model()->index(menu->findText(texto), 0));
        QTest::keyClick(vista, Qt::Key_Return);
        QTRY_VERIFY(!vista->isVisible());
    }

    QJsonArray cambiosEnviados(const QString &codigo)
    {
        // The recorded body is JSON held as text inside the JSON record, hence the second parse.
        // The result has one element per PATCH, in the order the service lists them.
        QJsonArray lista;
        for (const QJsonValue &peticion :
             m_entorno.servicio.peticiones(E::ruta(codigo, "/configuracion"), "PATCH"))
            lista.append(
                QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
                    .object()
                    .value("cambios"));
        return lista;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_SelectorEstructura").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }

    void listaLasPlantillasYLaBibliotecaYEscribeCadaEleccion()
    {
        // The templates go in as raw text because a QJsonObject would sort its keys and lose the
        // order b, a, 1 that the test depends on. Template "1" has no name, so its key is what the
        // list must show.
        m_entorno.servicio.gancho(
            "POST", "estructuras",
            QJsonObject {{"plantillas",
                          R"({"b":{"nombre":"Be","puntos":[]},"a":{"nombre":"A"},)"
                          R"("1":{"puntos":[]}})"}});
        const EstructuraGuardada mia = Tareas::esperar(cliente().guardarEstructura(
            std::nullopt, "Mía",
            {QJsonObject {{"etiqueta", "Giro"}, {"desde", 50}, {"hasta", 50}}}));
        // Checked here because the id is dereferenced further down.
        QVERIFY(mia.id);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        SelectorEstructura selector(*sesion, "Sin estructura");
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        // No heading over nothing while the templates are on their way.
        QCOMPARE(entradas(selector), (QStringList {"Sin estructura"}));
        Tareas::esperar(sesion->estructuras().cargar(cliente()));
        // Keys that read as array indices come first, as the service's own order gives them.
        QCOMPARE(entradas(selector),
                 (QStringList {"Sin estructura", "Predefinidas", "1", "Be", "A", "Tu biblioteca",
                               "Mía"}));
        // Rows count from 0: row 1 is "Predefinidas" and row 5 "Tu biblioteca". Headings must be
        // disabled so that they can't be chosen.
        auto *modelo = qobject_cast<QStandardItemModel *>(selector.m_menu->model());
        QVERIFY(!modelo->item(1)->isEnabled());
        QVERIFY(!modelo->item(5)->isEnabled());
        QCOMPARE(selector.m_menu->currentText(), "Sin estructura");

        // Taking the entry that is already current must still send a change.
        elegir(selector, "Sin estructura");
        // Each choice waits for its own request before the next one, which keeps the three
        // requests apart and in a known order for the checks by position below.
        QTRY_COMPARE(cambiosEnviados(codigo).size(), 1);
        elegir(selector, "Be");
        QTRY_COMPARE(cambiosEnviados(codigo).size(), 2);
        QTRY_COMPARE(selector.m_menu->currentText(), "Be");
        elegir(selector, "Mía");
        QTRY_COMPARE(cambiosEnviados(codigo).size(), 3);
        QTRY_COMPARE(selector.m_menu->currentText(), "Mía");
        const QJsonArray enviados = cambiosEnviados(codigo);
        // Every choice writes both keys, with null for the unused one: "b" gives {"b", null}, so a
        // template chosen after a personal structure leaves no old id behind.
        const auto par = [](const char *estructura, const QJsonValue &id) {
            return QJsonObject {
                {"estructura_narrativa", estructura ? QJsonValue(estructura) : QJsonValue()},
                {"estructura_narrativa_personalizada_id", id}};
        };
        QCOMPARE(enviados.at(0).toObject(), par(nullptr, QJsonValue()));
        QCOMPARE(enviados.at(1).toObject(), par("b", QJsonValue()));
        QCOMPARE(enviados.at(2).toObject(), par("personalizada", *mia.id));
        // Reads the script's record back from the service, to show that the last change was stored
        // and not just sent.
        const QJsonObject guardada = m_entorno.servicio.gancho("GET", E::ruta(codigo))
                                         .toObject()
                                         .value("registro")
                                         .toObject()
                                         .value("configuracion")
                                         .toObject();
        QCOMPARE(guardada.value("estructura_narrativa").toString(), "personalizada");
        QCOMPARE(guardada.value("estructura_narrativa_personalizada_id").toString(), *mia.id);
        // The chosen structure's lanes are the user's.
        QCOMPARE(sesion->estructuras().carriles(sesion->datosConfiguracion()).size(), 1);

        // "personalizada" without an id is no structure.
        Tareas::esperar(sesion->cambiarConfiguracion(
            {{"estructura_narrativa", "personalizada"},
             {"estructura_narrativa_personalizada_id", QJsonValue()}}));
        QCOMPARE(selector.m_menu->currentText(), "Sin estructura");
        sesion->cerrar();
    }

    void unLectorLoVeDesactivado()
    {
        // Beto owns the script and Ana is only a reader; roles are keyed by the user's id written
        // as text.
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"},
            {{"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "lector"}}}});
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        // The token is shared by the whole process, so Ana's must be back before the next opening
        // for that session to be hers.
        Cuenta::shared().setToken(m_entorno.ana.token);
        auto sesion = E::abrir(codigo);
        // Confirms the session really is read-only, so the disabled menu below is tested under the
        // intended condition.
        QVERIFY(sesion->soloLectura());
        SelectorEstructura selector(*sesion, "Sin estructura");
        QVERIFY(!selector.m_menu->isEnabled());
        QCOMPARE(selector.m_menu->currentText(), "Sin estructura");
        sesion->cerrar();
    }

    void etiquetasYCambios()
    {
        // A choice is one string: a template's key as it is, or "personalizada:" followed by the
        // structure's id. A missing id means no choice, while an empty one still counts and gives
        // "personalizada:".
        QCOMPARE(SelectorEstructura::elegida({}), QString());
        QCOMPARE(SelectorEstructura::elegida({{"estructura_narrativa", "personalizada"}}),
                 QString());
        QCOMPARE(SelectorEstructura::elegida({{"estructura_narrativa", "personalizada"},
                                              {"estructura_narrativa_personalizada_id", ""}}),
                 "personalizada:");
        QCOMPARE(SelectorEstructura::elegida({{"estructura_narrativa", "b"}}), "b");
        // The way back from that string: the empty id stays an empty string and doesn't turn into
        // null, so this value survives the round trip.
        QCOMPARE(SelectorEstructura::cambios("personalizada:"),
                 (QJsonObject {{"estructura_narrativa", "personalizada"},
                               {"estructura_narrativa_personalizada_id", ""}}));
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a source
// file, not in a header.
REGISTRAR_PRUEBA(tst_SelectorEstructura)
#include "tst_SelectorEstructura.moc"
