// The conflict review sheet over a real store whose conflicts a synchronisation with the stand-in
// service recorded, used with real clicks and keys offscreen.
#include "locaciones/VistaConflictosLocaciones.h"

#include "AlmacenLocaciones.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Every test runs between init, which builds a fresh store, and cleanup, which drops the sheet and
// then the store. A typical test records conflicts with chocar, opens the sheet with abrir, picks
// answers through tarjeta and elegir, and then checks three places: the sheet itself, the
// conflicts left in the store, and the requests or batches the service received.
class tst_VistaConflictosLocaciones : public QObject
{
    Q_OBJECT

    AlmacenLocaciones m_datos;
    // The sheet works on a raw pointer to this store, so the store has to outlive it. Being
    // declared before m_hoja, it is also destroyed after it.
    std::unique_ptr<LocacionesSinConexion> m_almacen;
    std::unique_ptr<VistaConflictosLocaciones> m_hoja;

    // The user changed the given fields of a location offline and another user changed them to
    // other values on the service meanwhile; the sync records the conflicts.
    void chocar(qint64 id, const QJsonObject &mios, const QJsonObject &suyos)
    {
        // The order matters: the offline changes are queued first, the service changes next, and
        // the sync comes last. A sync run before otroCambia would find nothing to collide with.
        // Only fields named in both objects are meant to clash.
        for (auto it = mios.begin(); it != mios.end(); ++it)
            m_almacen->cambiar(id, it.key(), it.value());
        m_datos.otroCambia(id, suyos);
        // A failed QCOMPARE returns from this helper alone. The calling test is marked as failed
        // but keeps running.
        QCOMPARE(m_datos.sincronizar(*m_almacen), QStringList());
    }

    // The names map location ids to the text used in card titles. The default covers both
    // locations the tests change; a test passes a shorter map to see the title of an unnamed
    // location.
    bool abrir(const QHash<qint64, QString> &nombres = {{5, u"Casa"_s}, {6, u"Patio"_s}})
    {
        // Calling this again replaces the sheet, and nothing but the store carries over to the new
        // one.
        m_hoja = std::make_unique<VistaConflictosLocaciones>(m_almacen.get(), nombres);
        m_hoja->show();
        // The tests check isVisible and send real clicks, so they need the window to be on screen
        // first.
        return QTest::qWaitForWindowExposed(m_hoja.get());
    }

    // Looks up cards by object name and skips hidden ones, so a card that is still a child of the
    // sheet but no longer shown does not count.
    QList<QWidget *> tarjetas() const
    {
        QList<QWidget *> lista;
        for (QWidget *tarjeta : m_hoja->findChildren<QWidget *>(u"tarjeta"_s)) {
            if (tarjeta->isVisible())
                lista.append(tarjeta);
        }
        return lista;
    }
    // The key joins location id and field name, as in "5:telefono", and is read from a dynamic
    // property of the card. The result is null when no visible card carries it.
    QWidget *tarjeta(const QString &llave) const
    {
        for (QWidget *candidata : tarjetas()) {
            if (candidata->property("llave").toString() == llave)
                return candidata;
        }
        return nullptr;
    }
    static QString titulo(QWidget *tarjeta)
    {
        return tarjeta->findChild<QLabel *>(u"titulo"_s)->text();
    }
    // The object name is "servidor" for the service's value and "tuyo" for the user's own.
    static QRadioButton *opcion(QWidget *tarjeta, const QString &cual)
    {
        return tarjeta->findChild<QRadioButton *>(cual);
    }
    // A click on the radio button's indicator.
    static void elegir(QWidget *tarjeta, const QString &cual)
    {
        QRadioButton *boton = opcion(tarjeta, cual);
        // Without a position, mouseClick aims at the centre of the widget, which on a button
        // stretched wider than its text can miss the part that reacts. Six pixels in from the left
        // at half height lands on the indicator.
        QTest::mouseClick(boton, Qt::LeftButton, {}, QPoint(6, boton->height() / 2));
    }
    QPushButton *boton(const QString &nombre) const
    {
        return m_hoja->findChild<QPushButton *>(nombre);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // iniciar reports failure as text, and an empty string means the environment is up.
        const QString fallo = m_datos.iniciar(u"tst_VistaConflictosLocaciones"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init()
    {
        // The data is reset before the copy is made, so that the copy starts from the reset state.
        m_datos.reiniciar();
        m_almacen = m_datos.conCopia();
    }
    void cleanup()
    {
        // The sheet goes first because it still points at the store.
        m_hoja.reset();
        m_almacen.reset();
    }

    void sinConflictosGuardarResuelveNadaYCierra()
    {
        QVERIFY(abrir());
        QCOMPARE(m_hoja->findChild<QLabel *>(u"encabezado"_s)->text(), u"Cambios que chocaron"_s);
        QCOMPARE(m_hoja->findChild<QLabel *>(u"explicacion"_s)->text(),
                 u"Mientras no tenías conexión, alguien más cambió lo mismo (en el Traziva o en "
                 "Locaciones). Elige con qué quedarte."_s);
        QVERIFY(tarjetas().isEmpty());
        QCOMPARE(m_hoja->size(), QSize(520, 480));
        QSignalSpy listo(m_hoja.get(), &VistaConflictosLocaciones::listo);
        // Cleared after opening, so that the count below covers only what pressing the button
        // causes.
        m_datos.entorno.servicio.borrarPeticiones();

        QTest::mouseClick(boton(u"guardar"_s), Qt::LeftButton);
        // Settling may finish in a later turn of the event loop, so the signal is waited for. The
        // visibility and result checks that follow rely on it having arrived.
        QTRY_COMPARE(listo.size(), 1);
        QVERIFY(!m_hoja->isVisible());
        QCOMPARE(m_hoja->result(), int(QDialog::Accepted));
        QCOMPARE(m_datos.entorno.peticiones(m_datos.rutaSinConexion()), 0);
    }

    void loDelServidorEnTodasNoEnviaNada()
    {
        chocar(5, {{"telefono", "mío"}}, {{"telefono", "suyo"}});
        QCOMPARE(m_almacen->conflictos().size(), 1);
        QVERIFY(abrir());
        QCOMPARE(tarjetas().size(), 1);
        // The service's value is preselected, so saving untouched cards accepts it. That needs no
        // request: the conflict only has to disappear from the local store.
        QVERIFY(opcion(tarjetas().first(), u"servidor"_s)->isChecked());
        QSignalSpy listo(m_hoja.get(), &VistaConflictosLocaciones::listo);
        m_datos.entorno.servicio.borrarPeticiones();

        // Return presses "Guardar".
        QTest::keyClick(m_hoja.get(), Qt::Key_Return);
        QTRY_COMPARE(listo.size(), 1);
        QCOMPARE(m_datos.entorno.peticiones(m_datos.rutaSinConexion()), 0);
        QVERIFY(m_almacen->conflictos().isEmpty());
        QVERIFY(!m_hoja->isVisible());
    }

    void dosCamposPropiosVanEnUnaEntrada()
    {
        // Both clashes belong to location 5, so they give two cards but must travel as one entry.
        // Sending them apart would make two entries and break the comparison of batches below.
        chocar(5, {{"telefono", "mío"}, {"notas", "mías"}},
               {{"telefono", "suyo"}, {"notas", "suyas"}});
        QVERIFY(abrir());
        QCOMPARE(tarjetas().size(), 2);
        elegir(tarjeta(u"5:telefono"_s), u"tuyo"_s);
        elegir(tarjeta(u"5:notas"_s), u"tuyo"_s);
        QCOMPARE(m_hoja->mios(), QSet<QString>({u"5:telefono"_s, u"5:notas"_s}));
        QSignalSpy listo(m_hoja.get(), &VistaConflictosLocaciones::listo);
        m_datos.entorno.servicio.borrarPeticiones();

        QTest::mouseClick(boton(u"guardar"_s), Qt::LeftButton);
        QTRY_COMPARE(listo.size(), 1);
        QVERIFY(!m_hoja->isVisible());
        const QJsonObject mios {{"telefono", "mío"}, {"notas", "mías"}};
        // One batch with one entry: both values together, an empty base, and forzar set so that
        // the user's choice replaces the value already on the service.
        QCOMPARE(
            m_datos.lotes(),
            QList<QJsonArray>({QJsonArray {QJsonObject {
                {"locacion", 5}, {"base", QJsonObject()}, {"valores", mios}, {"forzar", true}}}}));
        QVERIFY(m_almacen->conflictos().isEmpty());
    }

    void losTitulosYLosValoresDeLasTarjetas()
    {
        chocar(5, {{"telefono", "mío"}, {"sinEtiqueta", "1"}},
               {{"telefono", "suyo"}, {"sinEtiqueta", "2"}});
        chocar(6, {{"estacionamiento", true}}, {{"estacionamiento", false}});
        // Location 5 is left out of the names, so its titles fall back to "Locación". In the same
        // way, a field without a label, such as sinEtiqueta, shows its raw key.
        QVERIFY(abrir({{6, u"Patio"_s}}));
        QCOMPARE(titulo(tarjeta(u"5:telefono"_s)), u"Locación · Teléfono"_s);
        QCOMPARE(titulo(tarjeta(u"5:sinEtiqueta"_s)), u"Locación · sinEtiqueta"_s);
        QWidget *patio = tarjeta(u"6:estacionamiento"_s);
        QCOMPARE(titulo(patio), u"Patio · Estacionamiento"_s);
        QCOMPARE(opcion(patio, u"servidor"_s)->text(), u"Lo del servidor: No"_s);
        QCOMPARE(opcion(patio, u"tuyo"_s)->text(), u"Lo tuyo: Sí"_s);
        QCOMPARE(opcion(tarjeta(u"5:telefono"_s), u"tuyo"_s)->text(), u"Lo tuyo: mío"_s);
    }

    void mostrar_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<QString>("esperado");
        // Absent, null and empty text all read as "(vacío)", so the user sees the same thing for
        // the three. Whole numbers drop the decimals: 5.0 shows as "5" while 2.5 stays "2.5".
        QTest::newRow("ausente") << QJsonValue(QJsonValue::Undefined) << u"(vacío)"_s;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << u"(vacío)"_s;
        QTest::newRow("texto vacío") << QJsonValue(u""_s) << u"(vacío)"_s;
        QTest::newRow("verdadero") << QJsonValue(true) << u"Sí"_s;
        QTest::newRow("falso") << QJsonValue(false) << u"No"_s;
        QTest::newRow("número") << QJsonValue(5.0) << u"5"_s;
        QTest::newRow("decimal") << QJsonValue(2.5) << u"2.5"_s;
        // Markup must come out exactly as typed, neither stripped nor escaped.
        QTest::newRow("texto") << QJsonValue(u"<b>Casa</b>"_s) << u"<b>Casa</b>"_s;
    }
    void mostrar()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(QString, esperado);
        // The data column holds a plain QJsonValue, so undefined stands in for a missing value and
        // becomes nullopt here.
        const std::optional<QJsonValue> opcional
            = valor.isUndefined() ? std::nullopt : std::optional(valor);
        QCOMPARE(VistaConflictosLocaciones::mostrar(opcional), esperado);
    }

    void unValorPropioSinTuyoSeEnviaNull()
    {
        // A conflict as the store's file may hold it: the service's value, and no "tuyo".
        const QJsonObject archivo {
            {"pendientes", QJsonArray()},
            {"conflictos",
             QJsonArray {QJsonObject {
                 {"locacion", 5},
                 {"conflictos",
                  QJsonArray {QJsonObject {{"clave", "telefono"}, {"servidor", "suyo"}}}}}}}};
        // The store is released before its file is overwritten, so that the one made by nuevo
        // starts from what the test wrote.
        m_almacen.reset();
        QFile escrito(m_datos.carpeta->filePath(m_datos.codigo + u".json"_s));
        QVERIFY(escrito.open(QIODevice::WriteOnly | QIODevice::Truncate));
        escrito.write(QJsonDocument(archivo).toJson());
        escrito.close();
        m_almacen = m_datos.nuevo();
        QCOMPARE(m_almacen->conflictos().size(), 1);

        QVERIFY(abrir());
        QWidget *telefono = tarjeta(u"5:telefono"_s);
        QCOMPARE(opcion(telefono, u"tuyo"_s)->text(), u"Lo tuyo: (vacío)"_s);
        elegir(telefono, u"tuyo"_s);
        QSignalSpy listo(m_hoja.get(), &VistaConflictosLocaciones::listo);
        QTest::mouseClick(boton(u"guardar"_s), Qt::LeftButton);
        QTRY_COMPARE(listo.size(), 1);
        const QList<QJsonArray> lotes = m_datos.lotes();
        QCOMPARE(lotes.size(), 1);
        // The field must be present with null. Leaving it out of valores would give an empty
        // object and fail the comparison.
        QCOMPARE(lotes.first().first().toObject().value(u"valores"),
                 QJsonValue(QJsonObject {{"telefono", QJsonValue::Null}}));
    }

    void cancelarNoEnviaNadaYLaHojaNuevaEmpiezaEnElServidor()
    {
        chocar(5, {{"telefono", "mío"}}, {{"telefono", "suyo"}});
        QVERIFY(abrir());
        elegir(tarjeta(u"5:telefono"_s), u"tuyo"_s);
        QVERIFY(opcion(tarjeta(u"5:telefono"_s), u"tuyo"_s)->isChecked());
        QSignalSpy listo(m_hoja.get(), &VistaConflictosLocaciones::listo);
        m_datos.entorno.servicio.borrarPeticiones();

        QTest::keyClick(m_hoja.get(), Qt::Key_Escape);
        QVERIFY(!m_hoja->isVisible());
        QCOMPARE(m_hoja->result(), int(QDialog::Rejected));
        QCOMPARE(listo.size(), 0);
        QCOMPARE(m_datos.entorno.peticiones(m_datos.rutaSinConexion()), 0);
        QCOMPARE(m_almacen->conflictos().size(), 1);

        // Choices live in the sheet and not in the store, so a second sheet over the same
        // unresolved conflict starts again from the service's value.
        QVERIFY(abrir());
        QVERIFY(m_hoja->mios().isEmpty());
        QVERIFY(opcion(tarjeta(u"5:telefono"_s), u"servidor"_s)->isChecked());
    }

    void unFalloDelServicioSeMuestraYLasEleccionesQuedan()
    {
        chocar(5, {{"telefono", "mío"}}, {{"telefono", "suyo"}});
        QVERIFY(abrir());
        elegir(tarjeta(u"5:telefono"_s), u"tuyo"_s);
        QSignalSpy listo(m_hoja.get(), &VistaConflictosLocaciones::listo);
        // The prepared failure is used up by the first POST, which is why the second press further
        // down succeeds without any more setup.
        m_datos.entorno.servicio.fallar(
            {{"metodo", "POST"}, {"ruta", m_datos.rutaSinConexion()}, {"estado", 500}});

        QTest::mouseClick(boton(u"guardar"_s), Qt::LeftButton);
        auto *error = m_hoja->findChild<QLabel *>(u"error"_s);
        // The error label appears only once the failed answer is in, so waiting for it gives
        // meaning to the checks that listo was not emitted and the conflict is still there.
        QTRY_VERIFY(error->isVisible());
        QVERIFY(error->text().startsWith(u"Error 500"_s));
        QCOMPARE(error->palette().color(QPalette::WindowText), QColor(255, 59, 48));
        QVERIFY(m_hoja->isVisible());
        QCOMPARE(listo.size(), 0);
        QCOMPARE(m_almacen->conflictos().size(), 1);
        QVERIFY(opcion(tarjeta(u"5:telefono"_s), u"tuyo"_s)->isChecked());

        // Once the service answers, a second press settles it and closes the sheet.
        QTest::mouseClick(boton(u"guardar"_s), Qt::LeftButton);
        QTRY_COMPARE(listo.size(), 1);
        QVERIFY(!m_hoja->isVisible());
        QVERIFY(m_almacen->conflictos().isEmpty());
    }

    void lasTarjetasSiguenAlAlmacenYLasEleccionesSeQuedanConSuLlave()
    {
        chocar(5, {{"telefono", "mío"}}, {{"telefono", "suyo"}});
        QVERIFY(abrir());
        elegir(tarjeta(u"5:telefono"_s), u"tuyo"_s);
        // This sync runs while the sheet is open. The cards must follow the store, and the choice
        // already made for 5:telefono must survive because it is kept by key and not by card.
        chocar(6, {{"telefono", "mío"}}, {{"telefono", "suyo"}});
        QCOMPARE(tarjetas().size(), 2);
        QVERIFY(opcion(tarjeta(u"5:telefono"_s), u"tuyo"_s)->isChecked());
        QVERIFY(opcion(tarjeta(u"6:telefono"_s), u"servidor"_s)->isChecked());
        // Only locations answered with the user's own value appear, each with its fields; location
        // 6 stays on the service's value and is missing. The outer parentheses keep the commas of
        // the type from splitting the macro's arguments.
        QCOMPARE(m_hoja->elegidos(),
                 (QMap<qint64, QJsonObject> {{5, QJsonObject {{"telefono", "mío"}}}}));
    }
};

// The moc output is included below because a class with Q_OBJECT is declared in this .cpp and not
// in a header.
REGISTRAR_PRUEBA(tst_VistaConflictosLocaciones)
#include "tst_VistaConflictosLocaciones.moc"
