// The offline locations window over a real store filled from the stand-in service, shown
// offscreen and used with real clicks, keys and focus changes.
#include "locaciones/VistaLocacionesSinConexion.h"

#include "AlmacenLocaciones.h"

#include "locaciones/CamposLocacion.h"
#include "produccion/ReportesDatos.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

// Each slot starts from the data that init() lays down, alters the service or the store as the
// case needs, and then calls mostrar() itself, so that the view is built over the altered state.
// Widgets are found by object name ("fila", "formulario", "campo-" plus a key), so renaming one in
// the view breaks the lookups here.
class tst_VistaLocacionesSinConexion : public QObject
{
    Q_OBJECT

    AlmacenLocaciones m_datos;
    // Declared before the window: members are destroyed in reverse order, so the view goes before
    // the store it points to.
    std::unique_ptr<LocacionesSinConexion> m_almacen;
    std::unique_ptr<QWidget> m_ventana;
    // The window owns the view and the line edit as child widgets. Both pointers are good only
    // from one mostrar() until the window is reset or replaced.
    VistaLocacionesSinConexion *m_vista = nullptr;
    QLineEdit *m_otro = nullptr;

    // A window with the view over the store and another field to move the focus to.
    bool mostrar()
    {
        // Assigning the new window destroys the previous one together with its view. A second call
        // therefore gives a view that starts afresh over the same store.
        m_ventana = std::make_unique<QWidget>();
        m_ventana->resize(900, 700);
        auto *columna = new QVBoxLayout(m_ventana.get());
        m_vista = new VistaLocacionesSinConexion(m_almacen.get(), m_ventana.get());
        m_otro = new QLineEdit(m_ventana.get());
        columna->addWidget(m_vista);
        columna->addWidget(m_otro);
        m_ventana->show();
        // Waiting for an active window, and not just an exposed one, matters because a widget has
        // the keyboard focus only inside the active window, and the tests about text fields depend
        // on focus arriving and leaving.
        return QTest::qWaitForWindowActive(m_ventana.get());
    }

    QList<QAbstractButton *> filas() const
    {
        QList<QAbstractButton *> lista;
        // Rows that exist but are hidden are skipped, so the size and the first entry of this list
        // describe what a user would see.
        for (QAbstractButton *fila : m_vista->findChildren<QAbstractButton *>(u"fila"_s)) {
            if (fila->isVisible())
                lista.append(fila);
        }
        return lista;
    }
    // Compares the number kept in the row's "locacion" property. toLongLong() gives 0 for a value
    // that is no number, so 0 is not a usable id to look for. The result is null when no visible
    // row has the id.
    QAbstractButton *fila(qint64 id) const
    {
        for (QAbstractButton *candidata : filas()) {
            if (candidata->property("locacion").toLongLong() == id)
                return candidata;
        }
        return nullptr;
    }
    static QString estadoDe(QAbstractButton *fila)
    {
        return fila->findChild<QLabel *>(u"estado"_s)->text();
    }

    // The visible widgets of a kind and name inside the form on screen.
    template<typename T>
    QList<T *> visibles(const QString &nombre = {}) const
    {
        // Without a form the list is empty, just as with a form that lacks the widget. A null name
        // matches every child of type T. Visibility is measured up to the window, so a widget on a
        // hidden page of the form is left out.
        QList<T *> lista;
        QWidget *ficha = m_vista->findChild<QWidget *>(u"formulario"_s);
        if (!ficha)
            return lista;
        for (T *widget : ficha->findChildren<T *>(nombre)) {
            if (widget->isVisibleTo(m_ventana.get()))
                lista.append(widget);
        }
        return lista;
    }
    // Gives null for no match and also for several, so checking the pointer asserts that exactly
    // one such widget is on screen.
    template<typename T>
    T *visible(const QString &nombre) const
    {
        const QList<T *> lista = visibles<T>(nombre);
        return lista.size() == 1 ? lista.first() : nullptr;
    }
    QStringList textos(const QString &nombre) const
    {
        QStringList lista;
        for (QLabel *etiqueta : visibles<QLabel>(nombre))
            lista.append(etiqueta->text());
        return lista;
    }
    QTabBar *pestanas() const { return visible<QTabBar>(u"pestanas"_s); }
    // Finds the tab by the key in its data and not by its title, which comes from the service's
    // definitions. A failed check here only leaves this helper: the failure is recorded, but the
    // calling test goes on with its next line.
    void elegirPestana(const QString &clave)
    {
        QTabBar *barra = pestanas();
        QVERIFY(barra);
        for (int i = 0; i < barra->count(); ++i) {
            if (barra->tabData(i).toString() == clave) {
                QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
                return;
            }
        }
        QFAIL("no hay esa pestaña");
    }
    // Null both when the field is not on screen and when it holds no line edit, so it serves for
    // fields of one line such as "telefono"; "notas" is read through its QPlainTextEdit instead.
    QLineEdit *linea(const QString &clave) const
    {
        CampoLocacion *campo = visible<CampoLocacion>(u"campo-"_s + clave);
        return campo ? campo->findChild<QLineEdit *>() : nullptr;
    }
    bool muestraVacio() const
    {
        auto *detalle = m_vista->findChild<QStackedWidget *>(u"detalle"_s);
        return detalle->currentWidget()->objectName() == u"vacio";
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The answer is an error text, empty on success, and is shown as the message of the failed
        // check.
        const QString fallo = m_datos.iniciar(u"tst_VistaLocacionesSinConexion"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init()
    {
        m_datos.reiniciar();
        m_almacen = m_datos.conCopia();
        // The two are 5, "Casa", and 6, "Patio". The tests use these ids literally, so they depend
        // on this starting data.
        QCOMPARE(m_almacen->locaciones().size(), 2);
    }
    void cleanup()
    {
        // The view holds a plain pointer to the store, so the window has to be destroyed first.
        m_ventana.reset();
        m_almacen.reset();
    }

    // ---- The list and the selection

    void sinLocacionesLaListaEstaVaciaYElDetalleLoDice()
    {
        m_datos.poner({});
        // Changing the service's list does not touch the store; the sync brings the empty list in.
        // Doing it before mostrar() makes the view start with nothing to select.
        m_datos.sincronizar(*m_almacen);
        QVERIFY(mostrar());
        QVERIFY(filas().isEmpty());
        QCOMPARE(m_vista->seleccion(), std::nullopt);
        QVERIFY(muestraVacio());
        QCOMPARE(m_vista->findChild<QLabel *>(u"vacio"_s)->text(),
                 u"No hay locaciones guardadas en este dispositivo."_s);
        auto *banner = m_vista->findChild<QLabel *>(u"banner"_s);
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->palette().color(QPalette::WindowText), QColor(120, 53, 15));
        QCOMPARE(banner->palette().color(QPalette::Window), QColor(255, 251, 235));
        QCOMPARE(banner->width(), m_vista->width());
    }

    void alMostrarseEligeLaPrimeraCadaVez()
    {
        QVERIFY(mostrar());
        // The selection is an optional, so this comparison fails for another id and also for no
        // selection at all.
        QCOMPARE(m_vista->seleccion(), 5);
        QCOMPARE(visible<QLabel>(u"nombre"_s)->text(), u"Casa"_s);

        QTest::mouseClick(fila(6), Qt::LeftButton);
        QCOMPARE(m_vista->seleccion(), 6);
        QCOMPARE(visible<QLabel>(u"nombre"_s)->text(), u"Patio"_s);
        // Shown again, the same window keeps the choice; a new window starts on the first.
        m_ventana->hide();
        m_ventana->show();
        QCOMPARE(m_vista->seleccion(), 6);
        QVERIFY(mostrar());
        QCOMPARE(m_vista->seleccion(), 5);
    }

    void elEstadoDiceSiHayCambiosPorSubir()
    {
        QVERIFY(mostrar());
        QCOMPARE(estadoDe(fila(5)), u"Visitada"_s);
        QCOMPARE(estadoDe(fila(6)), u"Candidata"_s);
        // The change goes straight to the store, without a click in the view, so the row has to
        // follow the store by itself. Rows are looked up again for every check, which holds
        // whether the view updates them or builds them anew.
        m_almacen->cambiar(6, u"telefono"_s, u"1"_s);
        QCOMPARE(estadoDe(fila(6)), u"Candidata · por subir"_s);
        QCOMPARE(estadoDe(fila(5)), u"Visitada"_s);
        m_datos.sincronizar(*m_almacen);
        QCOMPARE(estadoDe(fila(6)), u"Candidata"_s);
    }

    void unRegistroSinIdNoSeElige()
    {
        // The id "x" cannot be read as a number. On showing, the view selects nothing, not even
        // the valid row that follows; a click on the bad row gives selection 0. That differs from
        // no selection, yet the detail stays on its empty page in both cases.
        m_datos.poner({QJsonObject {{"id", "x"}, {"nombre", "Sin número"}},
                       QJsonObject {{"id", 6}, {"nombre", "Patio"}}});
        m_datos.sincronizar(*m_almacen);
        QVERIFY(mostrar());
        QCOMPARE(filas().size(), 2);
        QCOMPARE(m_vista->seleccion(), std::nullopt);
        QVERIFY(muestraVacio());
        QTest::mouseClick(filas().first(), Qt::LeftButton);
        QCOMPARE(m_vista->seleccion(), 0);
        QVERIFY(muestraVacio());
    }

    // ---- The form

    void sinGrupoDatosSoloNombreYPestanas()
    {
        // Keeps only the second group, so no group has the key "datos" although the view still
        // starts on that tab. The bar then holds "Extra" and the availability tab, which is not
        // one of the groups, and no field shows until a tab is chosen.
        m_datos.sinConexion({{"grupos", QJsonArray {AlmacenLocaciones::grupos().at(1)}}});
        m_datos.sincronizar(*m_almacen);
        QVERIFY(mostrar());
        QCOMPARE(m_vista->pestana(), u"datos"_s);
        QVERIFY(pestanas());
        QCOMPARE(pestanas()->count(), 2);
        QCOMPARE(pestanas()->tabText(0), u"Extra"_s);
        QCOMPARE(pestanas()->tabText(1), u"Disponibilidad"_s);
        QVERIFY(visibles<CampoLocacion>().isEmpty());
        QVERIFY(visibles<QLabel>(u"nota"_s).isEmpty());

        elegirPestana(u"extra"_s);
        QCOMPARE(m_vista->pestana(), u"extra"_s);
        // A field without a label takes its key.
        QVERIFY(visible<CampoLocacion>(u"campo-fax"_s));
        QVERIFY(visible<CampoLocacion>(u"campo-fax"_s)->findChild<QLabel *>()->text() == u"fax");
    }

    void lasDefinicionesMalFormadasCaenEnLoDeSiempre()
    {
        // Each wrong type has its own fallback: the label 5 is no text, so the key "acceso" is
        // shown; options given as an object instead of a list leave the combo box with 0 entries;
        // fields given as a string leave the tab empty. The rest of the form must still appear.
        const QJsonArray grupos {
            QJsonObject {
                {"clave", "datos"},
                {"titulo", "Datos"},
                {"campos",
                 QJsonArray {QJsonObject {{"clave", "acceso"},
                                          {"etiqueta", 5},
                                          {"tipo", "select"},
                                          {"opciones", QJsonObject {{"a", 1}, {"b", "Alfa"}}}},
                             QJsonObject {{"clave", "telefono"}, {"etiqueta", "<b>Tel</b>"}}}}},
            QJsonObject {{"clave", "extra"}, {"titulo", "R&D"}, {"campos", "no es una lista"}}};
        m_datos.sinConexion({{"grupos", grupos}});
        m_datos.sincronizar(*m_almacen);
        QVERIFY(mostrar());
        // With an empty name any combo box matches, so this also checks that the form shows just
        // one.
        QComboBox *acceso = visible<QComboBox>({});
        QVERIFY(acceso);
        QCOMPARE(acceso->count(), 0);
        QCOMPARE(visible<QWidget>(u"campo-acceso"_s)->findChild<QLabel *>()->text(), u"acceso"_s);
        // Labels are the service's plain text.
        auto *telefono = visible<CampoLocacion>(u"campo-telefono"_s)->findChild<QLabel *>();
        QCOMPARE(telefono->textFormat(), Qt::PlainText);
        QCOMPARE(telefono->text(), u"<b>Tel</b>"_s);

        // A tab bar takes a single "&" as the mark of a shortcut key, so the view has to double it
        // for the title to read "R&D".
        QCOMPARE(pestanas()->tabText(1), u"R&&D"_s);
        elegirPestana(u"extra"_s);
        QCOMPARE(m_vista->pestana(), u"extra"_s);
        QVERIFY(visibles<CampoLocacion>().isEmpty());
        QVERIFY(visibles<QComboBox>().isEmpty());
    }

    void laPestanaYLasFechasSonDeLaVentana()
    {
        QVERIFY(mostrar());
        elegirPestana(u"disponibilidad"_s);
        QDateEdit *desde = visible<QDateEdit>(u"desde"_s);
        QVERIFY(desde);
        desde->setFocus();
        desde->setDate(QDate(2025, 7, 1));
        // The tab and the date belong to the view and not to the selected location, so moving from
        // 5 to 6 must keep both. Location 6 has no ranges, hence the text checked last.
        QTest::mouseClick(fila(6), Qt::LeftButton);
        QCOMPARE(m_vista->pestana(), u"disponibilidad"_s);
        QCOMPARE(m_vista->desde(), QDate(2025, 7, 1));
        QCOMPARE(textos(u"sinFechas"_s), QStringList({u"Sin fechas de disponibilidad."_s}));
    }

    void lasOpcionesVanPorClave_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<int>("elegida");
        // The options are "a", shown as "Zeta", and "b", shown as "Alfa", so the value "b" selects
        // index 1. They are not sorted by their text, which would put "Alfa" first. A value with
        // no option, like "c" or null, selects nothing: index -1.
        QTest::newRow("una opción") << QJsonValue(u"b"_s) << 1;
        QTest::newRow("ninguna opción") << QJsonValue(u"c"_s) << -1;
        QTest::newRow("sin valor") << QJsonValue(QJsonValue::Null) << -1;
    }
    void lasOpcionesVanPorClave()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(int, elegida);
        // The value changes on the service and arrives through the sync, so it does not count as a
        // local change waiting to go up.
        m_datos.otroCambia(5, {{"acceso", valor}});
        m_datos.sincronizar(*m_almacen);
        QVERIFY(mostrar());
        QComboBox *acceso = visible<QComboBox>({});
        QVERIFY(acceso);
        QCOMPARE(acceso->count(), 2);
        QCOMPARE(acceso->itemText(0), u"Zeta"_s);
        QCOMPARE(acceso->itemText(1), u"Alfa"_s);
        QCOMPARE(acceso->currentIndex(), elegida);
        // Filling the combo box must not pass for a choice by the user. Otherwise just showing a
        // location whose value has no option would overwrite that value.
        QVERIFY(m_almacen->pendientes().isEmpty());

        // A choice with the keyboard goes to the store as the option's key: the first entry,
        // "Zeta", stands for "a".
        acceso->setFocus();
        // Up moves from index 1 to 0, and Down moves from -1, nothing selected, to 0. Every row of
        // data thus ends on the first entry by a real change.
        QTest::keyClick(acceso, elegida == 1 ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(acceso->currentIndex(), 0);
        QCOMPARE(m_almacen->valor(5, u"acceso"_s), QJsonValue(u"a"_s));
    }

    void laCasillaSoloSeMarcaConVerdadero_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<bool>("marcada");
        QTest::newRow("verdadero") << QJsonValue(true) << true;
        // Only the JSON value true ticks the box; text that merely reads "true" does not.
        QTest::newRow("el texto true") << QJsonValue(u"true"_s) << false;
        QTest::newRow("sin valor") << QJsonValue(QJsonValue::Null) << false;
    }
    void laCasillaSoloSeMarcaConVerdadero()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(bool, marcada);
        m_datos.otroCambia(5, {{"estacionamiento", valor}});
        m_datos.sincronizar(*m_almacen);
        QVERIFY(mostrar());
        QCheckBox *casilla = visible<QCheckBox>(u"campo-estacionamiento"_s);
        QVERIFY(casilla);
        QCOMPARE(casilla->isChecked(), marcada);
        // Clicks near the left edge, over the box itself, because a check box ignores clicks in
        // the empty space beyond its label.
        QTest::mouseClick(casilla, Qt::LeftButton, {}, QPoint(5, casilla->height() / 2));
        QCOMPARE(casilla->isChecked(), !marcada);
        // The text "true" is the same value as true once written out: the store keeps it.
        QVERIFY(LocacionesSinConexion::mismo(m_almacen->valor(5, u"estacionamiento"_s),
                                             QJsonValue(!marcada)));
        // With the text "true" the box starts unticked and the click gives true, which the store
        // takes as the value it already has, so nothing waits to go up. With true or null the
        // click is a real change and stays pending.
        QCOMPARE(m_almacen->pendientes().isEmpty(), valor == QJsonValue(u"true"_s));
    }

    void unTextoSinCambiosNoEnviaNada_data()
    {
        QTest::addColumn<QString>("escrito");
        // An empty text stands for typing nothing: the field just gains and loses the focus.
        QTest::newRow("sin tocar") << QString();
        // The spaces around do not count as a change: "  x " is still the stored "x".
        QTest::newRow("con espacios alrededor") << u"  x "_s;
        QTest::newRow("el mismo texto") << u"x"_s;
    }
    void unTextoSinCambiosNoEnviaNada()
    {
        QFETCH(QString, escrito);
        QVERIFY(mostrar());
        QLineEdit *telefono = linea(u"telefono"_s);
        QVERIFY(telefono);
        QCOMPARE(telefono->text(), u"x"_s);
        telefono->setFocus();
        // Selecting all and deleting makes the typed text replace the old one. The field is empty
        // for a moment, and that state must not reach the store either.
        if (!escrito.isEmpty()) {
            QTest::keyClick(telefono, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(telefono, Qt::Key_Backspace);
            QTest::keyClicks(telefono, escrito);
        }
        m_otro->setFocus();
        QVERIFY(m_almacen->pendientes().isEmpty());
    }

    void escribirMientrasElAlmacenCambiaConservaTextoCursorYFoco()
    {
        QVERIFY(mostrar());
        QLineEdit *telefono = linea(u"telefono"_s);
        QVERIFY(telefono);
        telefono->setFocus();
        // The cursor goes after "x", the typing gives "xyz" with the cursor at 3, and Left takes
        // it to 2. A position inside the text tells a kept cursor from one sent back to the start
        // or the end.
        QTest::keyClick(telefono, Qt::Key_End);
        QTest::keyClicks(telefono, u"yz"_s);
        QTest::keyClick(telefono, Qt::Key_Left);
        QCOMPARE(telefono->cursorPosition(), 2);

        // Another field changes in the store (as another window over it would change it), and a
        // sync sends it and brings a fresh copy.
        m_almacen->cambiar(5, u"notas"_s, u"otra"_s);
        QCOMPARE(m_datos.sincronizar(*m_almacen), QStringList());
        QCOMPARE(m_almacen->valor(5, u"notas"_s), QJsonValue(u"otra"_s));

        // The very same widget must survive the refresh: a rebuilt line edit would lose the text
        // not yet stored, the cursor and the focus. The notes, which nobody is editing, must take
        // the new value meanwhile.
        QCOMPARE(linea(u"telefono"_s), telefono);
        QCOMPARE(telefono->text(), u"xyz"_s);
        QCOMPARE(telefono->cursorPosition(), 2);
        QVERIFY(telefono->hasFocus());
        auto *notas = visible<CampoLocacion>(u"campo-notas"_s)->findChild<QPlainTextEdit *>();
        QCOMPARE(notas->toPlainText(), u"otra"_s);

        // The spy starts after the sync, so it counts only what leaving the field causes: one
        // signal and one pending change with just the phone, since the notes have already gone up.
        QSignalSpy cambios(m_almacen.get(), &LocacionesSinConexion::pendientesCambiados);
        m_otro->setFocus();
        QCOMPARE(cambios.size(), 1);
        QCOMPARE(m_almacen->pendientes().size(), 1);
        QCOMPARE(m_almacen->pendientes().first().value(u"valores"),
                 QJsonValue(QJsonObject {{"telefono", "xyz"}}));
        QCOMPARE(telefono->text(), u"xyz"_s);
    }

    // ---- Availability

    void fecha_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<QString>("esperado");
        // The expected text comes from the same formatter the reports use, so these rows fix which
        // inputs are taken as dates and not how a date is written.
        const QString tres = ReportesDatos::fechaCorta(u"2025-05-03"_s);
        QTest::newRow("año, mes y día") << QJsonValue(u"2025-05-03"_s) << tres;
        QTest::newRow("sin ceros") << QJsonValue(u"2025-5-3"_s) << tres;
        // Split at the hyphens this gives "x", "2025", "", "05" and "03"; dropping the empty part
        // and the one that is no number leaves three, a valid date.
        QTest::newRow("partes vacías o no numéricas") << QJsonValue(u"x-2025--05-03"_s) << tres;
        // Anything that does not leave exactly three numbers comes back as it was written, and so
        // does the case of month 13 and day 40 below, which has three numbers but is no real date.
        QTest::newRow("dos partes") << QJsonValue(u"2025-05"_s) << u"2025-05"_s;
        QTest::newRow("cuatro partes") << QJsonValue(u"2025-05-03-1"_s) << u"2025-05-03-1"_s;
        QTest::newRow("no es una fecha") << QJsonValue(u"2025-13-40"_s) << u"2025-13-40"_s;
        QTest::newRow("un número") << QJsonValue(7) << QString();
    }
    void fecha()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(QString, esperado);
        // Were the formatter to give an empty text, the rows that expect a date could pass by
        // comparing empty with empty.
        QVERIFY(!ReportesDatos::fechaCorta(u"2025-05-03"_s).isEmpty());
        QCOMPARE(VistaLocacionesSinConexion::fecha(valor), esperado);
    }

    void unRangoAgregadoEstaPorSubirHastaQueTieneId()
    {
        QVERIFY(mostrar());
        elegirPestana(u"disponibilidad"_s);
        const QString existente = ReportesDatos::fechaCorta(u"2025-05-03"_s) + u" – "_s
            + ReportesDatos::fechaCorta(u"2025-05-04"_s);
        QCOMPARE(textos(u"rango"_s), QStringList({existente}));
        QCOMPARE(textos(u"nota"_s), QStringList({u"Quitar fechas necesita internet."_s}));

        // The dates are set the wrong way round, 10 June to 1 June. The range added must run from
        // 1 to 10 June, while the pickers stay as the user left them.
        visible<QDateEdit>(u"desde"_s)->setDate(QDate(2025, 6, 10));
        visible<QDateEdit>(u"hasta"_s)->setDate(QDate(2025, 6, 1));
        QTest::mouseClick(visible<QPushButton>(u"agregar"_s), Qt::LeftButton);
        const QString nuevo = ReportesDatos::fechaCorta(u"2025-06-01"_s) + u" – "_s
            + ReportesDatos::fechaCorta(u"2025-06-10"_s);
        QCOMPARE(textos(u"rango"_s), QStringList({existente, nuevo + u" (por subir)"_s}));
        // The pickers keep their dates.
        QCOMPARE(m_vista->desde(), QDate(2025, 6, 10));

        QCOMPARE(m_datos.sincronizar(*m_almacen), QStringList());
        // After the sync the range is listed without the suffix, in the same place.
        QCOMPARE(textos(u"rango"_s), QStringList({existente, nuevo}));
    }

    void sinBibliotecaNoHayFilaParaAgregar()
    {
        QVERIFY(mostrar());
        QTest::mouseClick(fila(6), Qt::LeftButton);
        elegirPestana(u"disponibilidad"_s);
        QVERIFY(visibles<QPushButton>(u"agregar"_s).isEmpty());
        QCOMPARE(textos(u"sinFechas"_s), QStringList({u"Sin fechas de disponibilidad."_s}));
        QCOMPARE(textos(u"nota"_s), QStringList({u"Quitar fechas necesita internet."_s}));

        // Ranges are listed all the same.
        QTest::mouseClick(fila(5), Qt::LeftButton);
        // Location 5 is already on screen, with the availability tab open, when its record is
        // replaced, so the view must refresh in place. The new record has only an id, a name and
        // one range: the range is listed, but there is no row for adding more.
        m_datos.poner(
            {QJsonObject {{"id", 5},
                          {"nombre", "Casa"},
                          {"disponibilidad",
                           QJsonArray {QJsonObject {
                               {"id", 1}, {"desde", "2025-05-03"}, {"hasta", "2025-05-04"}}}}}});
        m_datos.sincronizar(*m_almacen);
        QCOMPARE(textos(u"rango"_s).size(), 1);
        QVERIFY(visibles<QPushButton>(u"agregar"_s).isEmpty());
        QCOMPARE(textos(u"nota"_s).size(), 1);
    }

    void sinPermisoNadaRespondeYNoHayFilaParaAgregar()
    {
        QVERIFY(mostrar());
        elegirPestana(u"disponibilidad"_s);
        QVERIFY(visible<QPushButton>(u"agregar"_s));
        // The permission is withdrawn while the window is open, so the sync alone must remove the
        // row for adding and disable the tabs, without leaving the current tab.
        m_datos.sinConexion({{"puedeEditar", false}});
        QCOMPARE(m_datos.sincronizar(*m_almacen), QStringList());
        QVERIFY(!m_almacen->puedeEditar());

        QVERIFY(visibles<QPushButton>(u"agregar"_s).isEmpty());
        QCOMPARE(textos(u"rango"_s).size(), 1);
        QVERIFY(!pestanas()->isEnabled());
        QTest::mouseClick(pestanas(), Qt::LeftButton, {}, pestanas()->tabRect(0).center());
        QCOMPARE(m_vista->pestana(), u"disponibilidad"_s);

        // Back on the fields: nothing takes a click or a key.
        m_ventana.reset();
        // The disabled bar offers no way back to the fields, so a new view is opened, which starts
        // on the "datos" tab.
        QVERIFY(mostrar());
        QCheckBox *casilla = visible<QCheckBox>(u"campo-estacionamiento"_s);
        QVERIFY(casilla);
        QVERIFY(!casilla->isEnabled());
        QTest::mouseClick(casilla, Qt::LeftButton, {}, QPoint(5, casilla->height() / 2));
        QVERIFY(casilla->isChecked());
        QLineEdit *telefono = linea(u"telefono"_s);
        QTest::mouseClick(telefono, Qt::LeftButton);
        // The keys are sent straight to the line edit, wherever the focus is, so it is the field
        // itself that has to refuse them. Moving the focus afterwards would store the text had it
        // taken any.
        QTest::keyClicks(telefono, u"9"_s);
        m_otro->setFocus();
        QCOMPARE(telefono->text(), u"x"_s);
        QVERIFY(m_almacen->pendientes().isEmpty());
    }
};

// The moc output included next is needed because the class with Q_OBJECT is defined in this source
// and not in a header.
REGISTRAR_PRUEBA(tst_VistaLocacionesSinConexion)
#include "tst_VistaLocacionesSinConexion.moc"
