// Nexvia's jobs as a user reaches them in the app's main window on a cloud script of the
// stand-in service on loopback: the menu opens the breakdown start sheet, the pill in the top bar
// follows the job, the notice announces the results and opens the review sheet; the menu opens
// the translation sheet, the banner follows the translation and opens its copy, and the
// translator's notes come with the script; and a local script offers none of it.

#include "EntornoSesion.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "asistente/AvisoConsentimiento.h"
#include "asistente/AvisoListoIa.h"
#include "asistente/AvisoTraduccion.h"
#include "asistente/HojasNexvia.h"
#include "asistente/PastillasNexvia.h"
#include "asistente/VistaDesglosarIa.h"
#include "asistente/VistaNotasTraduccion.h"
#include "asistente/VistaSugerenciasIa.h"
#include "asistente/VistaTraducir.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "sesion/Nexvia.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using E = EntornoSesion;

namespace {

// The poll's wait in these tests.
constexpr auto kEspera = 30ms;

QMenu *menuTitulado(const QMenuBar &barra, const QString &titulo)
{
    for (QAction *accion : barra.actions())
        if (accion->text() == titulo)
            return accion->menu();
    return nullptr;
}

// The banner's text now, or nothing while it shows none.
QString textoDelAviso(const AvisoTraduccion &aviso)
{
    if (!aviso.isVisible())
        return {};
    for (QLabel *texto : aviso.findChildren<QLabel *>(u"texto"_s))
        if (texto->isVisibleTo(&aviso))
            return texto->text();
    return {};
}

QAction *entrada(const QMenu &menu, const QString &titulo)
{
    for (QAction *accion : menu.findChildren<QAction *>())
        if (accion->text() == titulo && accion->isVisible())
            return accion;
    return nullptr;
}

void pulsarCasilla(QAbstractButton *boton)
{
    QVERIFY(boton);
    QTest::mouseClick(boton, Qt::LeftButton, {}, QPoint(6, boton->height() / 2));
}

} // namespace

class tst_HojasNexvia : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    std::unique_ptr<InstanciaUnica> m_instancia;
    std::unique_ptr<TavorlineDravelinApp> m_app;

    // The app's main window showing the script `codigo` in its editor, the assistant's state
    // read for a cloud script.
    EditorNativo *abrirEnLaApp(const QString &codigo, bool nube = true)
    {
        m_instancia = std::make_unique<InstanciaUnica>(m_entorno.ajustes.filePath(u"instancia"_s));
        m_app = std::make_unique<TavorlineDravelinApp>(*m_instancia);
        m_app->abrirVentana(u"principal"_s);
        VentanaPrincipal *ventana = m_app->principal();
        if (!ventana || !QTest::qWaitForWindowActive(ventana))
            return nullptr;
        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana->centralWidget());
        if (!editor || !QTest::qWaitFor([editor] { return editor->editor() != nullptr; }, 10000))
            return nullptr;
        if (nube
            && !QTest::qWaitFor(
                [&] {
                    return !m_entorno.servicio.peticiones(E::ruta(codigo, u"/ia"_s), u"GET"_s)
                                .isEmpty();
                },
                10000))
            return nullptr;
        return editor;
    }

    // The entry `titulo` of the Nexvia menu.
    QAction *entradaNexvia(const QString &titulo)
    {
        QMenu *nexvia = menuTitulado(*m_app->principal()->menuBar(), u"Nexvia"_s);
        return nexvia ? entrada(*nexvia, titulo) : nullptr;
    }

    // Chooses the entry once it is enabled.
    bool elegir(const QString &titulo)
    {
        QAction *accion = entradaNexvia(titulo);
        if (!accion || !QTest::qWaitFor([accion] { return accion->isEnabled(); }, 5000))
            return false;
        accion->trigger();
        return true;
    }

    template<typename Hoja>
    static Hoja *hoja(EditorNativo &editor, const QString &nombre)
    {
        auto *mostrada = qobject_cast<Hoja *>(editor.hojas().mostrada(nombre));
        return mostrada && mostrada->isVisible() ? mostrada : nullptr;
    }

    // What the job does when it is started.
    void guionar(const QString &codigo, const QJsonObject &trabajo)
    {
        m_entorno.servicio.gancho("POST", u"ia"_s,
                                  QJsonObject {{"codigo", codigo}, {"trabajo", trabajo}});
    }
    void consentir(const QString &codigo)
    {
        m_entorno.servicio.gancho("POST", u"agenda"_s,
                                  QJsonObject {{"codigo", codigo}, {"consentido", true}});
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_HojasNexvia").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        Navegacion::shared().setGuion(std::nullopt);
    }
    void cleanup()
    {
        Navegacion::shared().setGuion(std::nullopt);
        m_app.reset();
        m_instancia.reset();
    }

    // From the menu to the review: the sheet starts the job, the pill counts its parts, the
    // notice says it is over and opens the review over the editor.
    void delMenuALaRevision()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana con un perro."});
        guionar(codigo,
                {{"total", 3},
                 {"resultados",
                  QJsonObject {
                      {"scriptDays", QJsonObject {{"e00000000", QJsonObject {{"dia", "1"}}}}}}}});
        EditorNativo *editor = abrirEnLaApp(codigo);
        QVERIFY(editor);
        Nexvia &nexvia = editor->sesion().nexvia();
        nexvia.setEsperaSondeo(kEspera);
        auto *pastillas = editor->findChild<PastillasNexvia *>();
        auto *aviso = editor->findChild<AvisoListoIa *>();
        QVERIFY(pastillas);
        QVERIFY(aviso);
        QVERIFY(!pastillas->isVisible());
        QVERIFY(!aviso->isVisible());
        // Every label the capsule shows, in order.
        QStringList vistos;
        const auto anotar = [&] {
            auto *capsula = pastillas->findChild<QWidget *>(u"progreso"_s);
            const QString texto = pastillas->findChild<QLabel *>(u"texto"_s)->text();
            if (capsula->isVisible() && (vistos.isEmpty() || vistos.constLast() != texto))
                vistos.append(texto);
        };
        connect(&nexvia, &Nexvia::estadoCambiado, this, anotar);
        connect(&nexvia, &Nexvia::iniciandoDesgloseCambiado, this, anotar);

        QVERIFY(elegir(u"Desglosar automáticamente"_s));
        VistaDesglosarIa *inicio = nullptr;
        QTRY_VERIFY((inicio = hoja<VistaDesglosarIa>(*editor, u"desglosarIa"_s)));
        QCOMPARE(inicio->tipo(), u"desglose");
        QVERIFY(editor->control().acciones().abierta(HojasNexvia::inicio));
        QCOMPARE(editor->control().acciones().accion(HojasNexvia::inicio)->data().toString(),
                 u"desglose"_s);
        pulsarCasilla(inicio->findChild<AvisoConsentimiento *>()->findChild<QCheckBox *>());
        QTest::keyClick(inicio, Qt::Key_Return);

        QTRY_VERIFY(!hoja<VistaDesglosarIa>(*editor, u"desglosarIa"_s));
        QVERIFY(!editor->control().acciones().abierta(HojasNexvia::inicio));
        QTRY_VERIFY(aviso->isVisible());
        QCOMPARE(vistos,
                 (QStringList {u"Analizando…"_s, u"Analizando 0/3"_s, u"Analizando 1/3"_s,
                               u"Analizando 2/3"_s, u"Analizando 3/3"_s}));
        QVERIFY(pastillas->isVisible());
        QVERIFY(!pastillas->findChild<QWidget *>(u"progreso"_s)->isVisible());
        QCOMPARE(pastillas->findChild<QPushButton *>(u"resultados"_s)->text(),
                 u"Revisar sugerencias de desglose (1)");
        QCOMPARE(aviso->findChild<QPushButton *>(u"revisar"_s)->text(), u"Revisar script days");
        QVERIFY(aviso->isVisible());

        QTest::mouseClick(aviso->findChild<QPushButton *>(u"revisar"_s), Qt::LeftButton);
        VistaSugerenciasIa *revision = nullptr;
        QTRY_VERIFY((revision = hoja<VistaSugerenciasIa>(*editor, u"sugerenciasIa"_s)));
        QCOMPARE(revision->parentWidget(), editor);
        QVERIFY(revision->isModal());
        QVERIFY(!nexvia.avisoListo());
        QTRY_VERIFY(!aviso->isVisible());

        // Closing it only unchecks its action.
        QTest::keyClick(revision, Qt::Key_Escape);
        QTRY_VERIFY(!hoja<VistaSugerenciasIa>(*editor, u"sugerenciasIa"_s));
        QVERIFY(!editor->control().acciones().abierta(HojasNexvia::revision));
        QVERIFY(!nexvia.avisoListo());
        QCOMPARE(
            m_entorno.servicio.peticiones(E::ruta(codigo, u"/ia/desglose"_s), u"POST"_s).size(), 1);
    }

    // The review sheet gets the numbers the scene index shows; of two rows with one heading id,
    // the first one's. Without its row computation the window's rows are the stored ones, which
    // may hold such a pair.
    void laRevisionRecibeLosNumerosDeLasEscenas()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        EditorNativo *editor = abrirEnLaApp(codigo);
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        const auto fila = [](const char *id, const char *numero) {
            FilaEscena f;
            f.id = QString::fromLatin1(id);
            f.numero = QString::fromLatin1(numero);
            return f;
        };
        control.ponerCalculoFilas(nullptr);
        control.filasEscenas = QList<FilaEscena> {fila("a", "1"), fila("a", "9"), fila("b", "2")};

        control.acciones().elegir(u"sugerenciasIa"_s);
        VistaSugerenciasIa *revision = nullptr;
        QTRY_VERIFY((revision = hoja<VistaSugerenciasIa>(*editor, u"sugerenciasIa"_s)));
        QCOMPARE(revision->m_numeros,
                 (QHash<QString, QString> {{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}));
        QTest::keyClick(revision, Qt::Key_Escape);
        QTRY_VERIFY(!editor->control().acciones().abierta(HojasNexvia::revision));
    }

    // The stop mark of the user's own job asks the service to stop it; the pill says so.
    void laMarcaDetieneElTrabajo()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        consentir(codigo);
        guionar(codigo, {{"total", 50}});
        EditorNativo *editor = abrirEnLaApp(codigo);
        QVERIFY(editor);
        Nexvia &nexvia = editor->sesion().nexvia();
        QTRY_VERIFY(nexvia.consentido());
        // Only the stop moves this job on.
        nexvia.setEsperaSondeo(1h);

        QVERIFY(elegir(u"Revisar desglose"_s));
        VistaDesglosarIa *inicio = nullptr;
        QTRY_VERIFY((inicio = hoja<VistaDesglosarIa>(*editor, u"desglosarIa"_s)));
        QCOMPARE(inicio->tipo(), u"revision");
        QVERIFY(!inicio->findChild<AvisoConsentimiento *>());
        QTest::keyClick(inicio, Qt::Key_Return);
        QTRY_VERIFY(nexvia.analizando());
        QTRY_VERIFY(!nexvia.iniciandoDesglose());

        auto *pastillas = editor->findChild<PastillasNexvia *>();
        QTRY_VERIFY(pastillas->isVisible());
        auto *texto = pastillas->findChild<QLabel *>(u"texto"_s);
        QCOMPARE(texto->text(), u"Revisando 0/50");
        auto *detener = pastillas->findChild<QToolButton *>(u"detener"_s);
        QVERIFY(detener->isVisible());
        QTest::mouseClick(detener, Qt::LeftButton);
        QTRY_COMPARE(
            m_entorno.servicio.peticiones(E::ruta(codigo, u"/ia/desglose"_s), u"DELETE"_s).size(),
            1);
        QTRY_COMPARE(texto->text(), u"Deteniendo…");
        QVERIFY(!detener->isVisible());
    }

    // Window-modal sheets come one at a time: asked together, the review waits for the start
    // sheet to close, and so does the translation sheet.
    void dosHojasALaVezSeTurnan()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        EditorNativo *editor = abrirEnLaApp(codigo);
        QVERIFY(editor);
        AccionesEditor &acciones = editor->control().acciones();

        acciones.elegir(u"desglosarIa"_s);
        acciones.elegir(u"sugerenciasIa"_s);
        QTRY_VERIFY(hoja<VistaDesglosarIa>(*editor, u"desglosarIa"_s));
        QVERIFY(!editor->hojas().mostrada(u"sugerenciasIa"_s));
        QVERIFY(acciones.abierta(HojasNexvia::revision));

        QTest::keyClick(hoja<VistaDesglosarIa>(*editor, u"desglosarIa"_s), Qt::Key_Escape);
        QTRY_VERIFY(hoja<VistaSugerenciasIa>(*editor, u"sugerenciasIa"_s));
        QVERIFY(!acciones.abierta(HojasNexvia::inicio));
        QVERIFY(!editor->hojas().mostrada(u"desglosarIa"_s));

        // The other way round: the start sheet waits for the review.
        acciones.elegir(u"revisarDesgloseIa"_s);
        QVERIFY(!editor->hojas().mostrada(u"desglosarIa"_s));
        QTest::keyClick(hoja<VistaSugerenciasIa>(*editor, u"sugerenciasIa"_s), Qt::Key_Escape);
        VistaDesglosarIa *inicio = nullptr;
        QTRY_VERIFY((inicio = hoja<VistaDesglosarIa>(*editor, u"desglosarIa"_s)));
        QCOMPARE(inicio->tipo(), u"revision");
        QVERIFY(!acciones.abierta(HojasNexvia::revision));

        // The translation sheet takes its turn as well.
        acciones.elegir(u"traducir"_s);
        QVERIFY(acciones.abierta(HojasNexvia::traducir));
        QVERIFY(!editor->hojas().mostrada(u"traducir"_s));
        QTest::keyClick(inicio, Qt::Key_Escape);
        QTRY_VERIFY(!editor->hojas().mostrada(u"desglosarIa"_s));
        QVERIFY(!acciones.abierta(HojasNexvia::inicio));
        VistaTraducir *traducir = nullptr;
        QTRY_VERIFY((traducir = hoja<VistaTraducir>(*editor, u"traducir"_s)));
        QTest::keyClick(traducir, Qt::Key_Escape);
        QTRY_VERIFY(!editor->hojas().mostrada(u"traducir"_s));
        QVERIFY(!acciones.abierta(HojasNexvia::traducir));
    }

    // From the menu to the copy: the sheet starts the translation, the banner counts its parts
    // and says it is over, and "Abrir traducción" shows the copy in the main window.
    void delMenuALaCopiaTraducida()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana con un perro."});
        m_entorno.servicio.gancho(
            "POST", u"traduccion"_s,
            QJsonObject {{"codigo", codigo},
                         {"trabajo", QJsonObject {{"total", 3}, {"idioma", "Inglés"}}}});
        EditorNativo *editor = abrirEnLaApp(codigo);
        QVERIFY(editor);
        Nexvia &nexvia = editor->sesion().nexvia();
        nexvia.setEsperaSondeo(kEspera);
        auto *aviso = editor->findChild<AvisoTraduccion *>();
        QVERIFY(aviso);
        QVERIFY(!aviso->isVisible());
        // Every text the banner shows, in order.
        QStringList vistos;
        connect(&nexvia, &Nexvia::traduccionCambiada, aviso, [&vistos, aviso] {
            const QString texto = textoDelAviso(*aviso);
            if (!texto.isEmpty() && (vistos.isEmpty() || vistos.constLast() != texto))
                vistos.append(texto);
        });

        QVERIFY(elegir(u"Traducir guion"_s));
        VistaTraducir *hojaTraducir = nullptr;
        QTRY_VERIFY((hojaTraducir = hoja<VistaTraducir>(*editor, u"traducir"_s)));
        QCOMPARE(hojaTraducir->parentWidget(), editor);
        QVERIFY(editor->control().acciones().abierta(HojasNexvia::traducir));
        QTRY_VERIFY(hojaTraducir->findChild<QWidget *>(u"opciones"_s));
        auto *empezar = hojaTraducir->findChild<QPushButton *>(u"empezar"_s);
        QCOMPARE(empezar->text(), u"Aceptar y traducir");
        QVERIFY(!empezar->isEnabled());
        pulsarCasilla(hojaTraducir->findChild<AvisoConsentimiento *>()->findChild<QCheckBox *>());
        QVERIFY(empezar->isEnabled());
        QTest::keyClick(hojaTraducir, Qt::Key_Return);

        QTRY_VERIFY(!hoja<VistaTraducir>(*editor, u"traducir"_s));
        QVERIFY(!editor->control().acciones().abierta(HojasNexvia::traducir));
        QVERIFY(nexvia.consentido());
        QTRY_VERIFY_WITH_TIMEOUT(nexvia.traduccion() && !nexvia.traduciendo(), 10000);
        QCOMPARE(vistos,
                 (QStringList {u"Traduciendo con Nexvia · 1/3"_s, u"Traduciendo con Nexvia · 2/3"_s,
                               u"Traduciendo con Nexvia · 3/3"_s,
                               u"Nexvia terminó la traducción: «Prueba (Inglés)»."_s}));
        QVERIFY(aviso->isVisible());
        // Over the bottom leading corner of the pages' row.
        auto *fila = editor->findChild<QWidget *>(u"fila"_s);
        QCOMPARE(aviso->parentWidget(), fila);
        QCOMPARE(aviso->geometry().left(), 0);
        QCOMPARE(aviso->geometry().bottom(), fila->rect().bottom());
        const QString copia = nexvia.traduccion()->value("guion").toString();
        QVERIFY(!copia.isEmpty() && copia != codigo);

        QTest::mouseClick(aviso->findChild<QPushButton *>(u"abrir"_s), Qt::LeftButton);
        QTRY_COMPARE(Navegacion::shared().guion(), std::optional(copia));
        EditorNativo *otro = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (otro = qobject_cast<EditorNativo *>(m_app->principal()->centralWidget()))
                && otro->sesion().codigo() == copia && otro->editor(),
            10000);
        QCOMPARE(E::textos(otro->sesion().renglones()),
                 (QStringList {u"INT. CASA - DÍA"_s, u"Entra Ana con un perro."_s}));
        QTRY_COMPARE(
            m_entorno.servicio.peticiones(E::ruta(codigo, u"/ia/traduccion/1/vista"_s), u"POST"_s)
                .size(),
            1);
    }

    // A translation whose job leaves notes ends while its script is open: the banner says it is
    // over and the notes' sheet follows at once, with no reopening.
    void lasNotasLleganAlTerminarLaTraduccion()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana con un perro."});
        m_entorno.servicio.gancho(
            "POST", u"traduccion"_s,
            QJsonObject {{"codigo", codigo},
                         {"trabajo",
                          QJsonObject {{"total", 2},
                                       {"idioma", "Inglés"},
                                       {"notas", QJsonArray {"Un juego de palabras."}}}}});
        EditorNativo *editor = abrirEnLaApp(codigo);
        QVERIFY(editor);
        Nexvia &nexvia = editor->sesion().nexvia();
        nexvia.setEsperaSondeo(kEspera);
        auto *aviso = editor->findChild<AvisoTraduccion *>();
        QVERIFY(aviso);
        QVERIFY(!nexvia.notasTraduccion());
        Tareas::esperar(nexvia.consentir());

        Tareas::esperar(nexvia.iniciarTraduccion(std::nullopt, u"en"_s, u"estandar"_s));
        QTRY_VERIFY_WITH_TIMEOUT(nexvia.traduccion() && !nexvia.traduciendo(), 10000);
        QTRY_COMPARE(textoDelAviso(*aviso), u"Nexvia terminó la traducción: «Prueba (Inglés)»."_s);
        VistaNotasTraduccion *notas = nullptr;
        QTRY_VERIFY((notas = hoja<VistaNotasTraduccion>(*editor, u"notasTraduccion"_s)));
        QCOMPARE(notas->notas(), QStringList {u"Un juego de palabras."_s});
        QCOMPARE(editor->sesion().codigo(), codigo);
    }

    // A translation that ended while the script was closed, and its notes, come with the
    // script: the banner says how it went and the notes sheet opens; closing the notes with
    // Escape marks them seen, and the banner stays until it is closed.
    void laCargaTraeElAvisoYLasNotas()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        m_entorno.servicio.gancho(
            "POST", u"traduccion"_s,
            QJsonObject {
                {"codigo", codigo},
                {"traduccion",
                 QJsonObject {
                     {"id", 2}, {"enCurso", false}, {"estado", "error"}, {"error", "Sin cupo."}}},
                {"notas",
                 QJsonObject {
                     {"id", 2}, {"idioma", "Inglés"}, {"notas", QJsonArray {"Un juego."}}}}});
        EditorNativo *editor = abrirEnLaApp(codigo);
        QVERIFY(editor);
        Nexvia &nexvia = editor->sesion().nexvia();
        auto *aviso = editor->findChild<AvisoTraduccion *>();
        QTRY_COMPARE(textoDelAviso(*aviso), u"Sin cupo."_s);
        QVERIFY(aviso->conError());
        VistaNotasTraduccion *notas = nullptr;
        QTRY_VERIFY((notas = hoja<VistaNotasTraduccion>(*editor, u"notasTraduccion"_s)));
        QCOMPARE(notas->notas(), QStringList {u"Un juego."_s});

        QTest::keyClick(notas, Qt::Key_Escape);
        QTRY_VERIFY(!editor->hojas().mostrada(u"notasTraduccion"_s));
        QVERIFY(!nexvia.notasTraduccion());
        QTRY_COMPARE(m_entorno.servicio
                         .peticiones(E::ruta(codigo, u"/ia/traduccion/2/notas-vistas"_s), u"POST"_s)
                         .size(),
                     1);
        QVERIFY(aviso->isVisible());

        QTest::mouseClick(aviso->findChild<QToolButton *>(u"cerrar"_s), Qt::LeftButton);
        QVERIFY(!aviso->isVisible());
        QTRY_COMPARE(
            m_entorno.servicio.peticiones(E::ruta(codigo, u"/ia/traduccion/2/vista"_s), u"POST"_s)
                .size(),
            1);
        QCOMPARE(Navegacion::shared().guion(), std::optional(codigo));
    }

    // A local script: the entries are disabled, choosing them opens nothing and asks nothing.
    void unGuionLocal()
    {
        EditorNativo *editor = abrirEnLaApp(GuardadoLocal::nuevo(QString(), u"Local"_s), false);
        QVERIFY(editor);
        m_entorno.servicio.borrarPeticiones();
        for (const QString &titulo :
             {u"Desglosar automáticamente"_s, u"Revisar desglose"_s, u"Traducir guion"_s}) {
            QAction *accion = entradaNexvia(titulo);
            QVERIFY(accion);
            QTRY_VERIFY(!accion->isEnabled());
            QCOMPARE(accion->statusTip(), u"Sube el guion a Tavorline para usar Nexvia.");
            accion->trigger();
        }
        for (const char *nombre : {"desglosarIa", "revisarDesgloseIa", "sugerenciasIa", "traducir"})
            editor->control().acciones().elegir(QString::fromLatin1(nombre));
        const AccionesEditor &acciones = editor->control().acciones();
        QVERIFY(!acciones.abierta(HojasNexvia::inicio));
        QVERIFY(!acciones.abierta(HojasNexvia::revision));
        QVERIFY(!acciones.abierta(HojasNexvia::traducir));
        QVERIFY(!editor->hojas().mostrada(u"desglosarIa"_s));
        QVERIFY(!editor->hojas().mostrada(u"sugerenciasIa"_s));
        QVERIFY(!editor->hojas().mostrada(u"traducir"_s));
        QVERIFY(!editor->findChild<PastillasNexvia *>());
        QVERIFY(!editor->findChild<AvisoListoIa *>());
        QVERIFY(!editor->findChild<AvisoTraduccion *>());
        // No script's route was asked anything, the assistant's included.
        QCOMPARE(m_entorno.servicio.peticiones(u"guiones"_s).size(), 0);
    }
};

REGISTRAR_PRUEBA(tst_HojasNexvia)
#include "tst_HojasNexvia.moc"
