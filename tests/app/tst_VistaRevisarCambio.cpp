/*
 * Checks the dialog that reviews moving scenes to another shooting day, by clicking through it on
 * a live session and reading its labels and properties back. Before each test a four-row script is
 * created in the service and opened, one actor is cast in its first scene, and that actor's
 * availability is loaded, in that order because each step needs the one before. A test then opens
 * the dialog on a requested date, picks days or turns months, and confirms or cancels. The dialog
 * reports a confirmed move through a callback, which records it in a list that the tests compare
 * with the expected date and position.
 */
#include "calendario/VistaRevisarCambio.h"

#include "EntornoSesion.h"

#include "RegistroPruebas.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// One call of the dialog's move callback, kept as a value. The defaulted comparison is what lets
// QCOMPARE match a whole list of calls, so a second, unexpected call fails a test as surely as a
// wrong date.
struct Movido
{
    QString fecha;
    // Empty means the move named no position within the day. That differs from a present but empty
    // string, so a test expecting std::nullopt would also fail on an empty id.
    std::optional<QString> antesDe;
    bool operator==(const Movido &) const = default;
};

// Ana, in the catalogue, is cast in scene 4. The others have nobody.
bool ponerReparto(QList<Renglon> &renglones, QList<QJsonObject> &catalogo)
{
    // Row 0 has to be the heading of the first scene, as init() builds it. The element names its
    // catalogue entry by "catalogoId", so the two inserts here must keep the same id.
    renglones[0].resto.insert(
        u"elementosDesglose"_s,
        QJsonArray {
            QJsonObject {{"categoria", "Reparto"}, {"catalogoId", "c-ana"}, {"texto", "Ana"}}});
    // The same "c-ana" is the key of the availability document in anaEnMarzo(); changing it in one
    // place alone would cut the actor off from her marks.
    catalogo.append(QJsonObject {{"id", "c-ana"}, {"categoria", "Reparto"}, {"nombre", "Ana"}});
    return true;
}

// March 2025 begins on a Saturday. Ana cannot work on the 5th and can on the 6th; every other
// day is unmarked, which counts as a conflict.
QJsonObject anaEnMarzo(const QString &marcaDel5)
{
    // The marks are nested by catalogue id and then by ISO date. Only the mark of the 5th varies:
    // "no" makes that day a conflict, "si" makes it free, which lets a test flip one day and leave
    // the rest of the month as it was.
    return QJsonObject {{"reparto",
                         QJsonObject {{"porId",
                                       QJsonObject {{"c-ana",
                                                     QJsonObject {{"2025-03-05", marcaDel5},
                                                                  {"2025-03-06", "si"}}}}}}}};
}

// Production starts on Monday the 3rd; Sunday is the weekly day off; the 10th is a day off, the
// 11th a travel day, the 12th a holiday.
const QJsonObject configuracionCalendario {
    {"calendario_fecha_inicio_prod", "2025-03-03"},
    {"calendario_dias_especiales",
     QJsonObject {{"2025-03-10", "libre"}, {"2025-03-11", "viaje"}, {"2025-03-12", "feriado"}}}};

// Reads the conflict list as the user sees it, one string per row. The container, and an icon and
// a text label in each row, must exist, since none of them is checked for null.
QStringList textosDeLista(const QDialog &vista)
{
    QStringList lista;
    const QWidget *contenedor = vista.findChild<QWidget *>(u"listaConflictos"_s);
    for (const QWidget *fila : contenedor->findChildren<QWidget *>(u"filaConflicto"_s)) {
        // Icon and text are joined with one space, so "✗" and "ANA no está disponible" become "✗
        // ANA no está disponible". The expected strings thus check the severity icon together with
        // the wording.
        lista.append(fila->findChild<QLabel *>(u"icono"_s)->text() + u' '
                     + fila->findChild<QLabel *>(u"texto"_s)->text());
    }
    return lista;
}

// Day buttons are found by object name, for example "dia-2025-03-05". The result is null when no
// button has that name, so callers that dereference it must ask for a date in the month on show.
QAbstractButton *dia(const QDialog &vista, const QString &fecha)
{
    return vista.findChild<QAbstractButton *>(u"dia-"_s + fecha);
}

// A missing button gives a null string, so a comparison with an expected state fails with a
// message instead of crashing the run.
QString estado(const QDialog &vista, const QString &fecha)
{
    const QAbstractButton *boton = dia(vista, fecha);
    return boton ? boton->property("estado").toString() : QString();
}

// The label must exist: a wrong object name dereferences null here.
QString texto(const QDialog &vista, const QString &nombre)
{
    return vista.findChild<QLabel *>(nombre)->text();
}

QPushButton *boton(const QDialog &vista, const QString &nombre)
{
    return vista.findChild<QPushButton *>(nombre);
}

} // namespace

// The review of a move into a conflict, on a real session whose availability comes from the
// stand-in service, driven by real clicks and keys.
class tst_VistaRevisarCambio : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // The dialog receives this session as a raw pointer, so it must not outlive it. Each test
    // holds its dialog in a local variable, which is gone before cleanup() resets the session.
    std::unique_ptr<SesionGuion> m_sesion;
    // Filled by the callback that abrir() hands to the dialog, and emptied in init() so that a
    // test counts its own moves alone.
    QList<Movido> m_movidos;

    // Replaces the script's availability in the service and then makes the session fetch it. It
    // needs an open session, because the path is built from the session's code. With a dialog
    // already open it also serves to test the redraw.
    void ponerDisponibilidad(const QJsonObject &documento)
    {
        m_entorno.servicio.gancho("POST", E::ruta(m_sesion->codigo(), u"/disponibilidad"_s),
                                  QJsonObject {{"disponibilidad", documento}});
        // Waiting here means that the caller sees the new marks on the next line; without it the
        // checks would race with the request.
        Tareas::esperar(m_sesion->refrescarDisponibilidad());
    }

    // Built anew from the session's current rows each time, so a dialog opened after a change of
    // the script gets a calendar that matches it.
    CalendarioRodaje calendario() const
    {
        return CalendarioRodaje(m_sesion->renglones(), configuracionCalendario, {});
    }

    // Opens the dialog for a requested move and returns it once it is on screen. Ids and numbers
    // are parallel lists, with an empty string for a scene without a number. A null result means
    // that the window never appeared, which is why callers verify the pointer before using it.
    std::unique_ptr<VistaRevisarCambio> abrir(const QStringList &ids, const QStringList &numeros,
                                              const QString &fechaPedida,
                                              std::optional<QString> antesDe = std::nullopt)
    {
        RevisionMovimiento revision;
        revision.ids = ids;
        revision.numeros = numeros;
        revision.fechaPedida = fechaPedida;
        revision.antesDe = std::move(antesDe);
        // The callback captures the test object, not the local revision, so it stays valid after
        // this function returns and for as long as the dialog lives.
        auto vista = std::make_unique<VistaRevisarCambio>(
            revision, m_sesion.get(), calendario(),
            [this](const QString &fecha, const std::optional<QString> &antes) {
                m_movidos.append({fecha, antes});
            });
        vista->show();
        if (!QTest::qWaitForWindowExposed(vista.get()))
            return nullptr;
        return vista;
    }

    // Takes the id from the session by row index, in the order init() lists the rows: 0, 2 and 3
    // are headings and 1 is an action line. An index outside the list is an error in at().
    QString escena(int indice) const { return m_sesion->renglones().at(indice).id; }

private Q_SLOTS:
    // iniciar() answers with a string that is empty on success, so any text in it stops the whole
    // class before a test runs.
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaRevisarCambio").isEmpty(), "entorno");
    }

    // Builds the state each test starts from: a reset environment, Spanish texts, no recorded
    // moves, a new script, its cast and its availability. The session can be opened only once the
    // service has answered with the script's code.
    void init()
    {
        m_entorno.reiniciar();
        // The expected texts are Spanish, and fechaLarga() switches this setting to English for
        // one of its rows, so it is set again before each test.
        QSettings().setValue(u"AppleLanguages"_s, QStringList {u"es"_s});
        m_movidos.clear();
        QJsonArray contenido;
        for (const auto &[id, tipo, texto] :
             {std::tuple {"h4", "scene_heading", "INT. CASA - DÍA"},
              std::tuple {"a4", "action", "Ana entra."},
              std::tuple {"h5", "scene_heading", "EXT. PARQUE - NOCHE"},
              std::tuple {"h12", "scene_heading", "INT. BAR - DÍA"}})
            contenido.append(QJsonObject {{"id", id}, {"tipo", tipo}, {"texto", texto}});
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", u"guiones"_s,
                                           QJsonObject {{"dueno", m_entorno.ana.id},
                                                        {"titulo", "Plan"},
                                                        {"contenido", contenido}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        m_sesion = E::abrir(codigo);
        m_sesion->cambiarDesglose(ponerReparto);
        // Confirms that the cast entry really reached the session. Without it, later tests could
        // find a day free merely because nobody was cast.
        QCOMPARE(m_sesion->catalogoDesglose().size(), 1);
        ponerDisponibilidad(anaEnMarzo(u"no"_s));
    }

    // Closes the session before the next init() resets the environment it talks to.
    void cleanup() { m_sesion.reset(); }

    void esUnaHojaModalDe400()
    {
        auto vista = abrir({escena(0)}, {u"4"_s}, u"2025-03-05"_s);
        QVERIFY(vista);
        QCOMPARE(vista->width(), 400);
        QCOMPARE(vista->windowModality(), Qt::WindowModal);
        QCOMPARE(texto(*vista, u"encabezado"_s), u"Revisar el cambio"_s);
        const auto *anterior = vista->findChild<QToolButton *>(u"mesAnterior"_s);
        const auto *siguiente = vista->findChild<QToolButton *>(u"mesSiguiente"_s);
        QCOMPARE(anterior->toolTip(), u"Mes anterior"_s);
        QCOMPARE(siguiente->toolTip(), u"Mes siguiente"_s);
        QVERIFY(!anterior->icon().isNull());
        QVERIFY(!siguiente->icon().isNull());
        // A lower bound rather than an exact height, so the buttons may grow with the font but may
        // not shrink below 26.
        QVERIFY(dia(*vista, u"2025-03-05"_s)->height() >= 26);
    }

    // The rows cover one or several scenes, with and without numbers. Empty numbers drop out of
    // the sentence, and the count of ids decides between "la escena" and "las escenas". The last
    // row includes "b1", which is not in the script, so the plural must come from the ids given
    // and not from the rows found.
    void titulo_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("tres con número")
            << QStringList {"h4", "h5", "h12"} << QStringList {"4", "5", "12A"}
            << u"Mover las escenas 4, 5, 12A al miércoles, 5 de marzo"_s;
        QTest::newRow("una sin número") << QStringList {"h4"} << QStringList {""}
                                        << u"Mover la escena al miércoles, 5 de marzo"_s;
        QTest::newRow("una con número") << QStringList {"h12"} << QStringList {"12A"}
                                        << u"Mover la escena 12A al miércoles, 5 de marzo"_s;
        QTest::newRow("varias sin número") << QStringList {"h4", "b1"} << QStringList {"", ""}
                                           << u"Mover las escenas al miércoles, 5 de marzo"_s;
    }

    void titulo()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, numeros);
        QFETCH(QString, titulo);
        auto vista = abrir(ids, numeros, u"2025-03-05"_s);
        QVERIFY(vista);
        QCOMPARE(texto(*vista, u"subtitulo"_s), titulo);
    }

    void elDiaPedidoMuestraSusConflictos()
    {
        // Two scenes are moved but only the first has a cast member, so the list must show a
        // single line for both.
        auto vista = abrir({escena(0), escena(2)}, {u"4"_s, u"5"_s}, u"2025-03-05"_s);
        QVERIFY(vista);
        QCOMPARE(textosDeLista(*vista), QStringList {u"✗ ANA no está disponible"_s});
        QCOMPARE(estado(*vista, u"2025-03-05"_s), u"conflicto"_s);
        // The 5th is both the requested day and the chosen one here, and the frame for the chosen
        // day wins. Once another day is chosen, the requested one shows "pedida" instead, as
        // otroDiaLibreMueveSinPosicion() checks.
        QCOMPARE(dia(*vista, u"2025-03-05"_s)->property("marco").toString(), u"fecha"_s);
        QCOMPARE(dia(*vista, u"2025-03-05"_s)->toolTip(), u"Con conflictos"_s);
        QCOMPARE(boton(*vista, u"confirmar"_s)->text(), u"Mover de todos modos al 5 mar"_s);
        // Unmarked elsewhere: a warning, not a refusal.
        QTest::mouseClick(dia(*vista, u"2025-03-07"_s), Qt::LeftButton);
        QCOMPARE(textosDeLista(*vista), QStringList {u"⚠ ANA no marcó ese día como disponible"_s});
    }

    void losDiasSeColoreanPorSuEstado_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("habilitado");
        QTest::addColumn<QString>("ayuda");
        const QString bloqueado = u"Día libre o de viaje"_s;
        QTest::newRow("libre para todos")
            << u"2025-03-06"_s << u"libre"_s << true << u"Todos pueden"_s;
        // A holiday stays selectable, unlike a day off or a travel day. It reads as a conflict
        // because the 12th has no mark for the actor.
        QTest::newRow("feriado con conflicto")
            << u"2025-03-12"_s << u"conflicto"_s << true << u"Con conflictos"_s;
        QTest::newRow("día libre") << u"2025-03-10"_s << u"bloqueado"_s << false << bloqueado;
        QTest::newRow("día de viaje") << u"2025-03-11"_s << u"bloqueado"_s << false << bloqueado;
        QTest::newRow("domingo") << u"2025-03-09"_s << u"bloqueado"_s << false << bloqueado;
        // The 1st is a Saturday, so it is not blocked as the weekly day off; what blocks it is
        // that production starts on the 3rd.
        QTest::newRow("antes del inicio")
            << u"2025-03-01"_s << u"bloqueado"_s << false << bloqueado;
    }

    void losDiasSeColoreanPorSuEstado()
    {
        QFETCH(QString, fecha);
        QFETCH(QString, estado);
        QFETCH(bool, habilitado);
        QFETCH(QString, ayuda);
        auto vista = abrir({escena(0)}, {u"4"_s}, u"2025-03-05"_s);
        QVERIFY(vista);
        // The leading :: reaches the helper function, because the fetched column of the same name
        // hides it inside this test.
        QCOMPARE(::estado(*vista, fecha), estado);
        QCOMPARE(dia(*vista, fecha)->isEnabled(), habilitado);
        QCOMPARE(dia(*vista, fecha)->toolTip(), ayuda);
        // A click on a blocked day changes nothing.
        QTest::mouseClick(dia(*vista, fecha), Qt::LeftButton);
        // The dialog opens on the 5th, so an enabled day must replace that date and a blocked one
        // must leave it in place.
        QCOMPARE(vista->fecha(), habilitado ? fecha : u"2025-03-05"_s);
    }

    // The position asked for, before "h12", belongs to the requested day. Choosing the 6th
    // therefore has to drop it, and the callback receives the new date with no position at all.
    void otroDiaLibreMueveSinPosicion()
    {
        auto vista = abrir({escena(0)}, {u"4"_s}, u"2025-03-05"_s, u"h12"_s);
        QVERIFY(vista);
        QTest::mouseClick(dia(*vista, u"2025-03-06"_s), Qt::LeftButton);
        QCOMPARE(textosDeLista(*vista), QStringList {u"✓ Todos pueden ese día."_s});
        QCOMPARE(texto(*vista, u"subtitulo"_s), u"Mover la escena 4 al jueves, 6 de marzo"_s);
        QCOMPARE(dia(*vista, u"2025-03-06"_s)->property("marco").toString(), u"fecha"_s);
        QCOMPARE(dia(*vista, u"2025-03-05"_s)->property("marco").toString(), u"pedida"_s);
        QCOMPARE(boton(*vista, u"confirmar"_s)->text(), u"Mover al 6 mar"_s);

        QTest::mouseClick(boton(*vista, u"confirmar"_s), Qt::LeftButton);
        QCOMPARE(m_movidos, (QList<Movido> {{u"2025-03-06"_s, std::nullopt}}));
        QVERIFY(!vista->isVisible());
        QCOMPARE(vista->result(), int(QDialog::Accepted));
    }

    // Leaving the requested day and coming back must restore the position, so the dialog has to
    // keep the original request rather than overwrite it when another day is clicked.
    void elDiaPedidoOtraVezRecuperaLaPosicion()
    {
        auto vista = abrir({escena(0)}, {u"4"_s}, u"2025-03-05"_s, u"h12"_s);
        QVERIFY(vista);
        QTest::mouseClick(dia(*vista, u"2025-03-06"_s), Qt::LeftButton);
        QTest::mouseClick(dia(*vista, u"2025-03-05"_s), Qt::LeftButton);
        QCOMPARE(boton(*vista, u"confirmar"_s)->text(), u"Mover de todos modos al 5 mar"_s);

        // The key goes to the dialog itself, not to a button, and must still confirm, conflict or
        // not.
        QTest::keyClick(vista.get(), Qt::Key_Return);
        QCOMPARE(m_movidos, (QList<Movido> {{u"2025-03-05"_s, u"h12"_s}}));
        QVERIFY(!vista->isVisible());
    }

    void cancelarNoMueveNada_data()
    {
        QTest::addColumn<bool>("conEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("Cancelar") << false;
    }

    void cancelarNoMueveNada()
    {
        QFETCH(bool, conEscape);
        auto vista = abrir({escena(0)}, {u"4"_s}, u"2025-03-05"_s);
        QVERIFY(vista);
        // Another day is chosen first, so cancelling has a pending choice to throw away and the
        // check is not made on an untouched dialog.
        QTest::mouseClick(dia(*vista, u"2025-03-06"_s), Qt::LeftButton);
        if (conEscape)
            QTest::keyClick(vista.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(boton(*vista, u"cancelar"_s), Qt::LeftButton);
        QVERIFY(!vista->isVisible());
        QCOMPARE(vista->result(), int(QDialog::Rejected));
        QVERIFY(m_movidos.isEmpty());
    }

    // Each row names the requested date, the arrow to press and the month title before and after.
    // The first two cross a year boundary: January 2025 back to December 2024, and December 2024
    // on to January 2025. A date that cannot be read opens on January 2026.
    void losMesesDanLaVuelta_data()
    {
        QTest::addColumn<QString>("fechaPedida");
        QTest::addColumn<QString>("flecha");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("despues");
        QTest::newRow("atrás desde enero")
            << u"2025-01-15"_s << u"mesAnterior"_s << u"Enero 2025"_s << u"Diciembre 2024"_s;
        QTest::newRow("adelante desde diciembre")
            << u"2024-12-10"_s << u"mesSiguiente"_s << u"Diciembre 2024"_s << u"Enero 2025"_s;
        QTest::newRow("abre en el mes pedido")
            << u"2025-03-05"_s << u"mesSiguiente"_s << u"Marzo 2025"_s << u"Abril 2025"_s;
        QTest::newRow("fecha ilegible: enero de 2026")
            << u"pronto"_s << u"mesAnterior"_s << u"Enero 2026"_s << u"Diciembre 2025"_s;
    }

    void losMesesDanLaVuelta()
    {
        QFETCH(QString, fechaPedida);
        QFETCH(QString, flecha);
        QFETCH(QString, antes);
        QFETCH(QString, despues);
        auto vista = abrir({escena(0)}, {u"4"_s}, fechaPedida);
        QVERIFY(vista);
        QCOMPARE(texto(*vista, u"tituloMes"_s), antes);
        QTest::mouseClick(vista->findChild<QToolButton *>(flecha), Qt::LeftButton);
        QCOMPARE(texto(*vista, u"tituloMes"_s), despues);
        // The arrows change the month shown, never the date under review.
        QCOMPARE(vista->fecha(), fechaPedida);
    }

    // An id missing from the script yields no items, so nobody can be in conflict. The days must
    // then be either free or blocked by the calendar, with no third state.
    void sinItemsConocidosTodosPueden()
    {
        auto vista = abrir({u"no-existe"_s}, {u"9"_s}, u"2025-03-05"_s);
        QVERIFY(vista);
        QVERIFY(vista->items().isEmpty());
        QCOMPARE(textosDeLista(*vista), QStringList {u"✓ Todos pueden ese día."_s});
        // The search is limited to the weeks grid; the dialog's other buttons have no day state
        // and would fail the loop.
        const QList<QAbstractButton *> dias
            = vista->findChild<QWidget *>(u"semanas"_s)->findChildren<QAbstractButton *>();
        // An empty list would let the loop below pass without checking a single day.
        QVERIFY(!dias.isEmpty());
        for (const QAbstractButton *d : dias) {
            const QString e = d->property("estado").toString();
            QVERIFY2(d->isEnabled() ? e == u"libre" : e == u"bloqueado",
                     qPrintable(d->objectName()));
        }
    }

    // The test never tells the dialog to update. After the session's refresh, the list, the
    // confirm button and the day's colour must all have followed the new mark on their own.
    void unRefrescoConLaVistaAbiertaLaRedibuja()
    {
        auto vista = abrir({escena(0)}, {u"4"_s}, u"2025-03-05"_s);
        QVERIFY(vista);
        QCOMPARE(estado(*vista, u"2025-03-05"_s), u"conflicto"_s);
        ponerDisponibilidad(anaEnMarzo(u"si"_s));
        QCOMPARE(textosDeLista(*vista), QStringList {u"✓ Todos pueden ese día."_s});
        QCOMPARE(boton(*vista, u"confirmar"_s)->text(), u"Mover al 5 mar"_s);
        QCOMPARE(estado(*vista, u"2025-03-05"_s), u"libre"_s);
    }

    void fechaLarga_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("larga");
        QTest::addColumn<QString>("corta");
        QTest::newRow("español") << u"es"_s << u"2025-03-05"_s << u"miércoles, 5 de marzo"_s
                                 << u"5 mar"_s;
        QTest::newRow("inglés") << u"en"_s << u"2025-03-05"_s << u"Wednesday, March 5"_s
                                << u"Mar 5"_s;
        // Text that is not a date comes back unchanged from both functions instead of turning into
        // an empty string.
        QTest::newRow("no es fecha") << u"es"_s << u"mañana"_s << u"mañana"_s << u"mañana"_s;
    }

    void fechaLarga()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, fecha);
        QFETCH(QString, larga);
        QFETCH(QString, corta);
        // The language is set before the calls because both functions are static: they take the
        // date alone, so the language has to come from the settings.
        QSettings().setValue(u"AppleLanguages"_s, QStringList {idioma});
        QCOMPARE(VistaRevisarCambio::fechaLarga(fecha), larga);
        QCOMPARE(VistaRevisarCambio::fechaCorta(fecha), corta);
    }
};

// The class declares Q_OBJECT in a source file, so its generated moc code has to be included here,
// after the class is complete.
REGISTRAR_PRUEBA(tst_VistaRevisarCambio)
#include "tst_VistaRevisarCambio.moc"
