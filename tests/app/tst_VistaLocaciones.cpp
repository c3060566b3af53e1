// The locations window as a user reaches it: the editor's menu opens it over the script, it sends
// the script before asking for the locations, lists and filters the records, creates and completes
// them, shows the sheet and the scenes of the selected one, and falls back to the offline copy.

#include "EntornoSesion.h"
#include "EntornoWeb.h"
#include "EscritorioPrueba.h"
#include "Modales.h"
#include "Tareas.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Locaciones.h"
#include "almacen/LocacionesSinConexion.h"
#include "almacen/Navegacion.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "locaciones/CamposLocacion.h"
#include "locaciones/EscenasEnLocacion.h"
#include "locaciones/FichaLocacion.h"
#include "locaciones/VistaConflictosLocaciones.h"
#include "locaciones/VistaLocaciones.h"
#include "locaciones/VistaLocacionesSinConexion.h"
#include "plataforma/EsperaServicio.h"
#include "servicio/Cuenta.h"
#include "servicio/ErrorRed.h"
#include "texto/VistaGuion.h"

#include "comun/Temporizador.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

QMenu *menuTitulado(const QMenuBar &barra, const QString &titulo)
{
    for (QAction *accion : barra.actions())
        if (accion->text() == titulo)
            return accion->menu();
    return nullptr;
}

QAction *entrada(const QMenu &menu, const QString &titulo)
{
    for (QAction *accion : menu.findChildren<QAction *>())
        if (accion->text() == titulo && accion->isVisible())
            return accion;
    return nullptr;
}

QPushButton *boton(const QWidget &dentro, const QString &texto)
{
    for (QPushButton *b : dentro.findChildren<QPushButton *>())
        if (b->text() == texto && b->isVisibleTo(&dentro))
            return b;
    return nullptr;
}

bool hayTexto(const QWidget &dentro, const QString &texto)
{
    for (const QLabel *etiqueta : dentro.findChildren<QLabel *>())
        if (etiqueta->text() == texto && etiqueta->isVisibleTo(&dentro))
            return true;
    return false;
}

// The rows of the list column, as "name|STATE" in their order.
QStringList filas(const VistaLocaciones &vista)
{
    QStringList lista;
    for (const QAbstractButton *fila : vista.findChildren<QAbstractButton *>(u"locacion"_s))
        lista.append(fila->text());
    return lista;
}

QAbstractButton *fila(const VistaLocaciones &vista, const QString &nombre)
{
    for (QAbstractButton *fila : vista.findChildren<QAbstractButton *>(u"locacion"_s))
        if (fila->text() == nombre)
            return fila;
    return nullptr;
}

QJsonObject cuerpo(const QJsonObject &peticion)
{
    return QJsonDocument::fromJson(peticion.value(u"cuerpo").toString().toUtf8()).object();
}

} // namespace

class tst_VistaLocaciones : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    std::unique_ptr<InstanciaUnica> m_instancia;
    std::unique_ptr<TavorlineDravelinApp> m_app;
    EditorNativo *m_editor = nullptr;
    QString m_codigo;

    // The app's main window showing the script `codigo` in its editor.
    EditorNativo *abrirEnLaApp(const QString &codigo)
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
        return editor;
    }

    QAction *entradaLocaciones()
    {
        QMenu *menu = menuTitulado(*m_app->principal()->menuBar(), u"Formato y Herramientas"_s);
        return menu ? entrada(*menu, u"Locaciones…"_s) : nullptr;
    }

    // Chooses "Locaciones…" in the menu and waits for the window to finish opening.
    VistaLocaciones *abrirLocaciones(bool esperar = true)
    {
        QAction *accion = entradaLocaciones();
        if (!accion || !QTest::qWaitFor([accion] { return accion->isEnabled(); }, 5000))
            return nullptr;
        accion->trigger();
        VistaLocaciones *vista = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    vista
                        = qobject_cast<VistaLocaciones *>(m_editor->hojas().mostrada("locaciones"));
                    return vista && vista->isVisible();
                },
                10000))
            return nullptr;
        if (vista && esperar) {
            if (!QTest::qWaitFor([vista] { return !vista->cargando(); }, 30000))
                return nullptr;
        }
        return vista;
    }

    // A cloud script of Ana's with a scene whose location is catalogued as "l1", and the location
    // records the test gives.
    void crearGuion(const QJsonObject &locaciones)
    {
        m_codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s, u"Ana entra."_s});
        QJsonObject datos = locaciones;
        datos.insert("codigo", m_codigo);
        m_entorno.servicio.gancho("POST", u"locaciones"_s, datos);
        m_editor = abrirEnLaApp(m_codigo);
    }

    QString ruta(const QString &resto = {}) const
    {
        return E::ruta(m_codigo, u"/locaciones"_s + resto);
    }

    QJsonArray pedidas(const QString &resto, const QString &metodo)
    {
        QJsonArray exactas;
        for (const QJsonValue &p : m_entorno.servicio.peticiones(ruta(resto), metodo))
            if (p.toObject().value(u"ruta").toString() == ruta(resto))
                exactas.append(p);
        return exactas;
    }

    // The log of location requests, one "METHOD path status" a line.
    QString resumen()
    {
        QString texto;
        for (const QJsonValue &p : m_entorno.servicio.peticiones(ruta())) {
            const QJsonObject o = p.toObject();
            texto += u'\n' + o.value("metodo").toString() + u' ' + o.value("ruta").toString() + u' '
                + QString::number(o.value("estado").toInt());
        }
        return texto;
    }

    static QJsonObject registro(qint64 id, const QString &nombre, const QJsonValue &estado = {})
    {
        QJsonObject r {{"id", id}, {"nombre", nombre}};
        if (!estado.isUndefined() && !estado.isNull())
            r.insert("estado", estado);
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_entorno.iniciar(u"tst_VistaLocaciones"_s);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init()
    {
        m_entorno.reiniciar();
        QDir(LocacionesSinConexion::carpeta()).removeRecursively();
    }

    void cleanup()
    {
        Navegacion::shared().setGuion(std::nullopt);
        m_editor = nullptr;
        m_app.reset();
        m_instancia.reset();
    }

    // Typing the window has not sent yet reaches the service, and the script is saved, before the
    // offline store synchronises and the list loads; the first record opens.
    void abrirEnviaElGuionAntesDePedirLasLocaciones()
    {
        crearGuion({{"locaciones",
                     QJsonArray {registro(3, u"Casa"_s, u"visitada"_s), registro(4, u"Parque"_s)}},
                    {"soloLectura", false}});
        QVERIFY(m_editor);
        VistaGuion &texto = m_editor->editor()->vista();
        texto.setFocus();
        QTRY_VERIFY(texto.hasFocus());
        QTest::keyClicks(texto.viewport(), u"Nuevo"_s);
        m_entorno.servicio.borrarPeticiones();

        VistaLocaciones *vista = abrirLocaciones();
        QVERIFY(vista);
        QTRY_VERIFY(vista->ficha().has_value());

        const QJsonArray registro = m_entorno.servicio.peticiones(E::ruta(m_codigo));
        qsizetype envio = -1, guardado = -1, sinConexion = -1, lista = -1;
        for (qsizetype i = 0; i < registro.size(); ++i) {
            const QJsonObject p = registro.at(i).toObject();
            const QString r = p.value("ruta").toString();
            if (r.endsWith("/colaboracion/enviar") && envio < 0)
                envio = i;
            else if (r.endsWith("/guardar") && guardado < 0)
                guardado = i;
            else if (r == ruta(u"/sin-conexion"_s) && sinConexion < 0)
                sinConexion = i;
            else if (r == ruta() && p.value("metodo").toString() == u"GET" && lista < 0)
                lista = i;
        }
        QVERIFY2(envio >= 0 && envio < guardado && guardado < sinConexion && sinConexion < lista,
                 qPrintable(QJsonDocument(registro).toJson()));
        QVERIFY(m_entorno.textosDelServicio(m_codigo).join("\n").contains("Nuevo"));

        QCOMPARE(vista->seleccion(), 3);
        QCOMPARE(vista->ficha()->value("nombre").toString(), u"Casa"_s);
        QVERIFY(vista->hoja());
        QVERIFY(vista->escenas());
        QCOMPARE(filas(*vista), (QStringList {u"Casa"_s, u"Parque"_s}));
        QVERIFY(boton(*vista, u"+ Nueva"_s));
    }

    void unaListaVaciaYSinPermisoDeEscribir_data()
    {
        QTest::addColumn<QJsonObject>("datos");
        QTest::addColumn<bool>("soloLectura");
        QTest::newRow("vacía, editable") << QJsonObject {{"soloLectura", false}} << false;
        // The stand-in always answers "soloLectura": a reply without it is written by hand.
        QTest::newRow("sin soloLectura") << QJsonObject() << true;
    }
    void unaListaVaciaYSinPermisoDeEscribir()
    {
        QFETCH(QJsonObject, datos);
        QFETCH(bool, soloLectura);
        QJsonObject locaciones {
            {"sinFicha", QJsonArray {QJsonObject {{"catalogoId", "l1"}, {"nombre", "Bodega"}}}}};
        crearGuion(locaciones);
        QVERIFY(m_editor);
        if (!datos.contains("soloLectura")) {
            // A fault answers before the stand-in's own route does.
            m_entorno.servicio.fallar(
                {{"metodo", "GET"},
                 {"ruta", ruta()},
                 {"estado", 200},
                 {"cuerpo",
                  QJsonObject {
                      {"locaciones", QJsonArray()},
                      {"sinFicha",
                       QJsonArray {QJsonObject {{"catalogoId", "l1"}, {"nombre", "Bodega"}}}}}}});
        } else {
            m_entorno.servicio.gancho("POST", u"locaciones"_s,
                                      QJsonObject {{"codigo", m_codigo}, {"soloLectura", false}});
        }
        VistaLocaciones *vista = abrirLocaciones();
        QVERIFY(vista);
        QCOMPARE(vista->soloLectura(), soloLectura);
        QVERIFY(filas(*vista).isEmpty());
        QTRY_VERIFY(hayTexto(*vista, u"Todavía no hay locaciones en este guion."_s));
        QVERIFY(hayTexto(*vista, u"Aún no existe ninguna locación guardada para este proyecto."_s));
        QVERIFY(hayTexto(*vista, u"Sin ficha (del desglose)"_s));
        QCOMPARE(boton(*vista, u"+ Nueva"_s) != nullptr, !soloLectura);
        QCOMPARE(boton(*vista, u"Completar ficha"_s) != nullptr, !soloLectura);
        QCOMPARE(boton(*vista, u"+ Nueva locación"_s) != nullptr, !soloLectura);
    }
    // "  Casa  " and Return: the trimmed name is sent, the new record opens and the list
    // reloads; the reply's operation makes the location a breakdown entry. A blank name sends
    // nothing.
    void crearConElNombreSinEspacios()
    {
        crearGuion({{"soloLectura", false}});
        QVERIFY(m_editor);
        VistaLocaciones *vista = abrirLocaciones();
        QVERIFY(vista);
        QPushButton *nueva = nullptr;
        QTRY_VERIFY((nueva = boton(*vista, u"+ Nueva locación"_s)));
        QTest::mouseClick(nueva, Qt::LeftButton);
        auto *campo = vista->findChild<QLineEdit *>(u"nombreNueva"_s);
        QVERIFY(campo);
        QCOMPARE(campo->placeholderText(), u"Ej. Casa de la colonia Roma"_s);
        QPushButton *crear = nullptr;
        QTRY_VERIFY((crear = boton(*vista, u"Crear"_s)));
        QVERIFY(!crear->isEnabled());
        campo->setFocus();
        QTest::keyClicks(campo, u"   "_s);
        QVERIFY(!crear->isEnabled());
        QTest::keyClick(campo, Qt::Key_Return);
        QTest::keyClick(campo, Qt::Key_Enter);
        QCoreApplication::processEvents();
        QVERIFY(pedidas(QString(), u"POST"_s).isEmpty());

        campo->clear();
        QTest::keyClicks(campo, u"  Casa  "_s);
        QVERIFY(crear->isEnabled());
        const qsizetype listas = pedidas(QString(), u"GET"_s).size();
        QTest::keyClick(campo, Qt::Key_Return);
        QTRY_COMPARE(pedidas(QString(), u"POST"_s).size(), 1);
        QCOMPARE(cuerpo(pedidas(QString(), u"POST"_s).first().toObject()),
                 (QJsonObject {{"nombre", "Casa"}}));
        QTRY_VERIFY(vista->ficha().has_value());
        QTRY_COMPARE(pedidas(QString(), u"GET"_s).size(), listas + 1);
        QTRY_COMPARE(filas(*vista), QStringList {u"Casa"_s});
        QCOMPARE(vista->seleccion(), Locaciones::id(*vista->ficha()));
        QVERIFY(!vista->nueva());
        QVERIFY(vista->hoja());
        const QString catalogoId = vista->ficha()->value("catalogoId").toString();
        QVERIFY(!catalogoId.isEmpty());
        const auto entradaDeLaLocacion = [&] {
            const QList<QJsonObject> catalogo = m_editor->sesion().catalogoDesglose();
            return std::any_of(catalogo.cbegin(), catalogo.cend(), [&](const QJsonObject &e) {
                return e.value("id") == catalogoId
                    && e.value("categoria").toString() == u"Locaciones"
                    && e.value("nombre").toString() == u"Casa";
            });
        };
        QTRY_VERIFY(entradaDeLaLocacion());
    }

    // The state filter compares "estado" exactly: a record without one is a candidate to look at
    // but passes no filter; a filter that hides everything says what an empty script says, the
    // breakdown's locations stay below, and the open record stays open.
    void filtrarPorEstado()
    {
        crearGuion(
            {{"locaciones",
              QJsonArray {registro(3, u"Casa"_s), registro(4, u"Parque"_s, u"candidata"_s),
                          registro(5, u"Azotea"_s, u"visitada"_s)}},
             {"sinFicha", QJsonArray {QJsonObject {{"catalogoId", "l9"}, {"nombre", "Bodega"}}}},
             {"soloLectura", false}});
        QVERIFY(m_editor);
        VistaLocaciones *vista = abrirLocaciones();
        QVERIFY(vista);
        QTRY_VERIFY(vista->hoja());
        QCOMPARE(vista->seleccion(), 3);
        QCOMPARE(filas(*vista), (QStringList {u"Casa"_s, u"Parque"_s, u"Azotea"_s}));
        // The state line reads as the row's description.
        QCOMPARE(fila(*vista, u"Casa"_s)->accessibleDescription(), u"CANDIDATA"_s);
        QCOMPARE(fila(*vista, u"Azotea"_s)->accessibleDescription(), u"VISITADA"_s);

        auto *estados = vista->findChild<QComboBox *>(u"estados"_s);
        QVERIFY(estados);
        QCOMPARE(estados->itemText(0), u"Todos los estados"_s);
        QCOMPARE(estados->itemText(1), u"Candidata"_s);
        estados->setFocus();
        QTest::keyClick(estados, Qt::Key_Down);
        QCOMPARE(vista->filtro(), u"candidata"_s);
        QCOMPARE(filas(*vista), QStringList {u"Parque"_s});
        // The record shown stays although the filter hides it.
        QCOMPARE(vista->seleccion(), 3);
        QVERIFY(vista->hoja());

        QTest::keyClick(estados, Qt::Key_Down);
        QTest::keyClick(estados, Qt::Key_Down);
        QTest::keyClick(estados, Qt::Key_Down);
        QCOMPARE(vista->filtro(), u"confirmada"_s);
        QVERIFY(filas(*vista).isEmpty());
        QTRY_VERIFY(hayTexto(*vista, u"Todavía no hay locaciones en este guion."_s));
        QVERIFY(hayTexto(*vista, u"Sin ficha (del desglose)"_s));
        QVERIFY(boton(*vista, u"Completar ficha"_s));
    }

    // Opening a record that is gone: the list marks it, the detail keeps the record shown before
    // and the header says why.
    void abrirUnaQueNoExiste()
    {
        crearGuion({{"locaciones", QJsonArray {registro(3, u"Casa"_s), registro(4, u"Parque"_s)}},
                    {"soloLectura", false}});
        QVERIFY(m_editor);
        VistaLocaciones *vista = abrirLocaciones();
        QVERIFY(vista);
        QTRY_COMPARE(vista->seleccion(), 3);
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", ruta(u"/4"_s)}, {"estado", 404}, {"veces", 1}});
        QTest::mouseClick(fila(*vista, u"Parque"_s), Qt::LeftButton);
        QCOMPARE(vista->seleccion(), 4);
        QTRY_VERIFY(vista->aviso().has_value());
        QCOMPARE(vista->ficha()->value("nombre").toString(), u"Casa"_s);
        QVERIFY(hayTexto(*vista, *vista->aviso()));
    }

    // A local script has no locations on the service: the entry is disabled with its reason, and
    // the window, opened anyway, says so and asks nothing.
    void unGuionLocal()
    {
        m_editor = abrirEnLaApp(GuardadoLocal::nuevo(QString(), u"Local"_s));
        QVERIFY(m_editor);
        QAction *accion = entradaLocaciones();
        QVERIFY(accion);
        QTRY_VERIFY(!accion->isEnabled());
        m_entorno.servicio.borrarPeticiones();
        m_editor->control().acciones().hoja(u"locaciones"_s).setChecked(true);
        VistaLocaciones *vista = nullptr;
        QTRY_VERIFY(
            (vista = qobject_cast<VistaLocaciones *>(m_editor->hojas().mostrada("locaciones"))));
        QTRY_VERIFY(hayTexto(*vista, VistaLocaciones::avisoGuionLocal()));
        QCOMPARE(VistaLocaciones::avisoGuionLocal(),
                 u"Las locaciones viven en el servicio: sube este guion para usarlas."_s);
        QCoreApplication::processEvents();
        for (const QJsonValue &p : m_entorno.servicio.peticiones())
            QVERIFY2(!p.toObject().value("ruta").toString().contains(u"locaciones"),
                     qPrintable(p.toObject().value("ruta").toString()));
    }
    // Deleting the open record leaves nothing open although other records remain; a read-only
    // record's sheet is disabled while the window's own actions stay; another record opens on
    // the tab the last one was left on.
    void borrarSoloLecturaYPestana()
    {
        QJsonObject fija = registro(4, u"Parque"_s);
        fija.insert("soloLectura", true);
        crearGuion(
            {{"locaciones", QJsonArray {registro(3, u"Casa"_s), fija, registro(5, u"Azotea"_s)}},
             {"soloLectura", false}});
        QVERIFY(m_editor);
        VistaLocaciones *vista = abrirLocaciones();
        QVERIFY(vista);
        QTRY_VERIFY(vista->hoja());
        QCOMPARE(vista->seleccion(), 3);
        FichaLocacion *hoja = vista->hoja();
        QVERIFY(hoja->isEnabled());

        // The services tab of the first record, then the read-only one: same tab, all disabled.
        auto *pestanas = hoja->findChild<QTabBar *>();
        QVERIFY(pestanas);
        pestanas->setCurrentIndex(FichaLocacion::pestanas().indexOf(u"servicios"_s));
        QCOMPARE(hoja->pestanaMostrada(), u"servicios"_s);
        QTest::mouseClick(fila(*vista, u"Parque"_s), Qt::LeftButton);
        QTRY_COMPARE(vista->ficha()->value("nombre").toString(), u"Parque"_s);
        QTRY_VERIFY(vista->hoja() != hoja);
        hoja = vista->hoja();
        QVERIFY(hoja);
        QCOMPARE(hoja->pestanaMostrada(), u"servicios"_s);
        QVERIFY(!hoja->isEnabled());
        QVERIFY(fila(*vista, u"Azotea"_s)->isEnabled());
        QVERIFY(vista->findChild<QPushButton *>(u"cerrar"_s)->isEnabled());

        // Back to the first record, its info tab, and "Borrar locación".
        QTest::mouseClick(fila(*vista, u"Casa"_s), Qt::LeftButton);
        QTRY_COMPARE(vista->ficha()->value("nombre").toString(), u"Casa"_s);
        QTRY_VERIFY(vista->hoja() && vista->hoja()->isEnabled());
        hoja = vista->hoja();
        hoja->findChild<QTabBar *>()->setCurrentIndex(0);
        QPushButton *borrar = boton(*hoja, u"Borrar locación"_s);
        QVERIFY(borrar);
        {
            // Only while the question is up: the locations window is a modal sheet too.
            Modales modales({Modales::pulsar(u"Borrar"_s)});
            QTest::mouseClick(borrar, Qt::LeftButton);
            QCOMPARE(modales.vistos().size(), 1);
        }
        QTRY_COMPARE(pedidas(u"/3"_s, u"DELETE"_s).size(), 1);
        QTRY_VERIFY(!vista->ficha().has_value());
        QVERIFY(!vista->seleccion().has_value());
        QTRY_COMPARE(filas(*vista), (QStringList {u"Parque"_s, u"Azotea"_s}));
        QTRY_VERIFY(
            hayTexto(*vista, u"Aún no existe ninguna locación guardada para este proyecto."_s));
        QVERIFY(!vista->escenas());
    }

    // Offline changes that someone else changed too: the banner counts them, "Revisar" shows the
    // review, and once it is done the open record is read again.
    void conflictosDelAlmacen()
    {
        crearGuion({{"locaciones", QJsonArray {registro(3, u"Casa"_s), registro(4, u"Parque"_s)}},
                    {"soloLectura", false}});
        QVERIFY(m_editor);
        {
            // Offline edits of two records, and other users' edits of the same fields.
            LocacionesSinConexion previo(m_codigo, LocacionesSinConexion::carpeta());
            QVERIFY(Tareas::esperar(previo.sincronizar(Cuenta::shared().cliente())).has_value());
            QVERIFY(previo.copia().has_value());
            previo.cambiar(3, u"telefono"_s, QJsonValue(u"111"_s));
            previo.cambiar(4, u"telefono"_s, QJsonValue(u"111"_s));
            m_entorno.servicio.gancho(
                "POST", u"locaciones/sin-conexion"_s,
                QJsonObject {{"codigo", m_codigo},
                             {"valores",
                              QJsonObject {{"3", QJsonObject {{"telefono", "222"}}},
                                           {"4", QJsonObject {{"telefono", "333"}}}}}});
            Tareas::esperar(previo.sincronizar(Cuenta::shared().cliente()));
            QCOMPARE(previo.conflictos().size(), 2);
        }
        VistaLocaciones *vista = abrirLocaciones();
        QVERIFY(vista);
        QTRY_VERIFY(vista->hoja());
        QCOMPARE(vista->seleccion(), 3);
        auto *banner = vista->findChild<QWidget *>(u"bannerConflictos"_s);
        QVERIFY(banner);
        QTRY_VERIFY(banner->isVisible());
        QVERIFY(hayTexto(*banner,
                         u"2 locaciones que cambiaste sin conexión también las cambió "
                         "alguien más: elige con cuál quedarte."_s));
        m_entorno.servicio.borrarPeticiones();
        QTest::mouseClick(boton(*banner, u"Revisar"_s), Qt::LeftButton);
        QVERIFY(vista->revisando());
        auto *revision = vista->findChild<VistaConflictosLocaciones *>();
        QVERIFY(revision);
        QTRY_VERIFY(revision->isVisible());
        QTest::mouseClick(boton(*revision, u"Guardar"_s), Qt::LeftButton);
        QTRY_VERIFY(!vista->revisando());
        QTRY_VERIFY(!pedidas(u"/3"_s, u"GET"_s).isEmpty());
        QCoreApplication::processEvents();
        QVERIFY2(pedidas(u"/3"_s, u"GET"_s).size() == 1, qPrintable(resumen()));
        QTRY_VERIFY(!banner->isVisible());
    }

    // The service out of reach: with a copy of the locations on this computer the window shows
    // it, with no notice; without one it says what went wrong.
    void sinServicio_data()
    {
        QTest::addColumn<bool>("conCopia");
        QTest::newRow("con copia") << true;
        QTest::newRow("sin copia") << false;
    }
    void sinServicio()
    {
        QFETCH(bool, conCopia);
        crearGuion({{"locaciones", QJsonArray {registro(3, u"Casa"_s)}}, {"soloLectura", false}});
        QVERIFY(m_editor);
        if (conCopia) {
            LocacionesSinConexion previo(m_codigo, LocacionesSinConexion::carpeta());
            Tareas::esperar(previo.sincronizar(Cuenta::shared().cliente()));
            QVERIFY(previo.copia().has_value());
        }
        QTRY_VERIFY(E::quieta(m_editor->sesion()));
        m_entorno.servicio.detener();
        VistaLocaciones *vista = abrirLocaciones(false);
        QVERIFY(vista);
        QTRY_VERIFY_WITH_TIMEOUT(!vista->cargando(), 30000);
        QCOMPARE(vista->sinRed(), conCopia);
        QCOMPARE(vista->findChild<VistaLocacionesSinConexion *>() != nullptr, conCopia);
        if (conCopia) {
            // A widget added to a shown page shows at the next turn of the event loop.
            QTRY_VERIFY(vista->findChild<VistaLocacionesSinConexion *>()->isVisible());
            QVERIFY(!vista->aviso().has_value());
        } else {
            QVERIFY(vista->aviso().has_value());
            QVERIFY(hayTexto(*vista, *vista->aviso()));
        }
    }

    // The list column shows the window's colour under its faint rounded background, on the
    // window as it reaches the screen: nothing in it is left for a compositor to fill.
    void laColumnaDeLaListaTieneElColorDeLaVentana()
    {
        crearGuion({{"locaciones", QJsonArray {registro(3, u"Casa"_s)}}, {"soloLectura", false}});
        QVERIFY(m_editor);
        VistaLocaciones *vista = abrirLocaciones();
        QVERIFY(vista);
        QTRY_COMPARE(filas(*vista), QStringList {u"Casa"_s});
        auto *lista = vista->findChild<QWidget *>(u"listaLocaciones"_s);
        QVERIFY(lista);
        QTRY_VERIFY(vista->isVisible());
        const QImage pantalla = vista->screen()->grabWindow(vista->window()->winId()).toImage();
        // Below the only row: the column's empty part.
        const QPoint dentro
            = lista->mapTo(vista->window(), QPoint(lista->width() / 2, lista->height() - 20));
        const QColor visto = pantalla.pixelColor(dentro);
        const QColor ventana = vista->palette().color(QPalette::Window);
        QVERIFY2(std::abs(visto.lightness() - ventana.lightness()) < 24,
                 qPrintable(visto.name() + u" / "_s + ventana.name()));
    }

    // Changes made in the offline view go up once the service answers again, with the window
    // still open: the queue empties and the "por subir" mark goes with the refreshed copy.
    void losCambiosSinConexionSeEnvianAlVolver()
    {
        crearGuion({{"locaciones", QJsonArray {registro(3, u"Casa"_s)}}, {"soloLectura", false}});
        QVERIFY(m_editor);
        const QJsonObject telefono {{"clave", "telefono"}, {"etiqueta", "Teléfono"}};
        m_entorno.servicio.gancho(
            "POST", u"locaciones/sin-conexion"_s,
            QJsonObject {{"codigo", m_codigo},
                         {"grupos",
                          QJsonArray {QJsonObject {{"clave", "datos"},
                                                   {"titulo", "Datos"},
                                                   {"campos", QJsonArray {telefono}}}}}});
        {
            LocacionesSinConexion previo(m_codigo, LocacionesSinConexion::carpeta());
            Tareas::esperar(previo.sincronizar(Cuenta::shared().cliente()));
            QVERIFY(previo.copia().has_value());
        }
        QTRY_VERIFY(E::quieta(m_editor->sesion()));
        // Every location request is cut off, as on a network that went away.
        m_entorno.servicio.fallar({{"ruta", ruta(u"*"_s)}, {"cortar", true}, {"veces", 1000}});
        VistaLocaciones *vista = abrirLocaciones();
        QVERIFY(vista);
        QVERIFY(vista->sinRed());
        auto *sinConexion = vista->findChild<VistaLocacionesSinConexion *>();
        QVERIFY(sinConexion);
        QTRY_VERIFY(sinConexion->isVisible());
        QLineEdit *campo = nullptr;
        QTRY_VERIFY((campo = [&]() -> QLineEdit * {
            auto *telefonoCampo = sinConexion->findChild<CampoLocacion *>(u"campo-telefono"_s);
            return telefonoCampo ? telefonoCampo->findChild<QLineEdit *>() : nullptr;
        }()));
        campo->setFocus();
        QTest::keyClicks(campo, u"555 0101"_s);
        QTest::keyClick(campo, Qt::Key_Return);
        QCOMPARE(vista->almacen()->pendientes().size(), 1);
        auto estado = [sinConexion] {
            for (QAbstractButton *fila : sinConexion->findChildren<QAbstractButton *>(u"fila"_s))
                if (fila->property("locacion").toLongLong() == 3)
                    return fila->findChild<QLabel *>(u"estado"_s)->text();
            return QString();
        };
        QTRY_VERIFY2(estado().endsWith(u" · por subir"_s), qPrintable(estado()));
        QVERIFY(vista->m_reintento->activo());

        // Still out of reach: the queue stays and another wait starts.
        Q_EMIT vista->m_reintento->vencido();
        QTRY_VERIFY(!vista->almacen()->sincronizando());
        QCOMPARE(vista->almacen()->pendientes().size(), 1);
        QVERIFY(vista->m_reintento->activo());

        m_entorno.servicio.gancho("DELETE", u"fallos"_s);
        Q_EMIT vista->m_reintento->vencido();
        QTRY_VERIFY_WITH_TIMEOUT(vista->almacen()->pendientes().isEmpty(), 20000);
        QTRY_VERIFY2(!estado().isEmpty() && !estado().contains(u"por subir"_s),
                     qPrintable(estado()));
        QVERIFY(!vista->m_reintento->activo());
        QCOMPARE(vista->almacen()->valor(3, u"telefono"_s).value_or(QJsonValue()),
                 QJsonValue(u"555 0101"_s));
        const QJsonObject guardado
            = m_entorno.servicio
                  .gancho("POST", u"locaciones/sin-conexion"_s, QJsonObject {{"codigo", m_codigo}})
                  .toObject();
        QCOMPARE(guardado.value(u"locaciones")[0][u"valores"][u"telefono"].toString(),
                 u"555 0101"_s);
        QVERIFY(vista->sinRed());
    }

    // A record created while the window is open is in the offline copy at once, so the window
    // shows it the next time the service is out of reach.
    void laCopiaSinConexionSigueCadaCambio()
    {
        crearGuion({{"locaciones", QJsonArray {registro(3, u"Casa"_s)}}, {"soloLectura", false}});
        QVERIFY(m_editor);
        VistaLocaciones *vista = abrirLocaciones();
        QVERIFY(vista);
        QVERIFY(!vista->sinRed());
        QTRY_VERIFY(vista->almacen()->copia().has_value());
        QCOMPARE(vista->almacen()->locaciones().size(), 1);

        vista->setNombreNueva(u"Bodega"_s);
        Tareas::esperar(vista->crear());
        QTRY_COMPARE(vista->almacen()->locaciones().size(), 2);
        QCOMPARE(vista->almacen()->locaciones().at(1).value(u"nombre").toString(), u"Bodega"_s);
        QTRY_VERIFY(!vista->almacen()->sincronizando());
        // What a window opened later starts from.
        LocacionesSinConexion leido(m_codigo, LocacionesSinConexion::carpeta());
        QCOMPARE(leido.locaciones().size(), 2);
    }

    // A service that takes the connection and never answers: the busy bar says what the window
    // waits for, the wait lasts its bounded time on the desktop's clock and not a moment less,
    // and then the window takes the path of a service out of reach.
    void unServicioQueNoRespondeAcabaEnElCaminoSinConexion_data()
    {
        QTest::addColumn<bool>("todo");
        QTest::addColumn<bool>("conCopia");
        QTest::addColumn<QString>("espera");
        QTest::newRow("todo colgado, con copia")
            << true << true << u"Enviando los últimos cambios del guion…"_s;
        QTest::newRow("todo colgado, sin copia")
            << true << false << u"Enviando los últimos cambios del guion…"_s;
        // The store has just refreshed its copy when the list does not come.
        QTest::newRow("solo la lista colgada") << false << false << u"Cargando las locaciones…"_s;
    }
    void unServicioQueNoRespondeAcabaEnElCaminoSinConexion()
    {
        QFETCH(bool, todo);
        QFETCH(bool, conCopia);
        QFETCH(QString, espera);
        crearGuion({{"locaciones", QJsonArray {registro(3, u"Casa"_s)}}, {"soloLectura", false}});
        QVERIFY(m_editor);
        if (conCopia) {
            LocacionesSinConexion previo(m_codigo, LocacionesSinConexion::carpeta());
            Tareas::esperar(previo.sincronizar(Cuenta::shared().cliente()));
            QVERIFY(previo.copia().has_value());
        }
        QTRY_VERIFY(E::quieta(m_editor->sesion()));
        EscritorioPrueba escritorio;
        QJsonObject colgar {{"retener", "colgado"}, {"veces", 100000}};
        if (todo) {
            colgar.insert("ruta", "*");
        } else {
            colgar.insert("ruta", ruta());
            colgar.insert("metodo", "GET");
        }
        m_entorno.servicio.fallar(colgar);

        VistaLocaciones *vista = abrirLocaciones(false);
        QVERIFY(vista);
        // The bar says what the window waits for, and only that wait is armed.
        QTRY_VERIFY_WITH_TIMEOUT(vista->m_textoEspera && vista->m_textoEspera->text() == espera,
                                 15000);
        QTRY_VERIFY(vista->m_textoEspera->isVisible());
        QCOMPARE(escritorio.esperasActivas(), 1);
        QVERIFY(vista->m_textoEspera->parentWidget()
                    ->findChild<QProgressBar *>(u"cargando"_s)
                    ->isVisible());

        escritorio.avanzar(EsperaServicio::limite - std::chrono::milliseconds(1));
        QCoreApplication::processEvents();
        QVERIFY(vista->cargando());
        escritorio.avanzar(std::chrono::milliseconds(1));
        QTRY_VERIFY(!vista->cargando());

        const bool sinRed = todo ? conCopia : true;
        QCOMPARE(vista->sinRed(), sinRed);
        if (sinRed) {
            QTRY_VERIFY(vista->findChild<VistaLocacionesSinConexion *>()
                        && vista->findChild<VistaLocacionesSinConexion *>()->isVisible());
        } else {
            QCOMPARE(vista->aviso(),
                     std::optional(ErrorRed(QNetworkReply::TimeoutError).descripcion()));
            QVERIFY(hayTexto(*vista, *vista->aviso()));
        }
        // Once a step went unanswered, the later ones were not tried.
        if (todo)
            QCOMPARE(pedidas(QString(), u"GET"_s).size(), 0);
        m_entorno.servicio.gancho("DELETE", u"fallos"_s);
        m_entorno.servicio.soltar(u"colgado"_s);
    }
};

REGISTRAR_PRUEBA_WEB(tst_VistaLocaciones)
#include "tst_VistaLocaciones.moc"
