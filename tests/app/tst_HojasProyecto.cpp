
#include "EntornoSesion.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "ajustes/VistaConfiguracion.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/VentanaPrincipal.h"
#include "calendario/VistaCalendario.h"
#include "desglose/VistaAnadirElemento.h"
#include "desglose/VistaEditarElemento.h"
#include "desglose/VistaElementos.h"
#include "desglose/VistaHojaBreakdown.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "escenas/VistaElegirEscenasGrupo.h"
#include "escenas/VistaEscenasAgrupadas.h"
#include "escritura/EscrituraGuion.h"
#include "estadisticas/VistaEstadisticas.h"
#include "notas/VistaCompartir.h"
#include "produccion/FilaEscena.h"
#include "reportes/VistaReportes.h"
#include "tiras/VistaDayOutOfDays.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/HojaPendiente.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A sheet's switch: its checkable action in the window's registry, read and set as a flag.
struct Bandera
{
    QPointer<QAction> accion;

    bool value() const { return accion && accion->isChecked(); }
    void setValue(bool abierta) { accion->setChecked(abierta); }
};

Bandera bandera(ControlEditor &control, const QString &nombre)
{
    return {&control.acciones().hoja(nombre)};
}

FilaEscena fila(const QString &id, const QString &numero)
{
    FilaEscena f;
    f.id = id;
    f.numero = numero;
    return f;
}

// The scene a breakdown sheet window was opened for.
QString escenaDe(const QDialog *hoja)
{
    const auto *vista = qobject_cast<const VistaHojaBreakdown *>(hoja);
    return vista ? vista->escenaId() : QString();
}

void cerrarCon(QDialog *hoja)
{
    QTest::mouseClick(hoja->findChild<QPushButton *>("cerrar"), Qt::LeftButton);
}

// The sheets of one window that are on screen.
QList<QDialog *> hojasVisibles(const EditorNativo &editor)
{
    QList<QDialog *> visibles;
    for (QDialog *d : editor.findChildren<QDialog *>()) {
        if (d->isVisible())
            visibles.append(d);
    }
    return visibles;
}

} // namespace

// The sheets of an editor window: each follows its flag or request on the controller, opens
// window-modal over the window, and writes its field back however it closes.
class tst_HojasProyecto : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    std::unique_ptr<VentanaPrincipal> m_ventana;

    EditorNativo *abrir(const QString &nombre)
    {
        m_ventana = std::make_unique<VentanaPrincipal>();
        return VentanaDePrueba::abrir(*m_ventana, nombre);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_HojasProyecto").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        Navegacion::shared().setGuion(std::nullopt);
    }
    void cleanup()
    {
        Navegacion::shared().setGuion(std::nullopt);
        m_ventana.reset();
    }

    // Setting a flag opens a window-modal sheet that names its tool; its "Cerrar" sets the flag
    // false, so the same command opens it again; clearing the flag elsewhere closes it.
    void unaBanderaAbreSuHoja_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("hoja");
        QTest::addColumn<QString>("herramienta");
        const QList<std::array<const char *, 3>> filas {
            {"locaciones", "locaciones", "Locaciones"},
        };
        for (const auto &[campo, hoja, herramienta] : filas)
            QTest::newRow(campo) << campo << hoja << QString::fromUtf8(herramienta);
    }
    void unaBanderaAbreSuHoja()
    {
        QFETCH(QString, campo);
        QFETCH(QString, hoja);
        QFETCH(QString, herramienta);
        EditorNativo *editor = abrir("Banderas");
        QVERIFY(editor);
        Bandera bandera = ::bandera(editor->control(), campo);

        bandera.setValue(true);
        QPointer<QDialog> dialogo = editor->hojas().mostrada(hoja);
        QVERIFY(dialogo);
        QTRY_VERIFY(dialogo->isVisible());
        QCOMPARE(dialogo->windowModality(), Qt::WindowModal);
        QCOMPARE(dialogo->parentWidget(), editor);
        QCOMPARE(dialogo->windowTitle(), herramienta);
        QCOMPARE(hojasVisibles(*editor).size(), 1);

        cerrarCon(dialogo);
        QVERIFY(!bandera.value());
        QCOMPARE(editor->hojas().mostrada(hoja), nullptr);
        QTRY_VERIFY(dialogo.isNull());

        // Opened again by the same field, and closed by it.
        bandera.setValue(true);
        dialogo = editor->hojas().mostrada(hoja);
        QVERIFY(dialogo);
        QTRY_VERIFY(dialogo->isVisible());
        bandera.setValue(false);
        QTRY_VERIFY(dialogo.isNull());
        QVERIFY(!bandera.value());
    }

    // The day-out-of-days flag (set by "Day Out of Days…") opens the chart's window, window-modal
    // over the editor; "Cerrar" clears the flag.
    void dayOutOfDaysAbreSuVentana()
    {
        EditorNativo *editor = abrir("Jornadas");
        QVERIFY(editor);
        editor->control().acciones().abrir(QStringLiteral("dayOutOfDays"));
        QPointer<QDialog> dialogo = editor->hojas().mostrada("dayOutOfDays");
        QVERIFY(dialogo);
        QTRY_VERIFY(dialogo->isVisible());
        QVERIFY(qobject_cast<VistaDayOutOfDays *>(dialogo.data()));
        QCOMPARE(dialogo->windowModality(), Qt::WindowModal);
        cerrarCon(dialogo);
        QVERIFY(!editor->control().acciones().abierta(u"dayOutOfDays"));
        QTRY_VERIFY(dialogo.isNull());
    }

    // The statistics flag opens the statistics sheet itself, and closing it clears the flag.
    void estadisticasAbreLaHojaDeEstadisticas()
    {
        EditorNativo *editor = abrir("Cifras");
        QVERIFY(editor);
        editor->control().acciones().abrir(QStringLiteral("estadisticas"));
        QPointer<QDialog> dialogo = editor->hojas().mostrada("estadisticas");
        QVERIFY(dialogo);
        QTRY_VERIFY(dialogo->isVisible());
        QVERIFY(qobject_cast<VistaEstadisticas *>(dialogo.data()));
        QCOMPARE(dialogo->windowModality(), Qt::WindowModal);
        QCOMPARE(dialogo->parentWidget(), editor);
        cerrarCon(dialogo);
        QVERIFY(!editor->control().acciones().abierta(u"estadisticas"));
        QTRY_VERIFY(dialogo.isNull());
    }

    // The reports flag opens the reports window; its "Cerrar" clears the flag.
    void reportesAbreLaVentanaDeReportes()
    {
        EditorNativo *editor = abrir("Informes");
        QVERIFY(editor);
        editor->control().acciones().abrir(QStringLiteral("reportes"));
        QPointer<QDialog> dialogo = editor->hojas().mostrada("reportes");
        QVERIFY(dialogo);
        QTRY_VERIFY(dialogo->isVisible());
        QVERIFY(qobject_cast<VistaReportes *>(dialogo.data()));
        QCOMPARE(dialogo->windowModality(), Qt::WindowModal);
        QCOMPARE(dialogo->parentWidget(), editor);
        cerrarCon(dialogo);
        QVERIFY(!editor->control().acciones().abierta(u"reportes"));
        QTRY_VERIFY(dialogo.isNull());
    }

    // The calendar flag opens the calendar window. Without a production start it says where to
    // set one, offers neither the stripboard nor the archive, and its button closes the calendar
    // and then opens the settings on their calendar section.
    void elCalendarioSinInicioLlevaALaConfiguracion()
    {
        EditorNativo *editor = abrir("Calendario");
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        control.acciones().abrir(QStringLiteral("calendario"));
        QPointer<QDialog> dialogo = editor->hojas().mostrada("calendario");
        QVERIFY(qobject_cast<VistaCalendario *>(dialogo.data()));
        QTRY_VERIFY(dialogo->isVisible());
        QCOMPARE(dialogo->windowModality(), Qt::WindowModal);
        QCOMPARE(dialogo->findChild<QLabel *>("aviso")->text(),
                 QString::fromUtf8("Define el inicio de rodaje en Configuración › Calendario."));
        QVERIFY(!dialogo->findChild<QPushButton *>("stripboard")->isVisible());
        QVERIFY(!dialogo->findChild<QPushButton *>("verArchivo")->isVisible());
        auto *vista = qobject_cast<VistaCalendario *>(dialogo.data());
        QCOMPARE(vista->anio(), 2026);
        QCOMPARE(vista->mes(), 1);

        auto *abrirConfiguracion = dialogo->findChild<QPushButton *>("abrirConfiguracion");
        QCOMPARE(abrirConfiguracion->text(), QString::fromUtf8("Abrir Configuración › Calendario"));
        QTest::mouseClick(abrirConfiguracion, Qt::LeftButton);
        QVERIFY(!control.acciones().abierta(u"calendario"));
        QTRY_VERIFY(dialogo.isNull());
        QTRY_VERIFY(control.acciones().abierta(u"configuracion"));
        // The settings took the request and show their calendar section.
        QPointer<QDialog> ajustes = editor->hojas().mostrada("configuracion");
        auto *configuracion = qobject_cast<VistaConfiguracion *>(ajustes.data());
        QVERIFY(configuracion);
        QTRY_COMPARE(configuracion->seccion(), VistaConfiguracion::Seccion::calendario);
        QVERIFY(!control.seccionConfiguracion.value());
    }

    // "Cerrar" and Escape both close the calendar and clear its flag.
    void elCalendarioSeCierraConCerrarYEscape()
    {
        EditorNativo *editor = abrir("Cerrar calendario");
        QVERIFY(editor);
        for (bool escape : {false, true}) {
            editor->control().acciones().abrir(QStringLiteral("calendario"));
            QPointer<QDialog> dialogo = editor->hojas().mostrada("calendario");
            QVERIFY(dialogo);
            QTRY_VERIFY(dialogo->isVisible());
            if (escape)
                QTest::keyClick(dialogo, Qt::Key_Escape);
            else
                cerrarCon(dialogo);
            QVERIFY(!editor->control().acciones().abierta(u"calendario"));
            QTRY_VERIFY(dialogo.isNull());
            QVERIFY(!editor->control().acciones().abierta(u"configuracion"));
        }
    }

    // The elements flag opens the project elements window; its "Cerrar" clears the flag.
    void losElementosAbrenSuVentana()
    {
        EditorNativo *editor = abrir("Elementos");
        QVERIFY(editor);
        editor->control().acciones().abrir(QStringLiteral("elementos"));
        QPointer<QDialog> dialogo = editor->hojas().mostrada("elementos");
        QVERIFY(qobject_cast<VistaElementos *>(dialogo.data()));
        QTRY_VERIFY(dialogo->isVisible());
        QCOMPARE(dialogo->windowModality(), Qt::WindowModal);
        QTest::mouseClick(dialogo->findChild<QPushButton *>("cerrar"), Qt::LeftButton);
        QVERIFY(!editor->control().acciones().abierta(u"elementos"));
        QTRY_VERIFY(dialogo.isNull());
    }

    // The spelling flags open the spelling sheets themselves; each one's own button closes it
    // and clears its flag.
    void lasBanderasDeOrtografiaAbrenSusHojas_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("hoja");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("boton");
        QTest::newRow("revisar") << "revisarOrtografia"
                                 << "revisarOrtografia"
                                 << "VistaRevisarOrtografia"
                                 << "cerrar";
        QTest::newRow("configuración") << "configOrtografia"
                                       << "configOrtografia"
                                       << "VistaConfigOrtografia"
                                       << "cancelar";
        QTest::newRow("diccionario") << "diccionarioPersonal"
                                     << "diccionarioPersonal"
                                     << "VistaDiccionarioPersonal"
                                     << "listo";
    }
    void lasBanderasDeOrtografiaAbrenSusHojas()
    {
        QFETCH(QString, campo);
        QFETCH(QString, hoja);
        QFETCH(QString, vista);
        QFETCH(QString, boton);
        EditorNativo *editor = abrir("Ortografia");
        QVERIFY(editor);
        Bandera bandera = ::bandera(editor->control(), campo);
        bandera.setValue(true);
        QPointer<QDialog> dialogo = editor->hojas().mostrada(hoja);
        QVERIFY(dialogo);
        QTRY_VERIFY(dialogo->isVisible());
        QCOMPARE(dialogo->windowModality(), Qt::WindowModal);
        QCOMPARE(QString::fromLatin1(dialogo->metaObject()->className()), vista);
        QVERIFY(!dialogo->findChild<HojaPendiente *>());
        QTest::mouseClick(dialogo->findChild<QPushButton *>(boton), Qt::LeftButton);
        QTRY_VERIFY(!bandera.value());
        QTRY_VERIFY(dialogo.isNull());
    }

    // The sharing flag opens the sharing sheet itself; a local script lists nobody.
    void compartirAbreLaHojaDeCompartir()
    {
        EditorNativo *editor = abrir("Compartir");
        QVERIFY(editor);
        editor->control().acciones().abrir(QStringLiteral("compartir"));
        QPointer<QDialog> dialogo = editor->hojas().mostrada("compartir");
        QVERIFY(dialogo);
        QTRY_VERIFY(dialogo->isVisible());
        QVERIFY(dialogo->findChild<VistaCompartir *>());
        QTRY_VERIFY(dialogo->findChild<QLabel *>("vacia")->isVisible());
        QTest::mouseClick(dialogo->findChild<QPushButton *>("listo"), Qt::LeftButton);
        QVERIFY(!editor->control().acciones().abierta(u"compartir"));
        QTRY_VERIFY(dialogo.isNull());
    }

    // A second breakdown request while one sheet shows leaves one sheet, for the new scene;
    // closing it empties the request.
    void unaPeticionNuevaReemplazaLaHoja()
    {
        EditorNativo *editor = abrir("Desglose");
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        // The rows of the moment come from these, not from the script's own layout.
        control.ponerCalculoFilas(nullptr);
        control.filasEscenas = QList<FilaEscena> {fila("a", "1"), fila("b", "2")};

        control.hojaBreakdown = HojaPedida {QUuid::createUuid(), "a"};
        QPointer<QDialog> primera = editor->hojas().mostrada("hojaBreakdown");
        QVERIFY(primera);
        QTRY_VERIFY(primera->isVisible());
        QCOMPARE(escenaDe(primera), u"a");

        const HojaPedida segunda {QUuid::createUuid(), "b"};
        control.hojaBreakdown = segunda;
        QTRY_VERIFY(primera.isNull());
        QPointer<QDialog> nueva = editor->hojas().mostrada("hojaBreakdown");
        QVERIFY(nueva);
        QTRY_VERIFY(nueva->isVisible());
        QCOMPARE(hojasVisibles(*editor), QList<QDialog *> {nueva.data()});
        QCOMPARE(escenaDe(nueva), u"b");
        // The replaced sheet wrote nothing back.
        QCOMPARE(control.hojaBreakdown.value(), std::optional(segunda));

        // A new request for the same scene is a new sheet too.
        control.hojaBreakdown = HojaPedida {QUuid::createUuid(), "b"};
        QTRY_VERIFY(nueva.isNull());
        QPointer<QDialog> otra = editor->hojas().mostrada("hojaBreakdown");
        QVERIFY(otra);
        QTRY_VERIFY(otra->isVisible());

        cerrarCon(otra);
        QCOMPARE(control.hojaBreakdown.value(), std::nullopt);
        QTRY_VERIFY(otra.isNull());
        QVERIFY(hojasVisibles(*editor).isEmpty());
    }

    // The scene chooser of a group gets its scene numbers from the rows of the moment; of two
    // rows with one id the first one's number stands.
    void elegirEscenasUsaElPrimerNumeroDeCadaEscena()
    {
        const QList<FilaEscena> filas {fila("a", "1"), fila("a", "9"), fila("b", "2")};
        const QHash<QString, QString> numeros = numerosEscenas(filas);
        QCOMPARE(numeros.value("a"), u"1");
        QCOMPARE(numeros.value("b"), u"2");
        QCOMPARE(numeros.size(), 2);

        EditorNativo *editor = abrir("Grupos");
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        control.ponerCalculoFilas(nullptr);
        control.filasEscenas = filas;
        control.edicionGrupo = EdicionGrupo {QUuid::createUuid(), std::nullopt, {"a", "b"}};
        QDialog *hoja = editor->hojas().mostrada("edicionGrupo");
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        QVERIFY(qobject_cast<VistaElegirEscenasGrupo *>(hoja));
        QCOMPARE(hoja->findChild<QLabel *>("cuenta")->text(), u"2 escenas");
        hoja->reject();
        QCOMPARE(control.edicionGrupo.value(), std::nullopt);
    }

    // "Escenas agrupadas" opens the groups window over the editor; closing it clears the flag.
    void losGruposAbrenSuVentana()
    {
        EditorNativo *editor = abrir("Ventana de grupos");
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        control.acciones().abrir(QStringLiteral("escenasAgrupadas"));
        QPointer<QDialog> hoja = editor->hojas().mostrada("escenasAgrupadas");
        QVERIFY(qobject_cast<VistaEscenasAgrupadas *>(hoja.data()));
        QTRY_VERIFY(hoja->isVisible());
        QCOMPARE(hoja->windowModality(), Qt::WindowModal);
        QVERIFY(hoja->findChild<QWidget *>("vacio")->isVisibleTo(hoja));
        QTest::mouseClick(hoja->findChild<QPushButton *>("cerrar"), Qt::LeftButton);
        QTRY_VERIFY(!control.acciones().abierta(u"escenasAgrupadas"));
    }

    // The other requests of the window: adding and editing a breakdown element, a new note and
    // an open note; each empties its request when closed, by Esc as well.
    void lasOtrasPeticiones()
    {
        EditorNativo *editor = abrir("Peticiones");
        QVERIFY(editor);
        ControlEditor &control = editor->control();

        control.peticionElemento = PeticionElemento {QUuid::createUuid(), "la lámpara", "a"};
        QDialog *hoja = editor->hojas().mostrada("peticionElemento");
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        QVERIFY(qobject_cast<VistaAnadirElemento *>(hoja));
        QCOMPARE(hoja->findChild<QLabel *>("pregunta")->text(),
                 u"\"la lámpara\" — elige una categoría:");
        QTest::keyClick(hoja, Qt::Key_Escape);
        QCOMPARE(control.peticionElemento.value(), std::nullopt);

        control.elementoEditando
            = ElementoEditando {QUuid::createUuid(), "c1", "Utilería", "Lámpara"};
        hoja = editor->hojas().mostrada("elementoEditando");
        QVERIFY(hoja);
        QVERIFY(qobject_cast<VistaEditarElemento *>(hoja));
        QCOMPARE(hoja->findChild<QLineEdit *>("nombre")->text(), u"Lámpara");
        QTest::mouseClick(hoja->findChild<QPushButton *>("cancelar"), Qt::LeftButton);
        QCOMPARE(control.elementoEditando.value(), std::nullopt);

        control.notaNueva = NotaPendiente {QUuid::createUuid(), "r1", "una frase"};
        hoja = editor->hojas().mostrada("notaNueva");
        QVERIFY(hoja);
        QCOMPARE(hoja->windowTitle(), u"Añadir nota");
        QTest::mouseClick(hoja->findChild<QPushButton *>("cancelar"), Qt::LeftButton);
        QCOMPARE(control.notaNueva.value(), std::nullopt);

        control.notaAbierta = NotaAbierta {"n1", "r1"};
        hoja = editor->hojas().mostrada("notaAbierta");
        QVERIFY(hoja);
        cerrarCon(hoja);
        QCOMPARE(control.notaAbierta.value(), std::nullopt);
    }

    // Content that is not a dialog opens inside one, window-modal over the window, and closes the
    // sheet by closing its window; the flag follows.
    void unContenidoQueNoEsDialogoVaEnUno()
    {
        QWidget ventana;
        ventana.resize(400, 300);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        auto anfitrion = std::make_unique<AnfitrionHojas>(&ventana);
        QProperty<bool> abierta(false);
        anfitrion->bandera("vista", QBindable<bool>(&abierta), [](QWidget *padre) {
            auto *listo = new QPushButton("Listo", padre);
            listo->setObjectName("listo");
            QObject::connect(listo, &QPushButton::clicked, listo,
                             [listo] { listo->window()->close(); });
            return listo;
        });
        QCOMPARE(anfitrion->mostrada("vista"), nullptr);

        abierta = true;
        QPointer<QDialog> hoja = anfitrion->mostrada("vista");
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        QCOMPARE(hoja->windowModality(), Qt::WindowModal);
        QCOMPARE(hoja->parentWidget(), &ventana);
        auto *listo = hoja->findChild<QPushButton *>("listo");
        QVERIFY(listo);
        QTest::mouseClick(listo, Qt::LeftButton);
        QVERIFY(!abierta.value());
        QTRY_VERIFY(hoja.isNull());

        // A host that goes takes its sheets along and writes nothing back.
        abierta = true;
        hoja = anfitrion->mostrada("vista");
        QVERIFY(hoja);
        anfitrion.reset();
        QTRY_VERIFY(hoja.isNull());
        QVERIFY(abierta.value());
    }

    // The sprint start sheet and the end-of-sprint card follow the writing tracker; closing the
    // card drops it, and closing it when the tracker no longer holds one changes nothing.
    void lasHojasDelSprint()
    {
        EditorNativo *editor = abrir("Sprint");
        QVERIFY(editor);
        EscrituraGuion *escritura = EscrituraGuion::de(editor->sesion());
        QVERIFY(escritura);
        QCOMPARE(escritura->sprint(), std::nullopt);
        QCOMPARE(escritura->prefsModo(), u"anclado");
        QVERIFY(!escritura->prefsContraida());

        escritura->setInicioAbierto(true);
        QDialog *hoja = editor->hojas().mostrada("inicioSprint");
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        QTest::keyClick(hoja, Qt::Key_Escape);
        QVERIFY(!escritura->inicioAbierto());

        // The finished sprint is stored for its user until its card has been seen.
        escritura->m_usuarioId = 7;
        escritura->m_activa = true;
        Sprint terminado = Sprint::nuevo(25, std::nullopt, QStringLiteral("Sprint"), true, 1000);
        terminado.terminadoEn = terminado.fin;
        terminado.contado = true;
        const QString clave = QStringLiteral("tl.escritura.sprint.7");
        QSettings().setValue(clave, QJsonDocument(terminado.aJson()).toJson());
        escritura->leerSprint();
        QCOMPARE(escritura->tarjeta(), std::optional(terminado));
        hoja = editor->hojas().mostrada("tarjetaSprint");
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        QSignalSpy cambios(escritura, &EscrituraGuion::tarjetaCambiada);
        QTest::keyClick(hoja, Qt::Key_Escape);
        QCOMPARE(escritura->tarjeta(), std::nullopt);
        QCOMPARE(cambios.count(), 1);
        QVERIFY(!QSettings().contains(clave));
    }
};

REGISTRAR_PRUEBA(tst_HojasProyecto)
#include "tst_HojasProyecto.moc"
